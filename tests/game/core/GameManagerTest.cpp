/*
 * Checks when the central save runs, by changing the application's version, triggering a save and
 * reading back which version was stored. Saves are triggered by pause, by quit, at level end or by
 * a direct call, and game time is moved by hand to land on either side of the cooldown. The
 * manager needs one fixed step after spawning to initialise, and does not save before that. Other
 * tests make the store fail and look at the reported errors, the batch depth and the saved value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "engine/services/AnalyticsSdk.h"
#include "game/support/GameFixture.h"

namespace game::test {
namespace {

class GameManagerTest : public GameFixture {
 protected:
  GameManager& SpawnGameManager(bool demo = false) {
    // The flag is set in the configuring callback, as part of spawning, so that it is in place
    // before the scene advances and initialisation could run.
    return Spawn<GameManager>("GameManager", [demo](GameManager& gm) { gm.isDemoScene = demo; });
  }
  // The version string of the last committed central save, or "" when none was committed.
  std::string SavedVersion() { return savedData.LoadOr("version", std::string()); }
};

TEST_F(GameManagerTest, CooldownCountsFromGameTimeZeroAndAllowsEquality) {
  SpawnGameManager();
  application.version = "1.2.3";
  // One fixed step short of the limit: 4.98 s is refused, and the 0.02 s step below brings it to
  // 5.00, which is accepted. The comparison therefore includes equality.
  scene.AdvanceSeconds(4.98);
  scene.NotifyApplicationPause(true);
  EXPECT_EQ(SavedVersion(), "") << "a pause within the first 5 s of game time saves nothing";
  scene.AdvanceFixedSteps(1);  // game time 5.00
  scene.NotifyApplicationPause(true);
  EXPECT_EQ(SavedVersion(), "1.2.3");
  EXPECT_TRUE(analytics.Errors().empty());
}

TEST_F(GameManagerTest, OnlyTheFirstOfTwoPausesWithinTheCooldownSaves) {
  SpawnGameManager();
  application.version = "first";
  scene.AdvanceSeconds(6.0);
  scene.NotifyApplicationPause(true);
  application.version = "second";
  // Game time is now 10.98, 4.98 s after the save at 6.0, so this pause is refused. The save at
  // 11.00 shows that a refused attempt does not restart the cooldown.
  scene.AdvanceSeconds(4.98);
  scene.NotifyApplicationPause(true);
  EXPECT_EQ(SavedVersion(), "first");
  scene.AdvanceFixedSteps(1);  // exactly 5 s after the first save
  scene.NotifyApplicationPause(true);
  EXPECT_EQ(SavedVersion(), "second");
}

TEST_F(GameManagerTest, QuittingSavesEvenWithinTheCooldown) {
  SpawnGameManager();
  application.version = "paused";
  scene.AdvanceSeconds(6.0);
  scene.NotifyApplicationPause(true);
  application.version = "quit";
  // One second after the pause's save, when another pause would still be refused.
  scene.AdvanceSeconds(1.0);
  scene.NotifyApplicationQuit();
  EXPECT_EQ(SavedVersion(), "quit") << "what changed in the last seconds is not lost at quit";
}

TEST_F(GameManagerTest, LevelEndSaveDoesNotWaitForTheCooldown) {
  GameManager& gm = SpawnGameManager();
  application.version = "paused";
  scene.AdvanceSeconds(6.0);
  scene.NotifyApplicationPause(true);
  application.version = "level end";
  scene.AdvanceSeconds(1.0);
  gm.SaveAtLevelEnd();
  EXPECT_EQ(SavedVersion(), "level end") << "the next scene reads the level index back from this save";
}

TEST_F(GameManagerTest, ResumingSavesNothing) {
  SpawnGameManager();
  // Well past the cooldown, so the false argument is the one thing left that can prevent a save.
  scene.AdvanceSeconds(10.0);
  scene.NotifyApplicationPause(false);
  EXPECT_EQ(SavedVersion(), "");
  EXPECT_FALSE(savedData.SaveFileExists());
}

TEST_F(GameManagerTest, NothingIsSavedBeforeTheStartUpSequenceHasRun) {
  GameManager& gm = SpawnGameManager();
  gm.savingCooldown = 0.0f;  // only initialisation stands in the way
  gm.Save();
  EXPECT_FALSE(gm.IsInitialized());
  EXPECT_EQ(SavedVersion(), "");
  scene.AdvanceFixedSteps(1);
  EXPECT_TRUE(gm.IsInitialized());
  gm.Save();
  EXPECT_EQ(SavedVersion(), application.version);
}

TEST_F(GameManagerTest, DemoSceneNeverInitialisesNorSaves) {
  GameManager& gm = SpawnGameManager(/*demo=*/true);
  // Long enough for initialisation and cooldown, which leaves the demo flag as the reason that
  // pause, quit and the direct call write nothing.
  scene.AdvanceSeconds(20.0);
  scene.NotifyApplicationPause(true);
  scene.NotifyApplicationQuit();
  gm.Save();
  EXPECT_TRUE(gm.IsDemoScene());
  EXPECT_FALSE(gm.IsInitialized());
  EXPECT_FALSE(savedData.SaveFileExists());
}

TEST_F(GameManagerTest, FailedVersionWriteIsReportedAndTheBatchStillCommits) {
  SpawnGameManager();
  // Fails the write of this one key, unlike FailNextCommit in the next test, which lets the writes
  // pass and fails the batch as a whole.
  store.FailSavesOf("version");
  scene.AdvanceSeconds(5.0);
  scene.NotifyApplicationPause(true);
  ASSERT_EQ(analytics.Errors().size(), 1u);
  EXPECT_EQ(analytics.Errors()[0].severity, engine::ErrorSeverity::Error);
  EXPECT_EQ(analytics.Errors()[0].text, "Unable to save version");
  EXPECT_EQ(savedData.BatchDepth(), 0) << "the batch was committed, not left open";
}

TEST_F(GameManagerTest, FailedCommitIsReportedAndAppliesNothing) {
  SpawnGameManager();
  store.FailNextCommit();
  scene.AdvanceSeconds(5.0);
  scene.NotifyApplicationQuit();
  EXPECT_EQ(analytics.ErrorMessages(), std::vector<std::string>{"Unable to save progress"});
  // The version was written inside the batch, but the failed commit must not let it become
  // readable.
  EXPECT_EQ(SavedVersion(), "");
  EXPECT_EQ(savedData.BatchDepth(), 0);
}

// Calls back into the central save from the middle of it, as a module's error report could.
class ReenteringAnalytics final : public engine::AnalyticsSdk {
 public:
  void DesignEvent(std::string_view, float) override {}
  void ErrorEvent(engine::ErrorSeverity, std::string_view message) override {
    messages.emplace_back(message);
    // Runs while the outer save is still reporting its failed write. The message is stored first,
    // so a nested save that got through would show up as a further entry.
    if (GameManager* gm = GameManager::Instance()) gm->Save();
  }
  void GameplayStarted() override {}
  void LevelStarted(int) override {}
  void LevelCompleted(int) override {}
  void TutorialStepStarted(int) override {}
  void TutorialStepCompleted(int) override {}
  std::vector<std::string> messages;
};

TEST_F(GameManagerTest, SaveStartedFromWithinASaveIsRefused) {
  ReenteringAnalytics reentering;
  scene.MutableServices().analytics = &reentering;
  GameManager& gm = SpawnGameManager();
  gm.savingCooldown = 0.0f;  // only the running save stands in the way
  store.FailSavesOf("version");
  scene.AdvanceFixedSteps(1);
  gm.Save();
  // Exactly one message: a nested save would fail on the same key, report again and re-enter once
  // more.
  EXPECT_EQ(reentering.messages, std::vector<std::string>{"Unable to save version"});
  // The replacement is a local that dies with this test body, while the fixture's scene lives on
  // into teardown, so the fixture's own analytics is put back.
  scene.MutableServices().analytics = &analytics;
}

}  // namespace
}  // namespace game::test
