/*
 * The weld adds no settings, so Describe registers no fields.
 */
#include "engine/physics/FixedJoint.h"

#include "engine/data/Registry.h"

namespace engine {

void FixedJoint::Describe(Describer<FixedJoint>& /*d*/) {}

}  // namespace engine
