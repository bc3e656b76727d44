#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "bot/Autoplayer.h"
#include "bot/RunObserver.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Diagnostics.h"
#include "engine/input/Input.h"
#include "engine/services/ServiceSet.h"

namespace sim {

struct SessionSetup {
  std::filesystem::path assetsFolder{};
  std::filesystem::path savePath{};  // the SQLite save; the analytics log goes beside it
  uint64_t seed = 1;
  bool recordSound = false;  // the scene's sound recorded as cues (else silence, or SetAudio's)
};

// The clock readings of one frame: its start, the bot done, the scene's step done, the observer done.
struct FrameTimes {
  std::chrono::steady_clock::time_point start, bot, scene, end;
};

// The shipped game headless, as keeper-sim plays it: the game's types, the assets, the services of a
// headless run, the scene, an observer watching it and, once started, the bot at the controls.
// Built in stages so that a run can stop with a clear message between them: the constructor (assets
// and services), OpenScene (the scene and its observer), Load, StartBot. Members are declared so that
// the scene goes first; the destructor unloads it while everything it uses still exists.
class Session {
 public:
  explicit Session(const SessionSetup& setup);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The scene, with the services as they are now (set the audio before).
  void OpenScene();
  // Loads the scene of this name (false, with the faults in `faults`, when it has any).
  bool Load(const std::string& name, engine::Diagnostics& faults);
  void StartBot(const bot::BotOptions& options = {});

  // One frame: the inputs cleared, the bot's frame (when there is a bot and `withBot`), then
  // afterBot(), one fixed step, the observer's look. `times`, when given, gets the clock readings.
  template <class AfterBot>
  void Frame(bool withBot, AfterBot afterBot, FrameTimes* times) {
    using Clock = std::chrono::steady_clock;
    if (times) times->start = Clock::now();
    services_.GetInput()->BeginFrame();
    if (withBot && player_) {
      player_->Frame();
      afterBot();
    }
    if (times) times->bot = Clock::now();
    scene_->AdvanceFixedSteps(1);
    if (times) times->scene = Clock::now();
    observer_->AfterFrame();
    if (times) times->end = Clock::now();
  }
  void Frame(bool withBot = true) {
    Frame(
        withBot, [] {}, nullptr);
  }
  // The player leaves: the game saves as it does on quitting, and the observer closes its records.
  void Quit();

  engine::AssetDatabase& Assets() { return assets_; }
  engine::ServiceSet& Services() { return services_; }
  engine::SqliteSaveStore& Store() { return *services_.Sqlite(); }
  engine::Scene& Scene() { return *scene_; }
  bot::RunObserver& Observer() { return *observer_; }
  const bot::RunObserver& Observer() const { return *observer_; }
  bot::Autoplayer* Player() { return player_.get(); }

 private:
  uint64_t seed_;
  engine::AssetDatabase assets_;
  engine::ServiceSet services_;
  std::unique_ptr<engine::Scene> scene_;
  std::unique_ptr<bot::RunObserver> observer_;
  std::unique_ptr<bot::Autoplayer> player_;
};

}  // namespace sim
