/*
 * Stores a joint's axis and limits, calling Changed() after each set, and describes its fields by
 * name.
 */
#include "engine/physics/BallJoint.h"

#include <algorithm>

#include "engine/data/Registry.h"

namespace engine {

void BallJoint::Describe(Describer<BallJoint>& d) {
  d.Field("axis", &BallJoint::axis_)
      .Field("swingLimit", &BallJoint::swingLimit_)
      .Field("twistLimit", &BallJoint::twistLimit_);
}

void BallJoint::SetAxis(const Vec3& axis) {
  axis_ = axis;
  Changed();
}

void BallJoint::SetLimits(float swingDegrees, float twistDegrees) {
  // An input of 200 becomes 180, which HasLimits() counts as no limit.
  swingLimit_ = std::clamp(swingDegrees, 0.0f, 180.0f);
  twistLimit_ = std::clamp(twistDegrees, 0.0f, 180.0f);
  Changed();
}

}  // namespace engine
