#pragma once

#include "engine/physics/Joint.h"

namespace engine {

// Welds the two bodies together in the relative pose they have when the joint is built.
class FixedJoint final : public Joint {
 public:
  static void Describe(Describer<FixedJoint>& d);
};

}  // namespace engine
