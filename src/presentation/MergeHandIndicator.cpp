/*
 * Shows a hand that travels from one point to another, using named tweens for its appearance and a
 * move tween for its path. StartAnimation begins a move and OnMoveComplete ends it, with isActive
 * blocking a second move in between. Init and Stop both set _isForcedStop and go through
 * ResetIndicator, which clears routines, move and opacity together.
 */
#include "presentation/MergeHandIndicator.h"

#include "engine/anim/TweenAnimation.h"
#include "engine/anim/TweenSystem.h"
#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "engine/ui/CanvasGroup.h"

void MergeHandIndicator::Describe(engine::Describer<MergeHandIndicator>& d) {
  d.Field("_imgIndictor", &MergeHandIndicator::_imgIndictor, engine::Requirement::Required)
      .Field("_animIndicator", &MergeHandIndicator::_animIndicator, engine::Requirement::Required)
      .Field("_delayActivate", &MergeHandIndicator::_delayActivate)
      .Field("_delayActivateTutorial", &MergeHandIndicator::_delayActivateTutorial)
      .Field("_toRepeat", &MergeHandIndicator::_toRepeat)
      .Field("_delayRepeat", &MergeHandIndicator::_delayRepeat)
      .Field("delayStart", &MergeHandIndicator::delayStart)
      .Field("duration", &MergeHandIndicator::duration)
      .Field("_easing", &MergeHandIndicator::_easing)
      .Operation("Init", &MergeHandIndicator::Init)
      .Operation("Stop", &MergeHandIndicator::Stop)
      .Operation("Show", &MergeHandIndicator::Show)
      .Operation("Hide", &MergeHandIndicator::Hide);
}

void MergeHandIndicator::Init(bool isTutorial) {
  _isForcedStop = true;
  // The reset has to come before StartRoutine, because it stops all routines and would end the new
  // wait too.
  ResetIndicator();
  _currentDelayActivation = isTutorial ? _delayActivateTutorial : _delayActivate;
  StartRoutine(ActivateAfterDelay(_currentDelayActivation));
}

void MergeHandIndicator::Stop() {
  _isForcedStop = true;
  ResetIndicator();
}

void MergeHandIndicator::StartAnimation(const engine::Vec3& startPoint, const engine::Vec3& endPoint) {
  if (isActive || _isForcedStop) return;
  engine::CanvasGroup* hand = _imgIndictor.Get();
  // Checked before isActive is set; otherwise a missing hand would leave the indicator active with
  // no move to finish it.
  if (!hand) return;
  isActive = true;
  // MoveTo is given just the end point, so the hand must already stand at the start.
  hand->GetTransform().SetPosition(startPoint);
  PlayTween("show");
  SetOpacity(1);
  // The handle is kept so that ResetIndicator can kill a move still under way.
  _moveTween = GetScene()
                   .GetSystem<engine::TweenSystem>()
                   .MoveTo(hand->Object(), endPoint, duration)
                   .SetDelay(delayStart)
                   .SetEase(_easing)
                   .OnComplete(engine::Callback<>(this, &MergeHandIndicator::OnMoveComplete));
}

void MergeHandIndicator::Show() {
  PlayTween("show");
  SetOpacity(1);
}

void MergeHandIndicator::Hide() {
  PlayTween("hide");
  SetOpacity(0);
}

void MergeHandIndicator::ResetIndicator() {
  StopAllRoutines();
  SetOpacity(0);
  _moveTween.Kill();
  PlayTween("hide");
  isActive = false;
}

void MergeHandIndicator::PlayTween(const char* id) {
  // The tweens are looked up by id on the referenced animation's object, not on this component's
  // own.
  if (engine::TweenAnimation* anim = _animIndicator.Get())
    engine::TweenAnimation::RestartById(anim->Object(), id);
}

void MergeHandIndicator::SetOpacity(float alpha) {
  if (engine::CanvasGroup* hand = _imgIndictor.Get()) hand->SetAlpha(alpha);
}

void MergeHandIndicator::OnMoveComplete() {
  PlayTween("hide");
  // Cleared before the repeat wait, so the wait itself does not block a new StartAnimation.
  isActive = false;
  if (_toRepeat && !_isForcedStop) StartRoutine(WaitToRepeat(_delayRepeat));
}

// The delay is passed by value and lives in the coroutine, so a later change to
// _currentDelayActivation does not alter a wait already running.
engine::Routine MergeHandIndicator::ActivateAfterDelay(float seconds) {
  co_await engine::WaitSeconds{seconds};
  CheckIndication();
}

// The repeat has no follow-up: the wait only keeps the indicator's routine busy for its length.
engine::Routine MergeHandIndicator::WaitToRepeat(float seconds) {
  co_await engine::WaitSeconds{seconds};
}
