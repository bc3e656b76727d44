// The shipped level 1 played by the bot from a fresh save, as keeper-sim plays it: for each seed the
// missions run past the end of the list (the tutorial's played, not jumped over), the portal is built,
// the keeper stands on the way out and the scene reloads into the next level well inside 30 minutes of
// game time, with no error and no long stall; the save then names the next level and the analytics log
// has the level's end. The saved game, loaded again, plays on for five minutes without an error.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "bot/Autoplayer.h"
#include "bot/RunObserver.h"
#include "core/CatalogueTypes.h"
#include "core/GameTypes.h"
#include "core/LevelManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Diagnostics.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/services/AdsSdk.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/SqliteSaveStore.h"
#include "progression/MissionType.h"
#include "support/TempDir.h"

namespace bot::test {
namespace {

constexpr double kStep = 0.02;

// One sitting at the game: the shipped assets, a save and an analytics log in `folder`, the bot at the
// controls and an observer watching. Members are declared so that the scene goes first.
class Sitting {
 public:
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
  // The player leaves: the game saves as it does on quitting.
  void Quit() {
    scene_->NotifyApplicationQuit();
    observer_->Finish();
  }

  const RunObserver& Observer() const { return *observer_; }
  engine::SqliteSaveStore& Store() { return store_; }
  engine::AssetDatabase& Assets() { return assets_; }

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
  engine::Services services_;
  std::unique_ptr<engine::Scene> scene_;
  std::unique_ptr<RunObserver> observer_;
  std::unique_ptr<Autoplayer> player_;
};

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tutorial: the missions before the list's first ReachLevel.
int32_t TutorialLength(engine::AssetDatabase& assets) {
  engine::Diagnostics d;
  const auto* missions = assets.Load<LevelMissionsData>("data/levels/Level1Missions.json", d);
  if (!missions) return 0;
  const auto& list = missions->Missions;
  const auto reach = std::find_if(list.begin(), list.end(), [](const Tidewell::MissionData& m) {
    return m.Type == Tidewell::MissionType::ReachLevel;
  });
  return static_cast<int32_t>(reach - list.begin());
}

#ifdef KEEPER_SANITIZED
constexpr uint64_t kLastSeed = 1;
#else
constexpr uint64_t kLastSeed = 3;
#endif

TEST(Level1Scenario, TheBotFinishesTheLevelFromAFreshSaveAndTheSavedGamePlaysOn) {
  for (uint64_t seed = 1; seed <= kLastSeed; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    test_support::TempDir dir("keeper-level1");
    {
      Sitting first(dir.Path(), seed);
      ASSERT_TRUE(first.Load());
      first.Play(30 * 60, [](const RunObserver& o) { return o.Moments().nextLevel >= 0; });
      first.Quit();
      const RunObserver& o = first.Observer();
      const RunCounters& c = o.Counters();
      std::printf("[ seed %llu ] missions %lld completed, %lld jumped; sold %lld; portal %.0f s, next level %.0f s, "
                  "longest stall %.1f s\n",
                  static_cast<unsigned long long>(seed), static_cast<long long>(c.missionsCompleted),
                  static_cast<long long>(c.missionsJumped), static_cast<long long>(c.sold),
                  o.Moments().portalComplete, o.Moments().nextLevel, o.LongestStallSeconds());

      EXPECT_EQ(o.Errors(), std::vector<std::string>{});
      EXPECT_LT(o.LongestStallSeconds(), 60.0);
      ASSERT_GE(o.Moments().nextLevel, 0) << "the next level was not reached in 30 minutes";
      EXPECT_GE(o.Moments().portalComplete, 0);
      ASSERT_EQ(o.LevelsLeft().size(), 1u);
      const LevelRecord& level = o.LevelsLeft().front();
      EXPECT_EQ(level.levelIndex, 0);
      EXPECT_GE(level.missionIndex, level.missionCount) << "the missions did not run past the list's end";
      const int32_t tutorial = TutorialLength(first.Assets());
      EXPECT_GT(tutorial, 0);
      for (const auto& [levelIndex, mission] : o.JumpedMissions()) {
        EXPECT_FALSE(levelIndex == 0 && mission < tutorial) << "tutorial mission " << mission << " was jumped over";
      }
      EXPECT_EQ(c.coinsSpawned, c.coinsRequested);
      EXPECT_EQ(first.Store().LoadOr("levelIndex", int32_t{-1}), 1);
    }
    const std::string log = ReadAll(dir.Path() / "analytics.jsonl");
    EXPECT_NE(log.find("level1:complete"), std::string::npos);
    EXPECT_NE(log.find("LevelReached:2"), std::string::npos);

    Sitting again(dir.Path(), seed);
    ASSERT_TRUE(again.Load());
    again.Play(1);
    ASSERT_NE(LevelManager::Instance(), nullptr);
    EXPECT_EQ(LevelManager::Instance()->CurrentLevelIndex(), 1);
    again.Play(5 * 60 - 1);
    again.Quit();
    EXPECT_EQ(again.Observer().Errors(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace bot::test
