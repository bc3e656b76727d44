#include "framework/TwRotateTowardsCameraOnStart.h"

#include "engine/camera/MainCamera.h"
#include "engine/core/Math.h"

namespace Tidewell {

void TwRotateTowardsCameraOnStart::Start() {
  if (const engine::MainCamera* camera = engine::MainCamera::Find(GetScene())) {
    GetTransform().SetRotation(engine::LookRotation(camera->GetTransform().Forward()));
  }
}

}  // namespace Tidewell
