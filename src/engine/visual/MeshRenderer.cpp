/*
 * Lists a mesh renderer's shape, colour and shadow flag by name for the type registry.
 */
#include "engine/visual/MeshRenderer.h"

#include "engine/data/Registry.h"

namespace engine {

void MeshRenderer::Describe(Describer<MeshRenderer>& d) {
  d.Field("shape", &MeshRenderer::shape)
      .Field("color", &MeshRenderer::color)
      .Field("castShadows", &MeshRenderer::castShadows);
}

}  // namespace engine
