#include "framework/TwTimerDisplay.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/data/Registry.h"

namespace Tidewell {

void TwTimerDisplay::Describe(engine::Describer<TwTimerDisplay>& d) {
  d.Field("timer", &TwTimerDisplay::timer, engine::Requirement::Required)
      .Field("txtCounter", &TwTimerDisplay::txtCounter, engine::Requirement::Required)
      .Field("updateTime", &TwTimerDisplay::updateTime);
}

void TwTimerDisplay::BuildText(double remaining, std::string& out) {
  out.clear();
  long long minutes = remaining >= 60 ? static_cast<long long>(std::floor(remaining / 60)) : 0;
  bool showMinutes = remaining >= 60;
  const double rest = std::fmod(remaining, 60.0);
  // Tested before rounding, so only an exact minute drops the seconds: 60.25 gives "1m 0s".
  bool showSeconds = rest != 0;
  // nearbyint rounds in the current mode, ties to even by default.
  long long seconds = showSeconds ? static_cast<long long>(std::nearbyint(rest)) : 0;
  if (seconds >= 60) {
    ++minutes;
    // Needed below one minute: 59.7 starts with 0 minutes hidden, rounds to 60 and must read "1m
    // ".
    showMinutes = true;
    showSeconds = false;
  }
  if (showMinutes) {
    out += std::to_string(minutes);
    out += "m ";
  }
  if (showSeconds) {
    out += std::to_string(seconds);
    out += 's';
  }
}

void TwTimerDisplay::FixedUpdate(float /*fixedDeltaTime*/) {
  const int64_t now = GetTime().NowTicks();
  if (now - lastUpdate < engine::Time::ToTicks(updateTime)) return;
  // Stamped before the null checks, so a missing timer or label also waits a full interval. An
  // updateTime of 0 refreshes on every step.
  lastUpdate = now;
  const TwTimer* source = timer.Get();
  engine::TextLabel* label = txtCounter.Get();
  if (!source || !label) return;
  BuildText(source->RemainingTime(), _text);
  if (label->Text() != _text) label->SetText(_text);
}

}  // namespace Tidewell
