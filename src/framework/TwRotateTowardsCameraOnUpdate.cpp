#include "framework/TwRotateTowardsCameraOnUpdate.h"

#include "engine/core/Math.h"
#include "engine/data/Registry.h"

namespace Tidewell {

void TwRotateTowardsCameraOnUpdate::Describe(engine::Describer<TwRotateTowardsCameraOnUpdate>& d) {
  d.Field("_transformCam", &TwRotateTowardsCameraOnUpdate::_transformCam);
}

engine::SceneObject* TwRotateTowardsCameraOnUpdate::Camera() {
  return engine::MainCamera::ChosenOrMain(_transformCam, _mainCamera, GetScene());
}

void TwRotateTowardsCameraOnUpdate::Update(float /*deltaTime*/) {
  if (engine::SceneObject* camera = Camera()) {
    GetTransform().SetRotation(engine::LookRotation(camera->GetTransform().Forward()));
  }
}

}  // namespace Tidewell
