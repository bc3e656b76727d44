#pragma once

#include <string>

#include "engine/core/Math.h"

// The look a rope or a tie decoration takes from the rope catalogue. The catalogue names materials;
// our primitive renderers draw a colour, so a material travels as its name (kept for renderers that
// know materials) with the rope's colour (what MeshRenderer and LineRenderer draw today).
struct RopeMaterial {
  std::string name;
  engine::Color color;
};
