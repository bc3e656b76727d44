/*
 * Computes where a candidate shot stands and looks, and enters or leaves the scene's registry as
 * it is enabled or disabled. ComputePose starts from its own transform, lets follow replace the
 * position, then lets lookAt replace the rotation.
 */
#include "engine/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/CameraTargetGroup.h"
#include "engine/camera/detail/VirtualCameraRegistry.h"
#include "engine/data/Registry.h"

namespace engine {

namespace {

// The point an object stands for: a group's centre (and its radius), else the object's position.
Vec3 AimPoint(const SceneObject& object, float& radius) {
  radius = 0;
  const CameraTargetGroup* group = object.GetComponent<CameraTargetGroup>();
  // A group with no counted members falls through to the object's own position, with radius 0.
  if (group && group->IsActiveAndEnabled() && group->HasCountedMembers()) {
    const CameraTargetGroup::Bounds b = group->ComputeBounds();
    radius = b.radius;
    return b.center;
  }
  return object.GetTransform().Position();
}

}  // namespace

void VirtualCamera::Describe(Describer<VirtualCamera>& d) {
  d.Field("priority", &VirtualCamera::priority)
      .Field("follow", &VirtualCamera::follow)
      .Field("lookAt", &VirtualCamera::lookAt)
      .Field("followOffset", &VirtualCamera::followOffset)
      .Field("cameraDistance", &VirtualCamera::cameraDistance)
      .Field("fieldOfView", &VirtualCamera::fieldOfView)
      .Field("blendInSeconds", &VirtualCamera::blendInSeconds);
}

void VirtualCamera::OnEnable() {
  GetScene().GetSystem<VirtualCameraRegistry>().Add(*this);
}

void VirtualCamera::OnDisable() {
  // FindSystem can give null, and then there is no list to leave.
  if (auto* registry = GetScene().FindSystem<VirtualCameraRegistry>()) registry->Remove(*this);
}

CameraPose VirtualCamera::ComputePose() const {
  const Transform& own = GetTransform();
  CameraPose pose;
  pose.position = own.Position();
  pose.rotation = own.Rotation();
  pose.fieldOfView = fieldOfView;

  if (const SceneObject* target = follow.Get()) {
    float radius = 0;
    const Vec3 point = AimPoint(*target, radius);
    // The clamp keeps the sine below above zero, so the division is sound.
    const float halfFov = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f;
    // A sphere just touches the edges of the view at radius / sin(half angle). With 60 degrees and
    // radius 8 that is 8 / 0.5 = 16, which overrides a cameraDistance of 10.
    const float distance = std::max(cameraDistance, radius / std::sin(halfFov));
    pose.position = point + followOffset - pose.rotation * Vec3(0, 0, 1) * distance;
  }
  if (const SceneObject* target = lookAt.Get()) {
    float radius = 0;
    // Measured from the position follow has just set, so this step must come second. The group's
    // radius is not used here.
    const Vec3 toTarget = AimPoint(*target, radius) - pose.position;
    // A target at the camera's own position gives no direction, so the rotation stays.
    if (glm::dot(toTarget, toTarget) > 1e-12f) pose.rotation = LookRotation(toTarget);
  }
  return pose;
}

}  // namespace engine
