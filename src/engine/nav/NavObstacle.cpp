#include "engine/nav/NavObstacle.h"

#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "engine/nav/NavMeshSystem.h"

namespace engine {

void NavObstacle::Describe(Describer<NavObstacle>& d) {
  d.Field("size", &NavObstacle::size_).Field("center", &NavObstacle::center_);
}

// Makes sure the scene has its navigation, so that a loaded level bakes its mesh.
void NavObstacle::Awake() {
  GetScene().GetSystem<NavMeshSystem>();
}

void NavObstacle::OnEnable() {
  GetScene().GetSystem<NavMeshSystem>().MarkerChanged();
}

void NavObstacle::OnDisable() {
  GetScene().GetSystem<NavMeshSystem>().MarkerChanged();
}

}  // namespace engine
