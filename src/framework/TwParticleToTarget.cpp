#include "framework/TwParticleToTarget.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/data/Registry.h"

namespace Tidewell {

std::vector<engine::Particle> TwParticleToTarget::_sharedParticles;

void TwParticleToTarget::Describe(engine::Describer<TwParticleToTarget>& d) {
  d.Field("parentParticlesSystem", &TwParticleToTarget::parentParticlesSystem)
      .Field("particlesSystem", &TwParticleToTarget::particlesSystem, engine::Requirement::Required)
      .Field("toDestroy", &TwParticleToTarget::toDestroy)
      .Field("timeToDestroy", &TwParticleToTarget::timeToDestroy);
}

void TwParticleToTarget::InitWithTarget(engine::SceneObject& target) {
  _target.Reset(&target);
  if (parentParticlesSystem) parentParticlesSystem->Play();
  // Without this, the finish scheduled by an earlier start would end the new run too early.
  CancelInvoke(&TwParticleToTarget::Finish);
  Invoke(&TwParticleToTarget::Finish, timeToDestroy);
  _isActive = true;
  _isInitialized = true;
}

void TwParticleToTarget::Update(float /*deltaTime*/) {
  if (!_isInitialized || !particlesSystem || !_target) return;
  engine::ParticleEffect& effect = *particlesSystem;
  const engine::Vec3 goal = _target->GetTransform().Position();
  effect.GetParticles(_sharedParticles);
  const size_t steered = std::min(_sharedParticles.size(), kMaxSteered);
  for (size_t i = 0; i < steered; ++i) {
    engine::Particle& p = _sharedParticles[i];
    const float k = p.startLifetime > 0 ? p.remainingLifetime / p.startLifetime : 0.0f;
    const engine::Vec3 world = effect.ToWorld(p.position);
    // With half its life left, a particle 4 units from the goal is put 2 units away. k applies to
    // the distance just read, so the pull compounds over the frames.
    p.position = effect.FromWorld(goal - (goal - world) * k);
  }
  effect.SetParticles(_sharedParticles);
}

void TwParticleToTarget::Finish() {
  _isInitialized = false;
  OnFinish.Raise();
  OnFinish.RemoveAll();
  if (toDestroy) {
    GetScene().Destroy(Object());
  } else {
    Object().SetActive(false);
  }
}

}  // namespace Tidewell
