#include "engine/nav/NavSurface.h"

#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "engine/nav/NavMeshSystem.h"

namespace engine {

void NavSurface::Describe(Describer<NavSurface>& d) {
  d.Field("size", &NavSurface::size_).Field("center", &NavSurface::center_);
}

// Makes sure the scene has its navigation, so that a loaded level bakes its mesh.
void NavSurface::Awake() {
  GetScene().GetSystem<NavMeshSystem>();
}

void NavSurface::OnEnable() {
  GetScene().GetSystem<NavMeshSystem>().MarkerChanged();
}

void NavSurface::OnDisable() {
  GetScene().GetSystem<NavMeshSystem>().MarkerChanged();
}

}  // namespace engine
