#pragma once

#include <string_view>

#include "render/RenderTypes.h"

namespace render {

// Stand-in art for the sprite ids that have no picture: each id is drawn as a plain shape in the
// sprite's tint. Ids naming something round ("circle", "ring", "range": outlines of an area; "rope",
// "chain": a coiled rope) draw a ring; "disc", "dot", "round", "coin", "blob" and badge backdrops
// ("bg_") a filled disc; everything else a quad. Matching ignores letter case. Creatures and
// accessories have pictures of their own (IconAtlas).
class SpriteArt {
 public:
  static QuadShape ShapeOf(std::string_view artId);
};

}  // namespace render
