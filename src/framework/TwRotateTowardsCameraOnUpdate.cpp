#include "framework/TwRotateTowardsCameraOnUpdate.h"

#include "engine/data/Registry.h"
#include "framework/TwMotion.h"

namespace Tidewell {

void TwRotateTowardsCameraOnUpdate::Describe(engine::Describer<TwRotateTowardsCameraOnUpdate>& d) {
  d.Field("_transformCam", &TwRotateTowardsCameraOnUpdate::_transformCam);
}

engine::SceneObject* TwRotateTowardsCameraOnUpdate::Camera() {
  if (engine::SceneObject* camera = _transformCam.Get()) return camera;
  engine::MainCamera* found = _mainCamera.Get();
  if (!found) {
    found = engine::MainCamera::Find(GetScene());
    _mainCamera.Reset(found);
  }
  return found ? &found->Object() : nullptr;
}

void TwRotateTowardsCameraOnUpdate::Update(float /*deltaTime*/) {
  if (engine::SceneObject* camera = Camera()) {
    GetTransform().SetRotation(TwMotion::LookRotation(camera->GetTransform().Forward()));
  }
}

}  // namespace Tidewell
