#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "framework/TwTimer.h"

// Shows an indicator only when a failure keeps repeating. Each failed attempt adds _counterAddition
// to a counter that decays by 1 per fixed step; when the decayed counter is still at least
// _counterTarget the indicator is shown (its timer reset, the indicator being visible while that
// timer runs) and the counter starts again from 0. With the defaults a failure in every step shows
// the indicator on the 18th step; a lone failure decays away unseen.
class DelayedIndicator : public engine::Component {
 public:
  static void Describe(engine::Describer<DelayedIndicator>& d);

  // --- settings ---
  int32_t _counterTarget = 70;
  int32_t _counterAddition = 5;
  engine::Ref<Tidewell::TwTimer> timer;  // shows the indicator while it runs; may be empty

  // One failed attempt.
  void ShowIndicatorWithDelay();
  // Shows the indicator now (resets the timer when one is set).
  void ShowIndicator();
  // One decay step (what each fixed step does).
  void HandleDelay();

  int32_t Counter() const { return counter; }

  void FixedUpdate(float fixedDeltaTime) override;

 private:
  int32_t counter = 0;
};
