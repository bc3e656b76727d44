#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class ParticleEffect;
}

// Holds a particle object at a fixed height and/or under a body's horizontal position; once the
// followed body is gone the holder is thrown away.
class ParticlesControl : public engine::Component {
 public:
  static void Describe(engine::Describer<ParticlesControl>& d);

  // --- settings ---
  engine::Ref<engine::ParticleEffect> particles;
  engine::Ref<engine::SceneObject> particlesObject;
  bool toFixInY = false;      // keep particlesObject at its height at start
  bool toFollowBody = false;  // give particlesObject the body's x and z
  engine::Ref<engine::SceneObject> bodyTransform;

  // Takes particlesObject out of its parent, keeping its world pose.
  void DetachFromParent();

  float CurrentHeight() const { return currentHeight; }

  void Start() override;
  // When following and the body is gone: hands its own object to the game manager's trash bin (or,
  // with no bin, deactivates it) and does nothing else. Then the height fix, then the follow.
  void FixedUpdate(float fixedDeltaTime) override;

 private:
  float currentHeight = 0;  // world y of particlesObject at start
};
