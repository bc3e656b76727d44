// The shipped level 1 played by the bot from a fresh save, as keeper-sim plays it: for each seed the
// missions run past the end of the list (the tutorial's played, not jumped over), the portal is built,
// the keeper stands on the way out and the scene reloads into the next level well inside 30 minutes of
// game time, with no error and no long stall; the save then names the next level and the analytics log
// has the level's end; on the way a milestone hires a worker who delivers. The saved game, loaded
// again, plays on for five minutes without an error.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bot/RunObserver.h"
#include "bot/Sitting.h"
#include "core/CatalogueTypes.h"
#include "core/LevelManager.h"
#include "engine/data/Diagnostics.h"
#include "progression/MissionType.h"
#include "support/TempDir.h"

namespace bot::test {
namespace {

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
      std::printf(
          "[ seed %llu ] missions %lld completed, %lld jumped; sold %lld; portal %.0f s, next level %.0f s, "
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
        EXPECT_FALSE(levelIndex == 0 && mission < tutorial)
            << "tutorial mission " << mission << " was jumped over";
      }
      EXPECT_EQ(c.coinsSpawned, c.coinsRequested);
      // The second half of the level has its ant worker at least, hired by a milestone, and it works.
      EXPECT_GE(c.workersHired, 1);
      EXPECT_GT(c.workerDeliveries, 0);
      EXPECT_LE(c.workerDeliveries, c.placedInGardens);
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
