#include "framework/TwMotion.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"

namespace Tidewell {

engine::Quat TwMotion::RotateTowards(const engine::Quat& from, const engine::Quat& to, float maxDegrees) {
  if (maxDegrees <= 0) return from;
  // The absolute value treats q and -q as the same rotation; the min keeps rounding from pushing
  // acos outside its domain.
  const float cosHalf = std::min(1.0f, std::abs(glm::dot(from, to)));
  const float angle = glm::degrees(2.0f * std::acos(cosHalf));
  if (angle <= maxDegrees) return to;
  return glm::slerp(from, to, maxDegrees / angle);
}

engine::Vec3 TwMotion::MoveTowards(const engine::Vec3& from, const engine::Vec3& to, float maxDistance) {
  const engine::Vec3 delta = to - from;
  const float distance = glm::length(delta);
  if (distance <= maxDistance || distance == 0.0f) return to;
  return from + delta * (maxDistance / distance);
}

float TwMotion::Progress(double elapsed, double duration) {
  // The negated test also catches a NaN duration.
  if (!(duration > 0)) return 1.0f;
  return static_cast<float>(std::clamp(elapsed / duration, 0.0, 1.0));
}

double TwMotion::SecondsBetween(int64_t fromTicks, int64_t toTicks) {
  return engine::Time::ToSeconds(toTicks - fromTicks);
}

}  // namespace Tidewell
