/*
 * Registers the spring's settings and keeps its distance range ordered and non-negative.
 */
#include "engine/physics/SpringJoint.h"

#include <algorithm>

#include "engine/data/Registry.h"

namespace engine {

void SpringJoint::Describe(Describer<SpringJoint>& d) {
  d.Field("spring", &SpringJoint::spring_)
      .Field("damper", &SpringJoint::damper_)
      .Field("minDistance", &SpringJoint::minDistance_)
      .Field("maxDistance", &SpringJoint::maxDistance_);
}

void SpringJoint::SetDistances(float minDistance, float maxDistance) {
  // The lower bound is settled first because the upper one is clamped against it: (3, 1) becomes
  // (3, 3).
  minDistance_ = std::max(minDistance, 0.0f);
  maxDistance_ = std::max(maxDistance, minDistance_);
}

}  // namespace engine
