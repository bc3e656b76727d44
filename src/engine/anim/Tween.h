#pragma once

#include <cstdint>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/TweenTypes.h"
#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class SceneObject;
class TweenSystem;

// One tween: a property of a scene object driven from its start value to a target over a duration.
// Owned by the TweenSystem; game code holds a TweenHandle, which reads as inactive once the tween has
// ended (completed, killed, or dropped because its object was destroyed).
//
// Timeline, in ticks of the tween's clock (game time, or wall time when unscaled) since its creation:
// nothing happens during the delay; at its end the start value is read from the object; then each
// play lasts `duration`. Plays: `loops` of them (negative: endless); with Yoyo every second play runs
// backwards in time. The delay comes once, before the first play. A tween without duration (0 or
// less) ends at its first step after the delay, whatever its loops.
class Tween final : public Trackable {
 public:
  enum class Property : uint8_t { Position, LocalPosition, LocalScale, Rotation, LocalRotation, Value };

  Property GetProperty() const { return property_; }
  // The object whose life bounds the tween; null once it is destroyed.
  SceneObject* Target() const { return target_.Get(); }
  // Still to run: not ended, its object alive and (for Value tweens) its setter's receiver alive.
  bool Running() const;

 private:
  friend class TweenSystem;
  friend class TweenHandle;

  Tween(TweenSystem& system, Property property, SceneObject& target, float seconds, int64_t startClock);

  // Reads the start value from the object (Value tweens have theirs already).
  void CaptureStart();
  // The progress at `active` ticks after the delay; `done` once every play is over.
  float ProgressAt(int64_t active, bool& done) const;
  // The progress the tween rests at when every play is over (0 after an even number of yoyo plays).
  float FinalProgress() const;
  float Shape(float timeFraction) const;
  void Apply(float progress);
  // Makes every handle read as inactive.
  void End() { Kill(); }

  TweenSystem* system_;
  Property property_;
  Ref<SceneObject> target_;
  Vec3 fromVector_{0, 0, 0};
  Vec3 toVector_{0, 0, 0};
  Quat fromRotation_{1, 0, 0, 0};
  Quat toRotation_{1, 0, 0, 0};
  float fromValue_ = 0;
  float toValue_ = 0;
  Callback<float> setter_;  // Value tweens
  int64_t durationTicks_;
  int64_t delayTicks_ = 0;
  int64_t startClock_;  // the tween's clock at creation
  Ease ease_ = Ease::Linear;
  AnimationCurve curve_;  // used instead of the ease when it has keys
  int32_t loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  bool unscaled_ = false;
  bool started_ = false;  // the delay is over and the start value was read
  Callback<> onComplete_;
};

}  // namespace engine
