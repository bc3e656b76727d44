#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class Animator;
class ClipPlayer;
}  // namespace engine

// The animation front of a creature: plays its named clips (walk, run, idle, celebrate) on whichever
// of its two players is present, a clip player and an animation controller, with cross-fades and
// playback speeds. Both players run when both are present.
class AnimatorController : public engine::Component {
 public:
  static void Describe(engine::Describer<AnimatorController>& d);

  // --- settings ---
  engine::Ref<engine::ClipPlayer> _animator;        // may be absent
  engine::Ref<engine::Animator> _animatorOverride;  // may be absent
  std::string _animWalk = "walk";
  std::string _animRun = "walk";  // a running creature plays its walk clip faster by default
  std::string _animIdle = "idle";
  std::string _animCelebrate;  // empty: the creature does not celebrate
  float _speedAnimationWalk = 1;
  float _speedAnimationRun = 1.3f;
  float _animationsCrossfadeDuration = 1;  // seconds

  void PlayWalkAnimation();
  void PlayRunAnimation();
  void PlayIdleAnimation();
  // The idle clip at once, without a cross-fade.
  void ForceIdleAnimation();
  // Nothing while _animCelebrate is empty.
  void PlayCelebrateAnimation();
  void SetAnimatorEnabled(bool value);

  // Plays `animation` at `speed` on each present player, cross-faded over _animationsCrossfadeDuration
  // when `smoothTransition`, else at once. Nothing for an empty name.
  void PlayAnimation(const std::string& animation, float speed, bool smoothTransition);
};
