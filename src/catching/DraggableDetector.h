#pragma once

#include "catching/Detector.h"
#include "engine/core/Handle.h"

class CharacterWeapon;
class SpriteAnimator;

// The keeper's sensor: every object it finds goes to the weapon (HandleEnemyInTrigger), which makes it
// flee and may take it as a target. An object stays in range while its distance minus its ItemSize is
// below TargetMaxDistance.
class DraggableDetector : public Detector {
 public:
  static constexpr float MAX_TARGET_DISTANCE_FROM_RANGE = 2.6f;  // world units beyond the radius
  static constexpr float RADIUS_TO_INDICATOR_RATIO = 0.4f;       // range circle scale per radius unit

  static void Describe(engine::Describer<DraggableDetector>& d);

  // --- settings ---
  engine::Ref<CharacterWeapon> _characterWeapon;  // the keeper's weapon
  engine::Ref<SpriteAnimator> sprite;             // its sprite draws the range circle

  float TargetMaxDistance() const { return _targetMaxDistance; }

  void Start() override;
  // DetectionRadius = _radius = radius, TargetMaxDistance = radius + 2.6, range circle scaled to
  // radius x 0.4.
  void InitRange(float radius) override;
  void HandleCollision(engine::Collider* collider) override;

 private:
  float _targetMaxDistance = 0;
};
