#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace Tidewell {

// Small vector, rotation and timing helpers shared by the movers and widgets.
class TwMotion {
 public:
  // Turns `from` towards `to` by at most `maxDegrees` (0 keeps `from`); `to` itself once it is closer.
  static engine::Quat RotateTowards(const engine::Quat& from, const engine::Quat& to, float maxDegrees);
  // Moves `from` towards `to` by at most `maxDistance` world units; `to` itself once it is closer.
  static engine::Vec3 MoveTowards(const engine::Vec3& from, const engine::Vec3& to, float maxDistance);
  // `elapsed` / `duration` clamped to [0, 1]; 1 when the duration is not positive (nothing to wait
  // for), so a zero duration never yields NaN.
  static float Progress(double elapsed, double duration);
  // Seconds of game time between two tick counts (engine::Time ticks).
  static double SecondsBetween(int64_t fromTicks, int64_t toTicks);
};

}  // namespace Tidewell
