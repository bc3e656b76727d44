#pragma once

#include <cstdint>

#include "engine/core/Callback.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/data/RegistryFwd.h"

namespace Tidewell {

// Tells taps from holds. Wire the scene's pointer-down and pointer-up of the button to
// OnPointerDown / OnPointerUp.
//
// A press released within tapThreshold seconds raises OnTap. A longer one raises OnHoldStart once the
// threshold has passed, OnHold on every later frame while it lasts, and OnHoldRelease when it ends.
// Disabling the button during a press ends the press the same way.
class TwHoldableButton : public engine::Component {
 public:
  static void Describe(engine::Describer<TwHoldableButton>& d);

  // --- settings ---
  float tapThreshold = 0.2f;  // seconds of game time a press needs to become a hold
  bool debugMode = false;     // log each event as "<object name> button tap" and so on

  engine::Event<> OnTap;
  engine::Event<> OnHoldStart;
  engine::Event<> OnHold;
  engine::Event<> OnHoldRelease;

  // A press begins (a press already running starts over).
  void OnPointerDown();
  // The press ends: OnHoldRelease after a hold, OnTap otherwise. Nothing without a press.
  void OnPointerUp();
  bool IsPressing() const { return _isPressing; }

  void OnDisable() override;

 private:
  engine::Routine Press();
  void PressStep();
  void DebugLog(const char* what) const;

  int64_t clickStartTime = 0;  // game time of the press, in engine::Time ticks
  bool isHold = false;
  bool _isPressing = false;
  engine::RoutineHandle _pressRoutine;
};

}  // namespace Tidewell
