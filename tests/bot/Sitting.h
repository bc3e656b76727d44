#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "bot/Autoplayer.h"
#include "bot/RunObserver.h"
#include "core/GameTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Diagnostics.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/services/AdsSdk.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AudioSdk.h"
#include "engine/services/SqliteSaveStore.h"

namespace bot::test {

// One sitting at the game: the shipped assets, a save and an analytics log in `folder`, the bot at the
// controls and an observer watching. A save written into Store() before Load() is the game the player
// comes back to. Members are declared so that the scene goes first.
class Sitting {
 public:
  static constexpr double kStep = 0.02;

  Sitting(const std::filesystem::path& folder, uint64_t seed)
      : assets_(std::filesystem::path(KEEPER_SOURCE_DIR) / "assets", Registry()),
        store_(folder / "save.db"),
        file_(folder / "analytics.jsonl", [this] { return scene_ ? scene_->GetTime().Now() : 0.0; }),
        tee_(file_, recorder_) {
    services_.assets = &assets_;
    services_.saveStore = &store_;
    services_.analytics = &tee_;
    services_.ads = &ads_;
    services_.input = &input_;
    services_.application = &application_;
    services_.audio = &audio_;
    engine::InstallSceneLoader(services_, assets_);
    scene_ = std::make_unique<engine::Scene>(services_, seed);
    observer_ = std::make_unique<RunObserver>(*scene_, recorder_);
  }
  ~Sitting() {
    player_.reset();
    if (scene_) scene_->Unload();
    observer_.reset();
    scene_.reset();
  }
  Sitting(const Sitting&) = delete;
  Sitting& operator=(const Sitting&) = delete;

  ::testing::AssertionResult Load() {
    engine::Diagnostics d;
    if (!engine::LoadSceneByName(*scene_, assets_, "MainScene", d) || !d.Ok())
      return ::testing::AssertionFailure() << d.Format();
    player_ = std::make_unique<Autoplayer>(*scene_);
    return ::testing::AssertionSuccess();
  }

  // Plays up to `seconds` of game time; stops early, a second after it, once `done` holds.
  template <class Done>
  void Play(double seconds, Done done) {
    const auto steps = static_cast<int64_t>(seconds / kStep);
    int64_t after = -1;
    for (int64_t i = 0; i < steps && after != 0; ++i) {
      input_.BeginFrame();
      player_->Frame();
      scene_->AdvanceFixedSteps(1);
      observer_->AfterFrame();
      if (after > 0) --after;
      if (after < 0 && done(*observer_)) after = static_cast<int64_t>(1.0 / kStep);
    }
  }
  void Play(double seconds) {
    Play(seconds, [](const RunObserver&) { return false; });
  }
  // The scene runs on with nobody at the controls (the observer still watches).
  void Wait(double seconds) {
    for (int64_t i = 0, steps = static_cast<int64_t>(seconds / kStep); i < steps; ++i) {
      input_.BeginFrame();
      scene_->AdvanceFixedSteps(1);
      observer_->AfterFrame();
    }
  }
  // The player leaves: the game saves as it does on quitting.
  void Quit() {
    scene_->NotifyApplicationQuit();
    observer_->Finish();
  }

  const RunObserver& Observer() const { return *observer_; }
  engine::Scene& Scene() { return *scene_; }
  engine::SqliteSaveStore& Store() { return store_; }
  engine::AssetDatabase& Assets() { return assets_; }
  const engine::RecordingAnalytics& Analytics() const { return recorder_; }
  const engine::RecordingAudio& Audio() const { return audio_; }

 private:
  static engine::TypeRegistry& Registry() {
    RegisterGameTypes(engine::TypeRegistry::Global());
    return engine::TypeRegistry::Global();
  }

  engine::AssetDatabase assets_;
  engine::SqliteSaveStore store_;
  engine::JsonLinesAnalytics file_;
  engine::RecordingAnalytics recorder_;
  engine::TeeAnalytics tee_;
  engine::ScriptedAds ads_{engine::ScriptedAdsMode::RewardAtOnce};
  engine::Input input_;
  engine::Application application_;
  engine::RecordingAudio audio_;
  engine::Services services_;
  std::unique_ptr<engine::Scene> scene_;
  std::unique_ptr<RunObserver> observer_;
  std::unique_ptr<Autoplayer> player_;
};

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace bot::test
