/*
 * Picks a shape for a sprite id by searching its lower-cased text for word fragments anywhere; the
 * first group that matches decides, and an id matching none becomes a quad.
 */
#include "render/SpriteArt.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace render {

namespace {

bool Mentions(const std::string& lowered, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view w) { return lowered.find(w) != std::string::npos; });
}

}  // namespace

QuadShape SpriteArt::ShapeOf(std::string_view artId) {
  std::string lowered(artId);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Must precede the ring test: "ropes/bg_green" also contains "rope" and would become a ring.
  if (Mentions(lowered, {"bg_"})) return QuadShape::Disc;  // a badge's backdrop ("ropes/bg_green")
  if (Mentions(lowered, {"circle", "ring", "range", "rope", "chain"})) return QuadShape::Ring;
  if (Mentions(lowered, {"disc", "disk", "dot", "round", "coin", "blob"})) return QuadShape::Disc;
  return QuadShape::Quad;
}

}  // namespace render
