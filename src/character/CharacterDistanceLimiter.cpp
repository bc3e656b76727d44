/*
 * Checks the object's distance from a centre every fixed step and corrects it along the line from
 * the centre through the object. The correction is either an immediate placement on the edge or a
 * tween to a point inside it. isKnockback guards the tween: it is set before the move starts and
 * cleared only by EndKnockback, after the completion callback and its delay.
 */
#include "character/CharacterDistanceLimiter.h"

#include <cmath>

#include "engine/anim/TweenSystem.h"
#include "engine/data/Registry.h"

void CharacterDistanceLimiter::Describe(engine::Describer<CharacterDistanceLimiter>& d) {
  d.Field("posCenter", &CharacterDistanceLimiter::posCenter, engine::Requirement::Required)
      .Field("maxDistance", &CharacterDistanceLimiter::maxDistance)
      .Field("useKnockback", &CharacterDistanceLimiter::useKnockback)
      .Field("knockbackDistance", &CharacterDistanceLimiter::knockbackDistance)
      .Field("knockbackDuration", &CharacterDistanceLimiter::knockbackDuration)
      .Field("knockbackEase", &CharacterDistanceLimiter::knockbackEase)
      .Field("knockbackEndDelay", &CharacterDistanceLimiter::knockbackEndDelay)
      .Operation("ReturnToValidDistance", &CharacterDistanceLimiter::ReturnToValidDistance);
}

bool CharacterDistanceLimiter::IsDistanceValid(const engine::Vec3& position) const {
  const engine::SceneObject* center = posCenter.Get();
  return !center || glm::distance(position, center->GetTransform().Position()) <= maxDistance;
}

void CharacterDistanceLimiter::FixedUpdate(float /*fixedDeltaTime*/) {
  ReturnToValidDistance();
}

void CharacterDistanceLimiter::ReturnToValidDistance() {
  // Both flags are tested, so switching useKnockback off during a knockback lets the hard limit
  // act again at once.
  if (useKnockback && isKnockback) return;
  engine::Transform& transform = GetTransform();
  const engine::Vec3 position = transform.Position();
  if (IsDistanceValid(position)) return;

  // posCenter needs no null check here, because IsDistanceValid answers true without a centre.
  const engine::Vec3 center = posCenter->GetTransform().Position();
  const engine::Vec3 offset = position - center;
  const float length = std::sqrt(glm::dot(offset, offset));
  // Only a negative radius puts the centre itself outside; there is no way back to choose then.
  if (!(length > 0)) return;
  const engine::Vec3 outward = offset / length;

  if (!useKnockback) {
    // With a radius of 10, an object at 12 along x from the centre goes to 10 along x.
    transform.SetPosition(center + outward * maxDistance);
    return;
  }
  isKnockback = true;
  startPos = position;
  // With the defaults the target is 10 x 0.95 = 9.5 from the centre. Landing short of the edge
  // keeps the next check from starting another knockback straight away.
  endPos = center + outward * (maxDistance * knockbackDistance);
  GetScene()
      .GetSystem<engine::TweenSystem>()
      .MoveTo(Object(), endPos, knockbackDuration)
      .SetEase(knockbackEase)
      .OnComplete(engine::Callback<>(this, &CharacterDistanceLimiter::OnKnockbackComplete));
}

void CharacterDistanceLimiter::OnKnockbackComplete() {
  GetScene().GetSystem<engine::TweenSystem>().KillAll(Object());
  // isKnockback stays set through this delay, so straying again meanwhile is not corrected until
  // it has passed.
  Invoke(&CharacterDistanceLimiter::EndKnockback, knockbackEndDelay);
}

void CharacterDistanceLimiter::EndKnockback() {
  isKnockback = false;
}
