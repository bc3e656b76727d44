#pragma once

#include "engine/anim/TweenTypes.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

// Keeps its object within maxDistance of posCenter, checked every fixed step. Without knockback an
// object that strays is put back on the edge; with it, the object is eased inwards to
// knockbackDistance x maxDistance from the centre over knockbackDuration, and the limiter rests until
// knockbackEndDelay seconds after that move ends, so it pushes once per knockback.
class CharacterDistanceLimiter : public engine::Component {
 public:
  static void Describe(engine::Describer<CharacterDistanceLimiter>& d);

  // --- settings ---
  engine::Ref<engine::SceneObject> posCenter;  // the centre; without one the limiter does nothing
  float maxDistance = 10;                      // the allowed radius, world units
  bool useKnockback = false;
  float knockbackDistance = 0.95f;  // fraction of maxDistance at which a knockback lands
  float knockbackDuration = 0.3f;   // seconds
  engine::Ease knockbackEase = engine::Ease::OutQuad;
  float knockbackEndDelay = 0.2f;  // seconds after the move before the limiter checks again

  // Within maxDistance of the centre (3D distance, the edge included); true without a centre.
  bool IsDistanceValid(const engine::Vec3& position) const;
  // Puts the object back inside when it is outside (see the class comment); nothing while a knockback
  // runs.
  void ReturnToValidDistance();
  bool IsKnockback() const { return isKnockback; }

  void FixedUpdate(float fixedDeltaTime) override;

 private:
  void OnKnockbackComplete();
  void EndKnockback();

  engine::Vec3 startPos{0, 0, 0};
  engine::Vec3 endPos{0, 0, 0};
  bool isKnockback = false;
};
