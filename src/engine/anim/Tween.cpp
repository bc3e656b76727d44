/*
 * Holds the arithmetic of a single tween: reading its start value, turning elapsed ticks into a
 * progress, and writing the blended value to its target. ProgressAt picks the play and the
 * position within it, Shape bends that position through the curve or the ease, and Apply mixes
 * start and end values by the result. CaptureStart has to run before Apply for transform tweens,
 * or they would blend from the default start values.
 */
#include "engine/anim/Tween.h"

#include <algorithm>

#include "engine/anim/TweenEase.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// Exactly `from` at 0 and exactly `to` at 1, so that a finished tween leaves the value it was given.
template <class V>
V Mix(const V& from, const V& to, float p) {
  if (p == 0.0f) return from;
  if (p == 1.0f) return to;
  // Progress is not clamped, so a curve may overshoot: from 0 to 10 at 1.2 gives 12.
  return from + (to - from) * p;
}

Quat MixRotation(const Quat& from, const Quat& to, float p) {
  if (p == 0.0f) return from;
  if (p == 1.0f) return to;
  return glm::slerp(from, to, p);
}

}  // namespace

Tween::Tween(TweenSystem& system, Property property, SceneObject& target, float seconds, int64_t startClock)
    : system_(&system),
      property_(property),
      target_(&target),
      durationTicks_(std::max<int64_t>(0, Time::ToTicks(seconds))),
      startClock_(startClock) {}

bool Tween::Running() const {
  if (!IsAlive() || !target_) return false;
  return property_ != Property::Value || setter_.IsAlive();
}

void Tween::CaptureStart() {
  // Set even when the object is gone, so the start counts as read either way.
  started_ = true;
  SceneObject* object = target_.Get();
  if (!object) return;
  const Transform& t = object->GetTransform();
  switch (property_) {
    case Property::Position:
      fromVector_ = t.Position();
      break;
    case Property::LocalPosition:
      fromVector_ = t.LocalPosition();
      break;
    case Property::LocalScale:
      fromVector_ = t.LocalScale();
      break;
    case Property::Rotation:
      fromRotation_ = t.Rotation();
      break;
    case Property::LocalRotation:
      fromRotation_ = t.LocalRotation();
      break;
    case Property::Value:
      break;
  }
}

float Tween::Shape(float timeFraction) const {
  return curve_.Empty() ? EvaluateEase(ease_, timeFraction) : curve_.Evaluate(timeFraction);
}

float Tween::FinalProgress() const {
  // With two yoyo plays the second runs backwards and the tween rests at Shape(0); with three it
  // rests at Shape(1). A curve that does not end at 1 therefore also decides the resting value.
  const bool backAtStart = loopType_ == LoopType::Yoyo && loops_ > 0 && loops_ % 2 == 0;
  return Shape(backAtStart ? 0.0f : 1.0f);
}

float Tween::ProgressAt(int64_t active, bool& done) const {
  done = false;
  // Ends here before the divisions below, which need a non-zero duration.
  if (durationTicks_ <= 0) {
    done = true;
    return FinalProgress();
  }
  // `active` must not be negative. With 100 ticks per play, 250 gives play 2 (the third) and 50
  // ticks within it, so s is 0.5. At 300 with three loops, play 3 is past the last one and the
  // tween is done.
  const int64_t play = active / durationTicks_;
  const int64_t within = active % durationTicks_;
  if (loops_ > 0 && play >= loops_) {
    done = true;
    return FinalProgress();
  }
  float s = static_cast<float>(static_cast<double>(within) / static_cast<double>(durationTicks_));
  // Odd plays run backwards: 30 of 100 ticks into the second play gives 0.7.
  if (loopType_ == LoopType::Yoyo && play % 2 == 1) s = 1.0f - s;
  return Shape(s);
}

void Tween::Apply(float progress) {
  SceneObject* object = target_.Get();
  if (!object) return;
  Transform& t = object->GetTransform();
  switch (property_) {
    case Property::Position:
      t.SetPosition(Mix(fromVector_, toVector_, progress));
      break;
    case Property::LocalPosition:
      t.SetLocalPosition(Mix(fromVector_, toVector_, progress));
      break;
    case Property::LocalScale:
      t.SetLocalScale(Mix(fromVector_, toVector_, progress));
      break;
    case Property::Rotation:
      t.SetRotation(MixRotation(fromRotation_, toRotation_, progress));
      break;
    case Property::LocalRotation:
      t.SetLocalRotation(MixRotation(fromRotation_, toRotation_, progress));
      break;
    case Property::Value:
      setter_(Mix(fromValue_, toValue_, progress));
      break;
  }
}

}  // namespace engine
