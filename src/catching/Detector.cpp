/*
 * Finds colliders around its object on a timer and hands them one by one to an overridable
 * handler. Once enough game time has passed, a fixed step runs Scan, which overwrites the shared
 * result array, and HandleCollisions then walks the slots that were filled. Awake has to run
 * first, because it sizes that array and sets the radius used by the query.
 */
#include "catching/Detector.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

void Detector::Describe(engine::Describer<Detector>& d) {
  d.Field("_timeBetweenScans", &Detector::_timeBetweenScans)
      .Field("_radius", &Detector::_radius)
      .Field("_layerCollisions", &Detector::_layerCollisions)
      .Field("_maxCollisions", &Detector::_maxCollisions);
}

void Detector::Awake() {
  _detectionRadius = _radius;
  SetMaxCollisions(_maxCollisions);
}

void Detector::Start() {}

void Detector::InitRange(float radius) {
  _detectionRadius = radius;
  _radius = radius;
}

void Detector::SetMaxCollisions(int32_t maxCollisions) {
  _results.assign(maxCollisions > 0 ? static_cast<size_t>(maxCollisions) : 0, nullptr);
  // The old count could exceed the new array's size, so it is cleared together with the results.
  _collisionsCount = 0;
}

void Detector::FixedUpdate(float /*fixedDeltaTime*/) {
  if (IsTimeBetweenScans()) return;
  Scan();
  if (_collisionsCount > 0) HandleCollisions();
}

void Detector::Scan() {
  _lastScan = GetTime().NowTicks();
  const auto& world = GetScene().GetSystem<engine::PhysicsWorld>();
  _collisionsCount = world.OverlapSphere(GetTransform().Position(), _detectionRadius, _results.data(),
                                         static_cast<int>(_results.size()), _layerCollisions);
}

bool Detector::IsTimeBetweenScans() const {
  // With 0.5 s between scans and a scan at 10.0, a step at 10.4 is skipped and one at 10.5 scans.
  // A setting of 0 scans on every fixed step.
  return GetTime().NowTicks() - _lastScan < engine::Time::ToTicks(_timeBetweenScans);
}

void Detector::HandleCollision(engine::Collider* /*collider*/) {}

void Detector::HandleCollisions() {
  for (int32_t i = 0; i < _collisionsCount; ++i) {
    engine::Collider* collider = _results[static_cast<size_t>(i)];
    // An earlier handler may have destroyed it (its memory stays until the end of the frame).
    if (collider && collider->IsAlive()) HandleCollision(collider);
  }
}
