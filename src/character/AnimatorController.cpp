/*
 * Maps each creature action to a clip name, a speed and a choice of cross-fade, then sends all of
 * them through PlayAnimation. That method drives the clip player and the animation controller
 * independently, so one, both or neither may be set. No current action is remembered here: each
 * call is passed straight on to the players.
 */
#include "character/AnimatorController.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/data/Registry.h"

void AnimatorController::Describe(engine::Describer<AnimatorController>& d) {
  d.Field("_animator", &AnimatorController::_animator)
      .Field("_animatorOverride", &AnimatorController::_animatorOverride)
      .Field("_animWalk", &AnimatorController::_animWalk)
      .Field("_animRun", &AnimatorController::_animRun)
      .Field("_animIdle", &AnimatorController::_animIdle)
      .Field("_animCelebrate", &AnimatorController::_animCelebrate)
      .Field("_speedAnimationWalk", &AnimatorController::_speedAnimationWalk)
      .Field("_speedAnimationRun", &AnimatorController::_speedAnimationRun)
      .Field("_animationsCrossfadeDuration", &AnimatorController::_animationsCrossfadeDuration)
      .Operation("PlayWalkAnimation", &AnimatorController::PlayWalkAnimation)
      .Operation("PlayRunAnimation", &AnimatorController::PlayRunAnimation)
      .Operation("PlayIdleAnimation", &AnimatorController::PlayIdleAnimation)
      .Operation("ForceIdleAnimation", &AnimatorController::ForceIdleAnimation)
      .Operation("PlayCelebrateAnimation", &AnimatorController::PlayCelebrateAnimation)
      .Operation("SetAnimatorEnabled", &AnimatorController::SetAnimatorEnabled);
}

void AnimatorController::PlayWalkAnimation() {
  PlayAnimation(_animWalk, _speedAnimationWalk, true);
}

void AnimatorController::PlayRunAnimation() {
  // With the default settings this is the walk clip at 1.3 times its speed.
  PlayAnimation(_animRun, _speedAnimationRun, true);
}

void AnimatorController::PlayIdleAnimation() {
  // Idle has no speed setting; the plain 1 also undoes a faster run speed left on the controller.
  PlayAnimation(_animIdle, 1, true);
}

void AnimatorController::ForceIdleAnimation() {
  PlayAnimation(_animIdle, 1, false);
}

void AnimatorController::PlayCelebrateAnimation() {
  PlayAnimation(_animCelebrate, 1, true);
}

void AnimatorController::SetAnimatorEnabled(bool value) {
  if (engine::ClipPlayer* clips = _animator.Get()) clips->SetEnabled(value);
  if (engine::Animator* controller = _animatorOverride.Get()) controller->SetEnabled(value);
}

void AnimatorController::PlayAnimation(const std::string& animation, float speed, bool smoothTransition) {
  // An unset clip name is how an action is switched off, and the clip already playing carries on
  // untouched.
  if (animation.empty()) return;
  if (engine::ClipPlayer* clips = _animator.Get()) {
    if (smoothTransition) {
      clips->CrossFade(animation, _animationsCrossfadeDuration);
    } else {
      clips->Play(animation);
    }
    // The speed belongs to the named clip. Walk and run share "walk" by default, so each request
    // must set it again: 1.3 for a run, back to 1 for a walk.
    clips->SetClipSpeed(animation, speed);
  }
  if (engine::Animator* controller = _animatorOverride.Get()) {
    if (smoothTransition) {
      controller->CrossFade(animation, _animationsCrossfadeDuration);
    } else {
      controller->Play(animation);
    }
    // Here the speed applies to the whole controller rather than to one clip, so it changes at
    // once, even while a cross-fade is still blending.
    controller->speed = speed;
  }
}
