#pragma once

#include <cstdint>

#include "engine/camera/CameraTypes.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {

// A candidate shot for the camera brain: while it is active and enabled the brain may make it live
// (the highest priority wins; among equals, the one that became a candidate last).
//
// Its pose: without `follow`, its own transform. With `follow`, it keeps its own rotation and sits
// `cameraDistance` back along its view direction from the followed point (+ `followOffset`). A followed
// object that carries an enabled CameraTargetGroup with counted members stands for the group: the point
// is the group's centre, and the camera backs off further when needed to fit the group's radius in its
// field of view. With `lookAt` (an object or a group, the same way), it turns to face that point.
class VirtualCamera final : public Component {
 public:
  // --- settings ---
  int32_t priority = 10;
  Ref<SceneObject> follow;
  Ref<SceneObject> lookAt;
  Vec3 followOffset{0, 0, 0};  // world units
  float cameraDistance = 10;   // world units
  float fieldOfView = 60;      // vertical, degrees
  float blendInSeconds = -1;   // blend when this camera goes live; negative: the brain's default

  static void Describe(Describer<VirtualCamera>& d);

  CameraPose ComputePose() const;
  // Grows each time it becomes a candidate; 0 while it is none.
  uint64_t ActivationSerial() const { return activationSerial_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class VirtualCameraRegistry;
  uint64_t activationSerial_ = 0;
};

}  // namespace engine
