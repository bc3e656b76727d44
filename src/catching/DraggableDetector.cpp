/*
 * Passes what the base Detector finds on to the keeper's weapon, and keeps the detection radius,
 * the release distance and the drawn circle in step by setting all three from one radius.
 */
#include "catching/DraggableDetector.h"

#include "catching/CharacterWeapon.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/visual/SpriteRenderer.h"
#include "framework/SpriteAnimator.h"

void DraggableDetector::Describe(engine::Describer<DraggableDetector>& d) {
  d.Field("_characterWeapon", &DraggableDetector::_characterWeapon, engine::Requirement::Required)
      .Field("sprite", &DraggableDetector::sprite);
}

void DraggableDetector::Start() {
  Detector::Start();
  SetMaxCollisions(_maxCollisions);
  // The override also derives the release distance and circle from _radius: 5 gives a distance of
  // 7.6 and a circle scale of 2.
  InitRange(_radius);
}

void DraggableDetector::InitRange(float radius) {
  Detector::InitRange(radius);
  _targetMaxDistance = radius + MAX_TARGET_DISTANCE_FROM_RANGE;
  if (sprite) {
    if (engine::SpriteRenderer* circle = sprite->SpriteRenderer()) {
      const float scale = radius * RADIUS_TO_INDICATOR_RATIO;
      circle->GetTransform().SetLocalScale({scale, scale, scale});
    }
  }
}

void DraggableDetector::HandleCollision(engine::Collider* collider) {
  if (_characterWeapon && collider) _characterWeapon->HandleEnemyInTrigger(&collider->Object());
}
