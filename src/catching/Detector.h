#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class Collider;
}

// A sensor: every _timeBetweenScans seconds of game time (checked each fixed step) a sphere overlap of
// DetectionRadius around its object, limited to _layerCollisions, fills a fixed-size result array (at
// most _maxCollisions colliders; further hits are lost), and HandleCollision is called for each result
// in the order the query returned them.
class Detector : public engine::Component {
 public:
  static void Describe(engine::Describer<Detector>& d);

  // --- settings ---
  float _timeBetweenScans = 0;    // seconds of game time between two scans
  float _radius = 0;              // world units
  uint32_t _layerCollisions = 0;  // layer mask of what it finds
  int32_t _maxCollisions = 10;    // size of the result array

  float DetectionRadius() const { return _detectionRadius; }

  // --- overridable, in this order ---
  void Awake() override;
  void Start() override;
  // DetectionRadius = _radius = radius.
  virtual void InitRange(float radius);
  // A new, empty result array of `maxCollisions` slots (none for a negative count).
  virtual void SetMaxCollisions(int32_t maxCollisions);
  void FixedUpdate(float fixedDeltaTime) override;
  // Records the scan time and fills the result array.
  virtual void Scan();
  // True while less than _timeBetweenScans seconds have passed since the last scan.
  virtual bool IsTimeBetweenScans() const;
  // One found collider. Nothing for a plain detector.
  virtual void HandleCollision(engine::Collider* collider);
  // HandleCollision for every result of the last scan, in query order.
  virtual void HandleCollisions();

 protected:
  int32_t CollisionsCount() const { return _collisionsCount; }
  const std::vector<engine::Collider*>& Results() const { return _results; }

 private:
  float _detectionRadius = 0;
  // Filled by Scan and read at once by HandleCollisions in the same step (never kept across steps).
  std::vector<engine::Collider*> _results;
  int32_t _collisionsCount = 0;
  int64_t _lastScan = 0;  // game time of the last scan, in engine::Time ticks
};
