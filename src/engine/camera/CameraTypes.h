#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class SceneObject;
template <class T>
class Describer;

// Where a camera is and how it sees: world position, world rotation (looking along its +z axis) and
// the vertical field of view in degrees.
struct CameraPose {
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  float fieldOfView = 60;
};

// One member of a camera target group: an object to keep in frame, its weight in the group's centre
// (0 leaves it out) and the radius around it that must stay in frame, in world units.
struct CameraTargetMember {
  Ref<SceneObject> target;
  float weight = 1;
  float radius = 1;

  static void Describe(Describer<CameraTargetMember>& d);
};

}  // namespace engine
