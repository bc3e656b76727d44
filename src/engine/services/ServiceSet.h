#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/Services.h"

namespace engine {

class AssetDatabase;
class FailingSaveStore;
class Input;
class JsonLinesAnalytics;
class MemorySaveStore;
class RecordingAnalytics;
class RecordingAudio;
class SaveStore;
class ScriptedAds;
class SqliteSaveStore;
class TeeAnalytics;

// Who runs the scene; each kind has its own set of services.
enum class RunKind {
  // The desktop game: the SQLite save, the analytics log beside it, ads that wait for the player (or
  // play out at once, see ServiceSetup::adsAtOnce), input; the scene loader. Sound and haptics come
  // from the window (SetAudio, SetHaptics).
  Window,
  // keeper-sim and the tests that play the shipped game like it: the SQLite save, the analytics log
  // beside it and a recording of the same calls, every ad paid at once, input; the scene loader.
  Headless,
  // The scene checks and the test fixtures: a save in memory that can be told to fail (or the SQLite
  // save at ServiceSetup::savePath), a recording analytics, no ads, input or sound; no scene loader
  // unless asked for.
  Test,
};

struct ServiceSetup {
  RunKind kind = RunKind::Test;
  std::filesystem::path savePath{};  // the SQLite save; Window and Headless need one
  bool adsAtOnce = false;            // Window: every ad plays to its end at once (a measured run)
  bool recordSound = false;          // a RecordingAudio as the scene's sound
  bool sceneLoader = false;          // Test: the scene loader too (the other kinds always have it)
};

// The services of one run, built in one place for its kind and owned here. Declare it before the
// scene: the scene's components may still save, log or play a sound while it unloads.
class ServiceSet {
 public:
  ServiceSet(AssetDatabase& assets, const ServiceSetup& setup);
  ~ServiceSet();
  ServiceSet(const ServiceSet&) = delete;
  ServiceSet& operator=(const ServiceSet&) = delete;

  // What the scene is given (it keeps a copy: set audio and haptics before making it).
  const Services& Get() const { return services_; }
  Services& Get() { return services_; }
  void SetAudio(AudioSdk* audio) { services_.audio = audio; }
  void SetHaptics(HapticsSdk* haptics) { services_.haptics = haptics; }
  // The scene whose game time stamps the analytics log's lines (0 until there is one).
  void SetClock(const Scene* scene) { clock_ = scene; }

  SaveStore& Store() { return *services_.saveStore; }
  SqliteSaveStore* Sqlite() { return sqlite_.get(); }         // null with the save in memory
  FailingSaveStore* Failing() { return failing_.get(); }      // Test in memory: inject failures here
  MemorySaveStore* SavedData() { return memory_.get(); }      // and what its committed saves hold
  RecordingAnalytics* Recorder() { return recorder_.get(); }  // Headless and Test
  ScriptedAds* Ads() { return ads_.get(); }                   // Window and Headless
  Input* GetInput() { return input_.get(); }                  // Window and Headless
  RecordingAudio* RecordedSound() { return recordedSound_.get(); }
  Application& App() { return application_; }

 private:
  const Scene* clock_ = nullptr;
  std::unique_ptr<SqliteSaveStore> sqlite_;
  std::unique_ptr<MemorySaveStore> memory_;
  std::unique_ptr<FailingSaveStore> failing_;
  std::unique_ptr<JsonLinesAnalytics> analyticsFile_;
  std::unique_ptr<RecordingAnalytics> recorder_;
  std::unique_ptr<TeeAnalytics> tee_;
  std::unique_ptr<ScriptedAds> ads_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<RecordingAudio> recordedSound_;
  Application application_;
  Services services_;
};

}  // namespace engine
