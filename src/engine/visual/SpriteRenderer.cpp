/*
 * Binds the picture id, tint, size and billboard switch to field names, so that data can set them.
 */
#include "engine/visual/SpriteRenderer.h"

#include "engine/data/Registry.h"

namespace engine {

void SpriteRenderer::Describe(Describer<SpriteRenderer>& d) {
  d.Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("size", &SpriteRenderer::size)
      .Field("billboard", &SpriteRenderer::billboard);
}

}  // namespace engine
