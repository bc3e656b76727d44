/*
 * Lets the scene's responses start a particle effect by exposing StartParticles as a named
 * operation; an empty reference does nothing.
 */
#include "presentation/PipeParticles.h"

#include "engine/data/Registry.h"
#include "engine/fx/ParticleEffect.h"

void PipeParticles::Describe(engine::Describer<PipeParticles>& d) {
  d.Field("particlesys", &PipeParticles::particlesys, engine::Requirement::Required)
      .Operation("StartParticles", &PipeParticles::StartParticles);
}

void PipeParticles::StartParticles() {
  if (engine::ParticleEffect* effect = particlesys.Get()) effect->Play();
}
