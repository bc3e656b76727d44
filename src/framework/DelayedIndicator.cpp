/*
 * Keeps a decaying count of failures: ShowIndicatorWithDelay adds to it, FixedUpdate takes 1 off
 * through HandleDelay, and reaching the target resets the timer and the count.
 */
#include "framework/DelayedIndicator.h"

#include "engine/data/Registry.h"

void DelayedIndicator::Describe(engine::Describer<DelayedIndicator>& d) {
  d.Field("_counterTarget", &DelayedIndicator::_counterTarget)
      .Field("_counterAddition", &DelayedIndicator::_counterAddition)
      .Field("timer", &DelayedIndicator::timer)
      .Operation("ShowIndicatorWithDelay", &DelayedIndicator::ShowIndicatorWithDelay)
      .Operation("ShowIndicator", &DelayedIndicator::ShowIndicator)
      .Operation("HandleDelay", &DelayedIndicator::HandleDelay);
}

void DelayedIndicator::ShowIndicatorWithDelay() {
  counter += _counterAddition;
}

void DelayedIndicator::ShowIndicator() {
  if (timer) timer->ResetTimer();
}

void DelayedIndicator::HandleDelay() {
  if (counter <= 0) return;
  --counter;
  // Tested after the decay: with the defaults a failure per step nets 4, so step 17 leaves 68 and
  // step 18 reaches 72.
  if (counter >= _counterTarget) {
    ShowIndicator();
    counter = 0;
  }
}

void DelayedIndicator::FixedUpdate(float /*fixedDeltaTime*/) {
  HandleDelay();
}
