#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class VirtualCamera;
}

// The opening zoom: every frame the camera's framing distance is startDistance -> endDistance, linear
// in game time since the game started over `duration` seconds; the frame after it has reached the end
// it switches its own object off.
class CameraDistance : public engine::Component {
 public:
  static void Describe(engine::Describer<CameraDistance>& d);

  // --- settings ---
  engine::Ref<engine::VirtualCamera> camera;
  float startDistance = 0;  // world units
  float endDistance = 0;    // world units
  float duration = 0;       // seconds of game time

  void Start() override;
  void Update(float deltaTime) override;

 private:
  engine::Ref<engine::VirtualCamera> _body;  // the framing camera found at start; none: no distance is set
};
