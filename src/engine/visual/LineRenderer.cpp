/*
 * Binds a line's settings to field names and gives bounds-checked access to its points.
 */
#include "engine/visual/LineRenderer.h"

#include "engine/data/Registry.h"

namespace engine {

void LineRenderer::Describe(Describer<LineRenderer>& d) {
  d.Field("positions", &LineRenderer::positions)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("width", &LineRenderer::width)
      .Field("color", &LineRenderer::color);
}

void LineRenderer::SetPosition(size_t index, const Vec3& position) {
  if (index < positions.size()) positions[index] = position;
}

Vec3 LineRenderer::GetPosition(size_t index) const {
  return index < positions.size() ? positions[index] : Vec3(0, 0, 0);
}

Vec3 LineRenderer::WorldPosition(size_t index) const {
  // A bad index reads as the local origin, so a local line then returns its object's own position,
  // not the world's origin.
  const Vec3 p = GetPosition(index);
  return useWorldSpace ? p : GetTransform().TransformPoint(p);
}

}  // namespace engine
