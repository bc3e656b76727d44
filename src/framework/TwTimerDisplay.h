#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "engine/ui/TextLabel.h"
#include "framework/TwTimer.h"

namespace Tidewell {

// Writes a timer's remaining time into a text label, at most once per `updateTime` seconds (checked
// each fixed step): "1m 15s", "45s", "2m " (whole minutes keep their trailing space), "" at 0.
class TwTimerDisplay : public engine::Component {
 public:
  static void Describe(engine::Describer<TwTimerDisplay>& d);

  // --- settings ---
  engine::Ref<TwTimer> timer;
  engine::Ref<engine::TextLabel> txtCounter;
  float updateTime = 0;  // seconds of game time between two refreshes

  // The text for `remaining` seconds, into `out` (cleared first):
  //   at least 60 s: whole minutes (rounded down) and "m ";
  //   unless a whole number of minutes: the seconds left (remaining mod 60, rounded to the nearest
  //   integer, ties to even) and "s". Seconds that round up to 60 count as one more whole minute
  //   (119.6 s reads "2m ", not "1m 60s").
  static void BuildText(double remaining, std::string& out);

  void FixedUpdate(float fixedDeltaTime) override;

 private:
  int64_t lastUpdate = 0;  // game time of the last refresh, in engine::Time ticks
  std::string _text;       // reused between refreshes
};

}  // namespace Tidewell
