#pragma once

#include "engine/core/Math.h"

namespace engine {

// One live particle of a ParticleEffect. Position and velocity are in the effect's simulation space
// (world, or local to the effect's object: see ParticleEffect::worldSpace).
struct Particle {
  Vec3 position{0, 0, 0};
  Vec3 velocity{0, 0, 0};       // units per second
  float remainingLifetime = 0;  // seconds; the particle dies at 0
  float startLifetime = 0;      // seconds it was born with (remaining / start: 1 at birth, 0 at death)
  float size = 1;
  Color color;
};

}  // namespace engine
