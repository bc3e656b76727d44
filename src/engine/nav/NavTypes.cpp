/*
 * Measures planned paths and makes the navigation components known to the type registry.
 */
#include "engine/nav/NavTypes.h"

#include "engine/data/Registry.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavSurface.h"

namespace engine {

float NavPath::Length() const {
  float length = 0;
  // Starting at 1 gives length 0 for no corners or a single one.
  for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
  return length;
}

void RegisterNavTypes(TypeRegistry& r) {
  r.Component<NavSurface>("NavSurface");
  r.Component<NavObstacle>("NavObstacle");
  r.Component<NavAgent>("NavAgent");
}

}  // namespace engine
