/*
 * Checks how an experience system turns XP into a player level at start and in play, and how it
 * retries a save that fails. The fixture puts an XP table into the game settings, spawns a data
 * manager with them and then the system, and records what both level channels raise in two
 * vectors. Each test calls Init itself, so that a saved XP value or another save store can be put
 * in place first. Time moves only when a test advances the scene, which lets the delays be
 * measured.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/EventChannels.h"
#include "core/GameManager.h"
#include "engine/services/SaveStore.h"
#include "game/support/ForwardingSaveStore.h"
#include "game/support/GameFixture.h"
#include "progression/ExperienceSystem.h"
#include "progression/ProgressionTypes.h"

namespace game::test {
namespace {

// Forwards to another store; the next `count` writes of a key fail, as a busy disk would.
class FlakySaveStore final : public ForwardingSaveStore {
 public:
  using ForwardingSaveStore::ForwardingSaveStore;

  void FailNextWrites(const std::string& key, int count) { failures_[key] = count; }
  int Attempts(const std::string& key) const {
    const auto it = attempts_.find(key);
    return it == attempts_.end() ? 0 : it->second;
  }

 protected:
  // Counts the attempt before deciding its fate, so failed writes count too. A failing write never
  // reaches the inner store. With a count of 2, two calls fail and the third is forwarded; a key
  // that was never set starts at 0 and passes straight through.
  engine::SaveResult WriteValue(std::string_view key, const engine::SaveValue& value) override {
    const std::string k(key);
    ++attempts_[k];
    if (int& left = failures_[k]; left > 0) {
      --left;
      return engine::SaveResult::Failed;
    }
    return inner_.Write(key, value);
  }

 private:
  std::map<std::string, int> failures_;
  std::map<std::string, int> attempts_;
};

// An experience system over the XP table 10, 30, 60, with both player-level channels recorded.
class ExperienceSystemTest : public GameFixture {
 protected:
  ExperienceSystemTest() {
    RegisterExperienceTypes(engine::TypeRegistry::Global());
    xpTable.LevelMaxXP = {10, 30, 60};
    settings.XpSystem = &xpTable;
    levelChanged.RegisterListener(
        engine::Callback<int32_t>::Function([this](int32_t l) { changes.push_back(l); }));
    levelInitialized.RegisterListener(
        engine::Callback<int32_t>::Function([this](int32_t l) { announcements.push_back(l); }));
  }

  ExperienceSystem& SpawnExperience(float delayAddXp = 0.5f, float delayLevelUp = 1.0f) {
    Spawn<DataManager>("DataManager", [this](DataManager& d) { d._gameSettings = &settings; });
    return Spawn<ExperienceSystem>("ExperienceSystem", [&](ExperienceSystem& e) {
      e._delayAddXp = delayAddXp;
      e._delayLevelUp = delayLevelUp;
      e._onLevelChangedChannel = &levelChanged;
      e._onLevelInitializedChannel = &levelInitialized;
    });
  }

  ExperienceLevelsData& xpTable = MakeAsset<ExperienceLevelsData>();
  GameSettings& settings = MakeAsset<GameSettings>();
  IntEventChannelSO& levelChanged = MakeAsset<IntEventChannelSO>();
  IntEventChannelSO& levelInitialized = MakeAsset<IntEventChannelSO>();
  std::vector<int32_t> changes;
  std::vector<int32_t> announcements;
};

// The expected level is one plus the number of thresholds reached, and equality counts as reached:
// 9 XP gives level 1, 10 gives level 2, and 59 has reached 10 and 30, so level 3.
TEST_F(ExperienceSystemTest, LevelAtStartFollowsTheCumulativeThresholds) {
  struct Case {
    std::optional<int32_t> savedXp;  // none: no saved key
    std::vector<int32_t> table;
    int32_t level;
    int32_t levelMaxXp;
  };
  const Case cases[] = {
      {std::nullopt, {10, 30, 60}, 1, 10},
      {9, {10, 30, 60}, 1, 10},
      {10, {10, 30, 60}, 2, 30},
      {59, {10, 30, 60}, 3, 60},
      // past the table: the level is computed from the XP alone
      {60, {10, 30, 60}, 4, 1},
      {500, {10, 30, 60}, 4, 1},
      // no table: the level never changes
      {50, {}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "xp " << (c.savedXp ? std::to_string(*c.savedXp) : "none"));
    // The table, the save and the listeners outlive a case, so the first two are reset and the
    // announcements cleared. The changes are left to pile up, because the check after the loop
    // covers all cases.
    xpTable.LevelMaxXP = c.table;
    savedData.DeleteSaveFile();
    announcements.clear();
    ExperienceSystem& experience = SpawnExperience();
    // The key is read from the spawned system, so the value can be saved only after the spawn, yet
    // it must be there before Init.
    if (c.savedXp) savedData.Save(experience._keyXpSaving, *c.savedXp);

    experience.Init();

    EXPECT_EQ(experience.CurrentXp(), c.savedXp.value_or(0));
    EXPECT_EQ(experience.CurrentLevel(), c.level);
    EXPECT_EQ(experience.CurrentLevelMaxXp(), c.levelMaxXp);
    EXPECT_EQ(announcements, std::vector<int32_t>{c.level}) << "announced once, at start";
    scene.Unload();
  }
  EXPECT_TRUE(changes.empty()) << "a start is not a level-up";
}

TEST_F(ExperienceSystemTest, EachCheckLevelsUpOnceAfterBothDelaysUpToTheTop) {
  ExperienceSystem& experience = SpawnExperience(/*delayAddXp=*/0.5f, /*delayLevelUp=*/1.0f);
  experience.Init();

  experience.AddXp(100);  // passes every threshold at once
  EXPECT_EQ(experience.CurrentXp(), 100) << "the XP counts at once";
  // The delays add up to 0.5 + 1.0 = 1.5 s: still level 1 at 1.48 s, level 2 once the last 0.02 s
  // have passed.
  scene.AdvanceSeconds(1.48);
  EXPECT_EQ(experience.CurrentLevel(), 1);
  scene.AdvanceSeconds(0.02);
  EXPECT_EQ(experience.CurrentLevel(), 2);
  scene.AdvanceSeconds(10.0);
  EXPECT_EQ(experience.CurrentLevel(), 2) << "one check, one level-up";

  experience.AddXp(1);
  scene.AdvanceSeconds(1.5);
  EXPECT_EQ(experience.CurrentLevel(), 3) << "the next gain's check takes the next step";

  // The total is now 102, past the last threshold of 60, but level 3 holds. A start with that much
  // XP would give level 4, as the table of start cases shows.
  experience.AddXp(1);
  scene.AdvanceSeconds(1.5);
  EXPECT_EQ(experience.CurrentLevel(), 3) << "play stops at the last threshold's level";
  EXPECT_EQ(changes, (std::vector<int32_t>{2, 3}));
}

TEST_F(ExperienceSystemTest, ChecksWaitingTogetherGiveOneLevelUpPerPassedThreshold) {
  ExperienceSystem& experience = SpawnExperience(/*delayAddXp=*/0.5f, /*delayLevelUp=*/2.0f);
  experience.Init();
  // The second gain comes at 0.1 s, while the first one's 2.5 s of delays are still running, so
  // two checks overlap. Only the threshold of 10 is passed, so they must not add up to level 3.
  experience.AddXp(5);
  scene.AdvanceSeconds(0.1);
  experience.AddXp(6);  // 11 XP: past 10, far below 30
  scene.AdvanceSeconds(5.0);
  EXPECT_EQ(experience.CurrentLevel(), 2);
  EXPECT_EQ(changes, std::vector<int32_t>{2});
}

TEST_F(ExperienceSystemTest, SaveTriesAtMostThreeTimesAndWarnsAfterALateSuccess) {
  struct Case {
    int failures;
    int attempts;
    int errors;
    std::optional<std::string> warning;
    bool saved;
  };
  // Attempts are the failures plus one, capped at 3, and each failed attempt logs one error. The
  // warning gives the number of failures, not of writes: after one failure the second write
  // succeeds and the text says 1.
  const Case cases[] = {
      {0, 1, 0, std::nullopt, true},
      {1, 2, 1, "Saved xp on 1 attempt", true},
      {2, 3, 2, "Saved xp on 2 attempt", true},
      {3, 3, 3, std::nullopt, false},
      {5, 3, 3, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.failures << " failing writes");
    engine::MemorySaveStore inner;
    FlakySaveStore flaky(inner);
    scene.MutableServices().saveStore = &flaky;
    analytics.Clear();
    Spawn<GameManager>("GameManager");
    ExperienceSystem& experience = SpawnExperience();
    experience.Init();
    experience.AddXp(42);
    flaky.FailNextWrites(experience._keyXpSaving, c.failures);

    experience.Save(0);

    // The count runs from the store's creation, so a single attempt in the first case also shows
    // that Init and AddXp do not write this key.
    EXPECT_EQ(flaky.Attempts(experience._keyXpSaving), c.attempts);
    std::vector<engine::AnalyticsRecord> expected(
        static_cast<size_t>(c.errors),
        {engine::AnalyticsKind::Error, "Unable to save xp", 0, engine::ErrorSeverity::Error, 0});
    if (c.warning) {
      expected.push_back({engine::AnalyticsKind::Error, *c.warning, 0, engine::ErrorSeverity::Warning, 0});
    }
    EXPECT_EQ(analytics.Records(), expected);
    // The fallback of -1 tells a missing key from a stored value.
    EXPECT_EQ(inner.LoadOr(experience._keyXpSaving, int32_t{-1}), c.saved ? 42 : -1);
    // Both stores are locals of this pass, so the scene is unloaded and the fixture's store put
    // back before they are destroyed; otherwise the services would keep a dangling pointer.
    scene.Unload();
    scene.MutableServices().saveStore = &store;
  }
}

}  // namespace
}  // namespace game::test
