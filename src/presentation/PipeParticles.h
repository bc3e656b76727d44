#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class ParticleEffect;
}

// The particles of one of the shrink machine's pipes, started by the scene's responses.
class PipeParticles : public engine::Component {
 public:
  static void Describe(engine::Describer<PipeParticles>& d);

  // --- settings ---
  engine::Ref<engine::ParticleEffect> particlesys;

  void StartParticles();
};
