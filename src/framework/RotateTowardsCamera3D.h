#pragma once

#include "engine/camera/MainCamera.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

// Keeps its object upright and turned, about the vertical axis only, to face its camera plus
// `offset` degrees; updated every fixed step.
class RotateTowardsCamera3D : public engine::Component {
 public:
  static void Describe(engine::Describer<RotateTowardsCamera3D>& d);

  // --- settings ---
  engine::Ref<engine::SceneObject> _transformCam;  // empty: the scene's main camera
  float offset = 0;                                // degrees added to the heading

  void FixedUpdate(float fixedDeltaTime) override;

 private:
  engine::SceneObject* Camera();

  engine::Ref<engine::MainCamera> _mainCamera;  // found once and kept: the lookup walks the scene
};
