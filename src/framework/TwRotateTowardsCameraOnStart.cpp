/*
 * Copies the main camera's viewing direction into the object's rotation once at start; without a
 * camera the rotation stays.
 */
#include "framework/TwRotateTowardsCameraOnStart.h"

#include "engine/camera/MainCamera.h"
#include "framework/TwMotion.h"

namespace Tidewell {

void TwRotateTowardsCameraOnStart::Start() {
  if (const engine::MainCamera* camera = engine::MainCamera::Find(GetScene())) {
    GetTransform().SetRotation(TwMotion::LookRotation(camera->GetTransform().Forward()));
  }
}

}  // namespace Tidewell
