/*
 * Converts between the camera component and a CameraPose, and finds the camera to use in a scene.
 * Position and rotation live in the object's transform; only the field of view is stored here.
 */
#include "engine/camera/MainCamera.h"

#include "engine/core/Scene.h"
#include "engine/data/Registry.h"

namespace engine {

void MainCamera::Describe(Describer<MainCamera>& d) {
  d.Field("fieldOfView", &MainCamera::fieldOfView)
      .Field("nearClip", &MainCamera::nearClip)
      .Field("farClip", &MainCamera::farClip);
}

CameraPose MainCamera::Pose() const {
  CameraPose pose;
  pose.position = GetTransform().Position();
  pose.rotation = GetTransform().Rotation();
  pose.fieldOfView = fieldOfView;
  return pose;
}

void MainCamera::SetPose(const CameraPose& pose) {
  GetTransform().SetPositionAndRotation(pose.position, pose.rotation);
  fieldOfView = pose.fieldOfView;
}

MainCamera* MainCamera::Find(const Scene& scene) {
  for (MainCamera* camera : scene.FindComponents<MainCamera>()) {
    // Disabled cameras are passed over, so a later enabled one can be chosen.
    if (camera->IsActiveAndEnabled()) return camera;
  }
  return nullptr;
}

SceneObject* MainCamera::ChosenOrMain(const Ref<SceneObject>& chosen, Ref<MainCamera>& cache,
                                      const Scene& scene) {
  if (SceneObject* object = chosen.Get()) return object;
  MainCamera* found = cache.Get();
  // Only a missing camera triggers the scene walk; while none is found, every call walks again.
  if (!found) {
    found = Find(scene);
    cache.Reset(found);
  }
  return found ? &found->Object() : nullptr;
}

}  // namespace engine
