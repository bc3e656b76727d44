#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "engine/fx/ParticleEffect.h"

namespace Tidewell {

// Particles that home in on a target. From InitWithTarget until its finish, each frame every steered
// particle keeps only the share k = remaining lifetime / start lifetime of its distance to the
// target, so it ends its life on the target. At most kMaxSteered particles are steered per frame
// (the first ones); the others fly on untouched. The finish comes timeToDestroy seconds after
// InitWithTarget: OnFinish (its listeners then dropped), then its object is destroyed (toDestroy) or
// deactivated.
class TwParticleToTarget : public engine::Component {
 public:
  static constexpr size_t kMaxSteered = 100;

  static void Describe(engine::Describer<TwParticleToTarget>& d);

  // --- settings ---
  engine::Ref<engine::ParticleEffect> parentParticlesSystem;  // played by InitWithTarget; may be empty
  engine::Ref<engine::ParticleEffect> particlesSystem;        // the particles steered
  bool toDestroy = false;   // destroy its object at the end instead of deactivating it
  float timeToDestroy = 1;  // seconds of game time from InitWithTarget to the end

  engine::Event<> OnFinish;

  // Starts steering towards `target` and plays the effect; a pending finish of an earlier start is
  // dropped, the new one comes timeToDestroy seconds from now.
  void InitWithTarget(engine::SceneObject& target);

  float Duration() const { return timeToDestroy; }
  engine::SceneObject* Target() const { return _target.Get(); }
  bool IsActive() const { return _isActive; }
  bool IsInitialized() const { return _isInitialized; }

  void Update(float deltaTime) override;

 private:
  void Finish();

  // One buffer for every instance (main thread only): the particles read back each frame.
  static std::vector<engine::Particle> _sharedParticles;

  engine::Ref<engine::SceneObject> _target;
  bool _isActive = false;
  bool _isInitialized = false;
};

}  // namespace Tidewell
