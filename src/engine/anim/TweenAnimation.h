#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/TweenHandle.h"
#include "engine/anim/TweenTypes.h"
#include "engine/core/Callback.h"
#include "engine/core/Object.h"

namespace engine {

template <class T>
class Describer;

// A tween placed on an object by a designer: animates the object's own transform towards `to`.
// Several may sit on one object; code (or a response list) plays them, or plays those with a given
// id through PlayById / RestartById.
//
// The object's pose when the animation first plays is its start pose; Restart puts the object back
// there and plays again. With `autoplay` the animation restarts each time the component is enabled
// (a popup animates every time it is shown). Like every tween it keeps running while its object is
// inactive.
class TweenAnimation final : public Component {
 public:
  // --- settings ---
  std::string id;  // the name PlayById / RestartById look for
  TweenAnimationKind kind = TweenAnimationKind::Move;
  Vec3 to{0, 0, 0};    // position, scale, or rotation in Euler degrees (see kind)
  float duration = 1;  // seconds per play
  float delay = 0;     // seconds before the first play
  Ease ease = Ease::Linear;
  AnimationCurve curve;  // used instead of `ease` when it has keys (time fraction 0..1 -> progress)
  int32_t loops = 1;     // plays; negative: endless
  LoopType loopType = LoopType::Restart;
  bool autoplay = false;
  bool unscaledTime = false;

  static void Describe(Describer<TweenAnimation>& d);

  // Plays from the object's present pose, unless already playing.
  void Play();
  // Stops a running play, puts the object back at its start pose and plays again.
  void Restart();
  // Stops where it is, without the completion.
  void Stop();
  // Jumps to the end and raises onComplete.
  void Complete();
  bool IsPlaying() const { return tween_.IsActive(); }

  // Play / Restart every TweenAnimation on `object` (not its children) whose id is `id`; returns how
  // many there were.
  static int32_t PlayById(SceneObject& object, std::string_view wanted);
  static int32_t RestartById(SceneObject& object, std::string_view wanted);

  // Raised when a play runs to its end (or on Complete).
  Event<> onComplete;

  void OnEnable() override;

 private:
  void CaptureStart();
  void Begin();
  void HandleComplete() { onComplete.Raise(); }

  TweenHandle tween_;
  bool hasStart_ = false;
  Vec3 startVector_{0, 0, 0};
  Quat startRotation_{1, 0, 0, 0};
};

}  // namespace engine
