#pragma once

#include "engine/physics/Joint.h"

namespace engine {

// Keeps the two anchors together and lets the bodies turn about them (a rope tie, a ragdoll
// shoulder). With limits below 180 degrees the connected body may swing at most `swingLimit` away
// from the joint's `axis` (local to its own object) and twist at most `twistLimit` about it.
class BallJoint final : public Joint {
 public:
  static void Describe(Describer<BallJoint>& d);

  Vec3 Axis() const { return axis_; }
  void SetAxis(const Vec3& axis);
  float SwingLimit() const { return swingLimit_; }  // degrees, 0..180
  float TwistLimit() const { return twistLimit_; }  // degrees, 0..180
  void SetLimits(float swingDegrees, float twistDegrees);
  bool HasLimits() const { return swingLimit_ < 180 || twistLimit_ < 180; }

 private:
  Vec3 axis_{1, 0, 0};
  float swingLimit_ = 180;
  float twistLimit_ = 180;
};

}  // namespace engine
