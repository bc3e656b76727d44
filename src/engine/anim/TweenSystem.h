#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/anim/TweenHandle.h"
#include "engine/core/Scene.h"

namespace engine {

// The scene's tweens: reached through scene.GetSystem<TweenSystem>(), stepped every frame before
// Update. A tween's clock is game time (scaled by the time scale) unless it asks for wall time; it
// starts at the moment the tween is made (inside a fixed step: the fixed clock).
//
// Per frame, in creation order: tweens whose object was destroyed are dropped silently (no value set,
// no completion); the others advance, and those that end set their end value exactly and then call
// their completion. Tweens made during the step (by a completion) first advance in the next frame.
// Tweens keep running while their object is inactive. A completion may make, kill or complete tweens
// (its own object's included) and destroy objects.
class TweenSystem final : public SceneSystem {
 public:
  explicit TweenSystem(Scene& scene);
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // Moves `object` to the world position `target` over `seconds` (from where it is when it starts).
  TweenHandle MoveTo(SceneObject& object, const Vec3& target, float seconds);
  TweenHandle LocalMoveTo(SceneObject& object, const Vec3& target, float seconds);
  TweenHandle ScaleTo(SceneObject& object, const Vec3& localScale, float seconds);
  TweenHandle RotateTo(SceneObject& object, const Quat& target, float seconds);
  TweenHandle LocalRotateTo(SceneObject& object, const Quat& target, float seconds);
  // Calls `setter` with values from `from` to `to`. The tween belongs to `object` (killed with it,
  // dropped when it is destroyed) and is dropped when the setter's receiver is destroyed.
  TweenHandle Float(SceneObject& object, float from, float to, float seconds, Callback<float> setter);
  // The same with a function as the setter, owned by `owner` (belongs to its object, dropped with it).
  template <class F>
  requires std::is_invocable_v<F&, float> TweenHandle Float(Component& owner, float from, float to,
                                                            float seconds, F&& setter) {
    return Float(owner.Object(), from, to, seconds,
                 Callback<float>::Function(std::forward<F>(setter), &owner));
  }

  // Ends every tween of `object` (not of its children); with `complete`, each first sets its end value
  // and calls its completion. Returns how many were ended.
  int32_t KillAll(SceneObject& object, bool complete = false);
  // Ends every tween without completion.
  void KillAll();
  // Tweens of `object` still running or waiting.
  int32_t CountOf(const SceneObject& object) const;
  bool IsTweening(const SceneObject& object) const { return CountOf(object) > 0; }
  size_t ActiveCount() const;

  void BeforeUpdate(float deltaTime) override;

 private:
  friend class TweenHandle;

  TweenHandle Add(Tween::Property property, SceneObject& object, float seconds);
  // Ends `tween` (see KillAll for `complete`). A tween whose object is gone ends silently.
  void Finish(Tween& tween, bool complete);
  // Ticks of the clock a tween runs on.
  int64_t Clock(bool unscaled) const;

  Scene& scene_;
  std::vector<std::unique_ptr<Tween>> tweens_;  // creation order; ended ones are removed after the step
};

}  // namespace engine
