#pragma once

#include <cstdint>

#include "engine/core/Callback.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "engine/data/ResponseList.h"

namespace Tidewell {

// A countdown in fixed steps. While time remains, each fixed step takes the step time off; when
// nothing is left it ends: RemainingTime() = 0, OnTimerEnd is raised and, with destroyOnFinish, its
// object goes to the scene's trash bin. A timer at 0 stays there, silent, until it is reset.
class TwTimer : public engine::Component {
 public:
  static void Describe(engine::Describer<TwTimer>& d);

  // --- settings ---
  float time = 0;                // seconds: the countdown length used by ResetTimer
  bool destroyOnFinish = false;  // trash own object when it ends

  engine::Event<> OnTimerReset;
  engine::Event<> OnTimerEnd;
  // The same moments for scene wiring (a hint shown while the timer runs), invoked after the events.
  engine::ResponseList OnResetResponse;
  engine::ResponseList OnEndResponse;

  // Starts over from `time` seconds; raises OnTimerReset.
  void ResetTimer();
  // Starts over from `t` seconds; raises OnTimerReset.
  void ResetWithTime(float t);
  // Ends now, as if the time had run out (OnTimerEnd, then the trash when destroyOnFinish).
  void ForceEnd();
  // Seconds of game time left (0 once ended).
  float RemainingTime() const;

  void FixedUpdate(float fixedDeltaTime) override;

 private:
  void End();

  // In engine::Time ticks, so that a countdown of whole fixed steps ends on its last step.
  int64_t remainingTime = 0;
};

}  // namespace Tidewell
