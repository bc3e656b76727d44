/*
 * Binds PointTarget's three fields to the registry under string names matching the members.
 */
#include "presentation/PointType.h"

#include "engine/data/Registry.h"

void PointTarget::Describe(engine::Describer<PointTarget>& d) {
  d.Field("Target", &PointTarget::Target)
      .Field("MinDistanceToTarget", &PointTarget::MinDistanceToTarget)
      .Field("EnableOnPoint", &PointTarget::EnableOnPoint);
}
