#include "framework/RotateTowardsCamera3D.h"

#include <cmath>

#include "engine/data/Registry.h"

void RotateTowardsCamera3D::Describe(engine::Describer<RotateTowardsCamera3D>& d) {
  d.Field("_transformCam", &RotateTowardsCamera3D::_transformCam)
      .Field("offset", &RotateTowardsCamera3D::offset);
}

engine::SceneObject* RotateTowardsCamera3D::Camera() {
  return engine::MainCamera::ChosenOrMain(_transformCam, _mainCamera, GetScene());
}

void RotateTowardsCamera3D::FixedUpdate(float /*fixedDeltaTime*/) {
  engine::SceneObject* camera = Camera();
  if (!camera) return;
  const engine::Vec3 toCamera = camera->GetTransform().Position() - GetTransform().Position();
  // Heading of the look direction: the angle about +y that turns +z towards it (0 when straight up).
  const float heading = glm::degrees(std::atan2(toCamera.x, toCamera.z));
  // A camera straight along +x gives a heading of 90, so an offset of 180 makes 270.
  GetTransform().SetRotation(engine::EulerDegrees({0, heading + offset, 0}));
}
