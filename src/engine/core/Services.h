#pragma once

#include <functional>
#include <string>

namespace engine {

class AssetDatabase;
class SaveStore;
class AnalyticsSdk;
class AdsSdk;
class HapticsSdk;
class AudioSdk;
class Input;
class Scene;

// Application-level facts and requests.
struct Application {
  std::string version = KEEPER_VERSION;
  bool quitRequested = false;
};

// What the scene and its components reach outside themselves. Owned by the caller (the app's main or
// a test fixture) and outliving every scene. Null members are services this run does not have.
struct Services {
  AssetDatabase* assets = nullptr;
  SaveStore* saveStore = nullptr;
  AnalyticsSdk* analytics = nullptr;
  AdsSdk* ads = nullptr;          // interstitials and rewarded videos; null: no ads are shown
  HapticsSdk* haptics = nullptr;  // haptic pulses; null: none are felt
  AudioSdk* audio = nullptr;      // sound cues and music; null: silence
  Input* input = nullptr;         // keys, pointer, touches; null headless unless a test or the bot feeds one
  Application* application = nullptr;
  // Builds the scene of this name into `scene` (the data layer provides it); false on failure.
  std::function<bool(Scene& scene, const std::string& name)> sceneLoader;
};

}  // namespace engine
