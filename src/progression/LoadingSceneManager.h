#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace Tidewell {
class TwSlider;
}

// The loading scene's only logic: it waits _loadingTime seconds while its bar fills, then loads the
// game scene. Its object survives the load (moved to the root when it is not there); keep the
// bar on another object so that it goes with the loading scene.
class LoadingSceneManager : public engine::Component {
 public:
  static void Describe(engine::Describer<LoadingSceneManager>& d);

  // --- settings ---
  float _loadingTime = 4;                   // seconds of game time before the game scene loads
  std::string _sceneToLoad = "MainScene";   // the scene loaded then
  engine::Ref<Tidewell::TwSlider> _slider;  // the loading bar; optional

  // Loads the scene named _sceneToLoad (at the end of the frame when called inside one).
  void LoadMainScene();

  void Awake() override;
  void Start() override;
};
