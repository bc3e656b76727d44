#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bot/RunObserver.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Diagnostics.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AudioSdk.h"
#include "engine/services/SqliteSaveStore.h"
#include "sim/Session.h"

namespace bot::test {

// One sitting at the game as keeper-sim plays it: the shipped assets, a save and an analytics log in
// `folder`, the bot at the controls and an observer watching; the sound recorded as cues. A save
// written into Store() before Load() is the game the player comes back to.
class Sitting {
 public:
  static constexpr double kStep = 0.02;

  Sitting(const std::filesystem::path& folder, uint64_t seed)
      : session_({.assetsFolder = std::filesystem::path(KEEPER_SOURCE_DIR) / "assets",
                  .savePath = folder / "save.db",
                  .seed = seed,
                  .recordSound = true}) {
    session_.OpenScene();
  }

  ::testing::AssertionResult Load() {
    engine::Diagnostics d;
    if (!session_.Load("MainScene", d)) return ::testing::AssertionFailure() << d.Format();
    session_.StartBot();
    return ::testing::AssertionSuccess();
  }

  // Plays up to `seconds` of game time; stops early, a second after it, once `done` holds.
  template <class Done>
  void Play(double seconds, Done done) {
    const auto steps = static_cast<int64_t>(seconds / kStep);
    int64_t after = -1;
    for (int64_t i = 0; i < steps && after != 0; ++i) {
      session_.Frame();
      if (after > 0) --after;
      if (after < 0 && done(session_.Observer())) after = static_cast<int64_t>(1.0 / kStep);
    }
  }
  void Play(double seconds) {
    Play(seconds, [](const RunObserver&) { return false; });
  }
  // The scene runs on with nobody at the controls (the observer still watches).
  void Wait(double seconds) {
    for (int64_t i = 0, steps = static_cast<int64_t>(seconds / kStep); i < steps; ++i) session_.Frame(false);
  }
  // The player leaves: the game saves as it does on quitting.
  void Quit() { session_.Quit(); }

  const RunObserver& Observer() const { return session_.Observer(); }
  engine::Scene& Scene() { return session_.Scene(); }
  engine::SqliteSaveStore& Store() { return session_.Store(); }
  engine::AssetDatabase& Assets() { return session_.Assets(); }
  const engine::RecordingAnalytics& Analytics() { return *session_.Services().Recorder(); }
  const engine::RecordingAudio& Audio() { return *session_.Services().RecordedSound(); }

 private:
  sim::Session session_;
};

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace bot::test
