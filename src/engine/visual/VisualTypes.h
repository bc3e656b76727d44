#pragma once

#include <cstdint>

namespace engine {

// The shapes a MeshRenderer draws, each a unit shape scaled by the object's transform: a 1 x 1 x 1 box,
// a sphere and a cylinder of diameter 1 and height 1 (the capsule: height 2 with its caps), a 1 x 1
// plane facing up, a cone of base diameter 1 and height 1 pointing up.
enum class PrimitiveShape : int32_t { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4, Cone = 5 };

}  // namespace engine
