#include "framework/TwTimer.h"

#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "framework/TwTrash.h"

namespace Tidewell {

void TwTimer::Describe(engine::Describer<TwTimer>& d) {
  d.Field("time", &TwTimer::time)
      .Field("destroyOnFinish", &TwTimer::destroyOnFinish)
      .Field("OnResetResponse", &TwTimer::OnResetResponse)
      .Field("OnEndResponse", &TwTimer::OnEndResponse)
      .Operation("ResetTimer", &TwTimer::ResetTimer)
      .Operation("ResetWithTime", &TwTimer::ResetWithTime)
      .Operation("ForceEnd", &TwTimer::ForceEnd);
}

void TwTimer::ResetTimer() {
  ResetWithTime(time);
}

void TwTimer::ResetWithTime(float t) {
  remainingTime = engine::Time::ToTicks(t);
  OnTimerReset.Raise();
  OnResetResponse.Invoke();
}

void TwTimer::ForceEnd() {
  End();
}

float TwTimer::RemainingTime() const {
  return static_cast<float>(engine::Time::ToSeconds(remainingTime));
}

void TwTimer::FixedUpdate(float fixedDeltaTime) {
  if (remainingTime <= 0) return;
  remainingTime -= engine::Time::ToTicks(fixedDeltaTime);
  // The guard above makes this fire once per countdown, on the step that crosses zero.
  if (remainingTime <= 0) End();
}

void TwTimer::End() {
  remainingTime = 0;
  OnTimerEnd.Raise();
  OnEndResponse.Invoke();
  if (destroyOnFinish) TwTrash::Dispose(Object());
}

}  // namespace Tidewell
