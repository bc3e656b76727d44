#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/visual/VisualTypes.h"

namespace engine {

template <class T>
class Describer;

// A primitive shape drawn at its object's transform. Drawn while active and enabled.
class MeshRenderer final : public Component {
 public:
  // --- settings ---
  PrimitiveShape shape = PrimitiveShape::Box;
  Color color;
  bool castShadows = true;

  static void Describe(Describer<MeshRenderer>& d);

  bool IsVisible() const { return IsActiveAndEnabled(); }
};

}  // namespace engine
