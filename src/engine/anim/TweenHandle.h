#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Tween.h"
#include "engine/anim/TweenTypes.h"
#include "engine/core/Callback.h"
#include "engine/core/Handle.h"

namespace engine {

class SceneObject;

// A handle to a tween made by the TweenSystem. It reads as inactive once the tween has ended, also
// after the scene is gone; every call on an inactive handle does nothing.
//
// The setters configure the tween; call them right after making it (before the next frame). Each
// returns the handle, so they chain: tweens.ScaleTo(obj, Vec3(1), 0.3f).SetEase(Ease::OutBack).
class TweenHandle {
 public:
  TweenHandle() = default;

  // Waiting for its delay or running.
  bool IsActive() const;
  // Ends the tween where it is; with `complete`, first sets the end value and calls the completion.
  void Kill(bool complete = false);
  // Sets the end value (of the last play) at once and calls the completion callback.
  void Complete() { Kill(true); }
  // The tweened object; null when inactive.
  SceneObject* Target() const;

  TweenHandle& SetEase(Ease ease);
  // Shapes the tween by `curve` (time fraction 0..1 -> progress) instead of the ease; an empty curve
  // goes back to the ease. The curve is copied.
  TweenHandle& SetCurve(const AnimationCurve& curve);
  // Seconds to wait before the start value is read and the first play begins.
  TweenHandle& SetDelay(float seconds);
  // Number of plays (1: once; negative: endless; 0 counts as 1) and how they repeat.
  TweenHandle& SetLoops(int32_t plays, LoopType type = LoopType::Restart);
  // Runs on wall time, ignoring the time scale (menus shown while the game is paused).
  TweenHandle& SetUnscaledTime(bool unscaled = true);
  // Called once when the last play ends or on Complete(); not when killed or dropped. Replaces any
  // earlier completion. A callback whose receiver was destroyed is skipped.
  TweenHandle& OnComplete(Callback<> callback);
  // A function as the completion; with `owner`, it is skipped once the owner is destroyed.
  template <class F>
  requires(std::is_invocable_v<F&> && !std::is_same_v<std::remove_cvref_t<F>, Callback<>>)
      TweenHandle& OnComplete(F&& fn, const Trackable* owner = nullptr) {
    return OnComplete(Callback<>::Function(std::forward<F>(fn), owner));
  }

 private:
  friend class TweenSystem;
  explicit TweenHandle(Tween* tween) : tween_(tween) {}

  Ref<Tween> tween_;
};

}  // namespace engine
