#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

template <class T>
class Describer;

// A flat picture drawn at its object's transform, or facing the camera when `billboard`. Drawn while
// active and enabled and while `sprite` names a picture.
class SpriteRenderer final : public Component {
 public:
  // --- settings ---
  std::string sprite;  // art id ("" draws nothing)
  Color color;         // tint; its alpha is the sprite's opacity
  Vec2 size{1, 1};     // world units before the object's scale
  bool billboard = false;

  static void Describe(Describer<SpriteRenderer>& d);

  bool IsVisible() const { return IsActiveAndEnabled() && !sprite.empty(); }
};

}  // namespace engine
