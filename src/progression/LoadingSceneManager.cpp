/*
 * Runs a loading bar for a set time and then loads the next scene, reporting on stderr when the
 * load is refused.
 */
#include "progression/LoadingSceneManager.h"

#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "framework/TwSlider.h"

void LoadingSceneManager::Describe(engine::Describer<LoadingSceneManager>& d) {
  d.Field("_loadingTime", &LoadingSceneManager::_loadingTime)
      .Field("_sceneToLoad", &LoadingSceneManager::_sceneToLoad)
      .Field("_slider", &LoadingSceneManager::_slider, engine::Requirement::Required)
      .Operation("LoadMainScene", &LoadingSceneManager::LoadMainScene);
}

void LoadingSceneManager::Awake() {
  GetScene().KeepAcrossLoads(Object());
}

void LoadingSceneManager::Start() {
  Invoke(&LoadingSceneManager::LoadMainScene, _loadingTime);
  if (Tidewell::TwSlider* slider = _slider.Get()) {
    // The bar works with the same _loadingTime as the timer above: with the default of 4 it is set
    // up with 4 and 0, then sent to 4.
    slider->Init(_loadingTime, 0);
    slider->UpdateValue(_loadingTime);
  }
}

void LoadingSceneManager::LoadMainScene() {
  if (!GetScene().LoadScene(_sceneToLoad)) {
    std::fputs(("LoadingSceneManager on '" + Object().Name() + "': the scene '" + _sceneToLoad +
                "' could not be loaded\n")
                   .c_str(),
               stderr);
  }
}
