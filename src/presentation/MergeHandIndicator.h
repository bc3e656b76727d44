#pragma once

#include "engine/anim/TweenHandle.h"
#include "engine/anim/TweenTypes.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class CanvasGroup;
class TweenAnimation;
}  // namespace engine

// The tutorial hand: shown with its "show" tween, moved from a start point to an end point, hidden
// with its "hide" tween. Init and Stop force it off for good: nothing in the game clears that, so only
// an indicator that was never initialised or stopped moves.
class MergeHandIndicator : public engine::Component {
 public:
  static void Describe(engine::Describer<MergeHandIndicator>& d);

  // --- settings ---
  engine::Ref<engine::CanvasGroup> _imgIndictor;       // the hand; its object is what moves
  engine::Ref<engine::TweenAnimation> _animIndicator;  // its object carries the "show" and "hide" tweens
  float _delayActivate = 1;                            // seconds before the indication check after Init
  float _delayActivateTutorial = 1;                    // the same in the tutorial
  bool _toRepeat = false;
  float _delayRepeat = 1;  // seconds waited after a move when repeating
  float delayStart = 0;    // seconds before the hand starts moving
  float duration = 1;      // seconds of the move
  engine::Ease _easing = engine::Ease::Linear;

  // Forces the indicator off, resets it, and after the activation delay runs the indication check
  // (which has nothing to do).
  void Init(bool isTutorial = false);
  // Forces the indicator off and resets it.
  void Stop();
  // Ignored while a move runs or once forced off. Otherwise puts the hand at `startPoint` (world),
  // shows it and moves it to `endPoint` over `duration` after `delayStart`; at the end it is hidden.
  void StartAnimation(const engine::Vec3& startPoint, const engine::Vec3& endPoint);
  void Show();
  void Hide();

  bool IsActive() const { return isActive; }
  bool IsForcedStop() const { return _isForcedStop; }
  float CurrentDelayActivation() const { return _currentDelayActivation; }

 private:
  // Stops the routines and the hand's move, opacity 0, plays "hide", not active.
  void ResetIndicator();
  void PlayTween(const char* id);
  void SetOpacity(float alpha);
  void OnMoveComplete();
  void CheckIndication() {}
  engine::Routine ActivateAfterDelay(float seconds);
  engine::Routine WaitToRepeat(float seconds);

  bool isActive = false;
  bool _isForcedStop = false;
  float _currentDelayActivation = 0;
  engine::TweenHandle _moveTween;
};
