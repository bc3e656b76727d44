#pragma once

#include <cstddef>
#include <vector>

#include "render/InstanceBatches.h"
#include "render/RenderTypes.h"

namespace render {

// Everything the scene pass draws in one frame, in plain data: filled by SceneGatherer from the
// scene, drawn by SceneRenderer. Clear keeps the memory for the next frame.
struct DrawList {
  InstanceBatches meshes;
  std::vector<QuadInstance> shadows;     // blob shadows, flat on the ground
  std::vector<QuadInstance> billboards;  // sprites and particles, blended
  std::vector<LineVertex> lines;         // line ribbons as a triangle list

  void Clear() {
    meshes.Clear();
    shadows.clear();
    billboards.clear();
    lines.clear();
  }
};

}  // namespace render
