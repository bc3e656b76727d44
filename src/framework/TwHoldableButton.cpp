#include "framework/TwHoldableButton.h"

#include <iostream>

#include "engine/core/Time.h"
#include "engine/data/Registry.h"

namespace Tidewell {

void TwHoldableButton::Describe(engine::Describer<TwHoldableButton>& d) {
  d.Field("tapThreshold", &TwHoldableButton::tapThreshold)
      .Field("debugMode", &TwHoldableButton::debugMode)
      .Operation("OnPointerDown", &TwHoldableButton::OnPointerDown)
      .Operation("OnPointerUp", &TwHoldableButton::OnPointerUp);
}

void TwHoldableButton::OnPointerDown() {
  if (_pressRoutine) StopRoutine(_pressRoutine);
  clickStartTime = GetTime().NowTicks();
  isHold = false;
  _isPressing = true;
  _pressRoutine = StartRoutine(Press());
}

void TwHoldableButton::OnPointerUp() {
  // Without a press there is nothing to end: disabling an idle button must not read as a tap.
  if (!_isPressing) return;
  // The state is cleared before the event, so a listener that disables the button (which ends a
  // press) cannot end this one a second time.
  const bool wasHold = isHold;
  isHold = false;
  _isPressing = false;
  StopRoutine(_pressRoutine);
  _pressRoutine = {};
  if (wasHold) {
    DebugLog(" button hold release");
    OnHoldRelease.Raise();
  } else {
    DebugLog(" button tap");
    OnTap.Raise();
  }
}

void TwHoldableButton::OnDisable() {
  OnPointerUp();
}

engine::Routine TwHoldableButton::Press() {
  while (_isPressing) {
    PressStep();
    co_await engine::WaitFrame{};
  }
}

void TwHoldableButton::PressStep() {
  if (isHold) {
    DebugLog(" button hold");
    OnHold.Raise();
  } else if (GetTime().NowTicks() - clickStartTime >= engine::Time::ToTicks(tapThreshold)) {
    isHold = true;
    DebugLog(" button hold start");
    OnHoldStart.Raise();
  }
}

void TwHoldableButton::DebugLog(const char* what) const {
  if (debugMode) std::clog << Object().Name() << what << '\n';
}

}  // namespace Tidewell
