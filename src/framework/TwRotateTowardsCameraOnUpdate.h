#pragma once

#include "engine/camera/MainCamera.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace Tidewell {

// A billboard that looks along its camera's forward direction every frame.
class TwRotateTowardsCameraOnUpdate : public engine::Component {
 public:
  static void Describe(engine::Describer<TwRotateTowardsCameraOnUpdate>& d);

  // --- settings ---
  engine::Ref<engine::SceneObject> _transformCam;  // empty: the scene's main camera

  void Update(float deltaTime) override;

 private:
  engine::SceneObject* Camera();

  engine::Ref<engine::MainCamera> _mainCamera;  // found once and kept: the lookup walks the scene
};

}  // namespace Tidewell
