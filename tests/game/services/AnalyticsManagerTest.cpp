/*
 * Checks which notifications and design events the analytics manager sends, in what order, and how
 * its time and animal counters are loaded, reset, rounded and saved. Tests call the manager's
 * hooks as the game would and advance the scene, which feeds it one time sample a second once Init
 * has run. The results are read from the recording analytics service, either as whole records,
 * where order and kind matter, or as event names. The order of Init, OnLevelStarted and the first
 * mission start matters, because it decides whether saved counters are kept or start at zero.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "engine/services/AnalyticsSdk.h"
#include "game/support/GameFixture.h"
#include "services/AnalyticsManager.h"

namespace game::test {
namespace {

// The keeper upgrades, by the values the upgrade stations give them.
constexpr auto kMoveSpeed = static_cast<CharacterUpgradeType>(0);
constexpr auto kRopesAmount = static_cast<CharacterUpgradeType>(1);
constexpr auto kStackCapacity = static_cast<CharacterUpgradeType>(2);

using engine::AnalyticsKind;
using engine::AnalyticsRecord;

AnalyticsRecord Design(std::string name) {
  // The kind keeps its default, so the comparisons rely on a fresh record being a design event.
  AnalyticsRecord record;
  record.text = std::move(name);
  return record;
}
// A progress notification: gameplay, level or tutorial step started or completed.
AnalyticsRecord Notice(AnalyticsKind kind, int number = 0) {
  AnalyticsRecord record;
  record.kind = kind;
  // The level or step number. A notice without one, such as the gameplay start, keeps 0, the same
  // value as step 0.
  record.number = number;
  return record;
}

// The manager is not spawned up front, so that a test can first write a save or choose what
// happens before Init.
class AnalyticsManagerTest : public GameFixture {
 protected:
  AnalyticsManager& SpawnAnalytics() { return Spawn<AnalyticsManager>("Analytics"); }

  // The names of the design events sent since the last call.
  std::vector<std::string> NewEvents() {
    // Copied before Clear, so an event is handed out once and a later call sees just what came
    // after.
    std::vector<std::string> names = analytics.DesignEventNames();
    analytics.Clear();
    return names;
  }
};

TEST_F(AnalyticsManagerTest, PlaytimeIsReachedEveryFullMinuteOfSamples) {
  AnalyticsManager& manager = SpawnAnalytics();
  manager.Init();
  scene.AdvanceSeconds(59.0);
  EXPECT_EQ(manager.PlaytimeSec(), 59);
  EXPECT_TRUE(NewEvents().empty());
  scene.AdvanceSeconds(1.0);
  EXPECT_EQ(NewEvents(), (std::vector<std::string>{"PlaytimeReached:1"}));
  // 59.98 s is 2999 steps, which ends one step short of the second full minute at 120 s; the
  // single step after it takes the 120th sample.
  scene.AdvanceSeconds(59.98);
  EXPECT_TRUE(NewEvents().empty());
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(NewEvents(), (std::vector<std::string>{"PlaytimeReached:2"}));
}

TEST_F(AnalyticsManagerTest, CountsNothingBeforeInitWhichLoadsTheSavedCounters) {
  savedData.Save("playtimeSec", int32_t{119});
  savedData.Save("levelTimeSec", int32_t{300});
  AnalyticsManager& manager = SpawnAnalytics();
  // Time spent before Init is not made up later: these 5 s appear in neither counter.
  scene.AdvanceSeconds(5.0);
  EXPECT_EQ(manager.PlaytimeSec(), 0);

  manager.Init();
  EXPECT_TRUE(manager.IsInitialized());
  scene.AdvanceFixedSteps(1);  // the first sample is due at once: a second has passed since game time 0
  // The saved 119 s plus this one sample make 120 s, the second full minute.
  EXPECT_EQ(NewEvents(), (std::vector<std::string>{"PlaytimeReached:2"}));
  manager.OnLevelCompleted();
  // The event reports the level's time, not the total playtime: 300 saved + 1 sample = 301,
  // rounded to 300.
  EXPECT_EQ(NewEvents()[0], "level1:playtimeSec:300");
}

TEST_F(AnalyticsManagerTest, MissionDurationIsRoundedToTensTiesToEven) {
  struct Case {
    int seconds;
    const char* reported;
  };
  // The ties are the point: 45 is 4.5 tens and goes down to 4, 55 is 5.5 and goes up to 6, 25 goes
  // down to 20 and 15 up to 20. The others round to the nearest ten.
  const Case cases[] = {{44, "40"}, {45, "40"}, {55, "60"}, {25, "20"}, {15, "20"}, {4, "0"}, {66, "70"}};
  AnalyticsManager& manager = SpawnAnalytics();
  manager.Init();
  for (const Case& c : cases) {
    // Resets the mission's time, so the cases don't add up.
    manager.OnTutorialStepStarted(1);
    scene.AdvanceSeconds(c.seconds);
    analytics.Clear();
    manager.OnTutorialStepCompleted(1);
    // Index 0 is the completion event and index 1 the duration. The Clear before the completion
    // keeps the start event, and any full minute reached meanwhile, from shifting them.
    EXPECT_EQ(NewEvents().at(1), std::string("level1:mission1:duration:") + c.reported) << c.seconds << " s";
  }
}

TEST_F(AnalyticsManagerTest, StartingTheGameplayAndALevelNotifiesThenSends) {
  AnalyticsManager& manager = SpawnAnalytics();
  manager.Init();
  // Gives the level counters something to lose, so that the 0 at the end shows that OnLevelStarted
  // reset them.
  scene.AdvanceSeconds(30.0);
  manager.OnAnimalDrop();

  manager.OnGameplayStarted();
  manager.OnLevelStarted();  // a level loaded right after the previous one was completed: resets its counters
  EXPECT_EQ(analytics.Records(), (std::vector<AnalyticsRecord>{
                                     Notice(AnalyticsKind::GameplayStarted),
                                     Design("gameplayStart:level1:mission-1"),
                                     Notice(AnalyticsKind::LevelStarted, 1),
                                     Design("level1:start"),
                                 }));
  analytics.Clear();
  manager.OnLevelCompleted();
  EXPECT_EQ(NewEvents().at(0), "level1:playtimeSec:0");
}

TEST_F(AnalyticsManagerTest, CompletingALevelNotifiesThenSendsItsEventsInOrder) {
  AnalyticsManager& manager = SpawnAnalytics();
  manager.Init();
  scene.AdvanceSeconds(45.0);
  for (int i = 0; i < 3; ++i) manager.OnAnimalDrop();
  manager.OnLevelCompleted();
  // 45 s is a tie and goes down to 40. The completion names level 1 throughout, while LevelReached
  // already names the next one.
  EXPECT_EQ(analytics.Records(), (std::vector<AnalyticsRecord>{
                                     Notice(AnalyticsKind::LevelCompleted, 1),
                                     Design("level1:playtimeSec:40"),
                                     Design("level1:animalsCounter:3"),
                                     Design("level1:complete"),
                                     Design("LevelReached:2"),
                                 }));
}

TEST_F(AnalyticsManagerTest, ANewLevelStartedBeforeInitKeepsItsTimeAtZero) {
  // The scene was reloaded after a level was completed: the save still holds that level's time.
  savedData.Save("playtimeSec", int32_t{500});
  savedData.Save("levelTimeSec", int32_t{480});
  AnalyticsManager& manager = SpawnAnalytics();
  manager.OnLevelStarted();  // the level manager starts before the game manager initialises analytics
  manager.Init();
  // The reset concerns the level's time alone; the total playtime is still loaded.
  EXPECT_EQ(manager.PlaytimeSec(), 500);
  scene.AdvanceSeconds(21.0);
  analytics.Clear();
  manager.OnLevelCompleted();
  // 21 s round to 20. Had Init loaded the saved 480 s over the reset, this would read 500.
  EXPECT_EQ(NewEvents().at(0), "level1:playtimeSec:20");
}

TEST_F(AnalyticsManagerTest, MissionStartAndCompletionResetAndReportTheMissionCounters) {
  AnalyticsManager& manager = SpawnAnalytics();
  manager.Init();
  // These 12 s and the drop after them belong to no mission. Counted in, they would give a
  // duration of 20 and 3 animals instead of 10 and 2.
  scene.AdvanceSeconds(12.0);
  manager.OnAnimalDrop();
  manager.OnTutorialStepStarted(0);
  scene.AdvanceSeconds(9.0);
  manager.OnAnimalDrop();
  manager.OnAnimalDrop();
  manager.OnTutorialStepCompleted(0);
  EXPECT_EQ(analytics.Records(), (std::vector<AnalyticsRecord>{
                                     Notice(AnalyticsKind::TutorialStepStarted, 0),
                                     Design("level1:mission0:A_start"),
                                     Notice(AnalyticsKind::TutorialStepCompleted, 0),
                                     Design("level1:mission0:B_complete"),
                                     Design("level1:mission0:duration:10"),
                                     Design("level1:mission0:animalsCount:2"),
                                 }));
}

TEST_F(AnalyticsManagerTest, AfterASavedGameTheFirstMissionStartIsSkippedButItsCompletionIsReported) {
  AnalyticsManager& manager = SpawnAnalytics();
  Spawn<LevelManager>("Levels");  // a level manager that did not build its level afresh: a saved game
  manager.OnGameplayStarted();
  analytics.Clear();
  manager.OnLevelStarted();  // a saved game: nothing at all
  manager.Init();
  // Dropped before the skipped start and still counted at the completion, which is how the 2
  // animals below show that the skip reset nothing.
  manager.OnAnimalDrop();
  manager.OnTutorialStepStarted(3);  // skipped: sends nothing and resets nothing
  EXPECT_TRUE(analytics.Records().empty());

  // 25 s is a tie and goes down to 20.
  scene.AdvanceSeconds(25.0);
  manager.OnAnimalDrop();
  manager.OnTutorialStepCompleted(3);
  EXPECT_EQ(analytics.Records(), (std::vector<AnalyticsRecord>{
                                     Notice(AnalyticsKind::TutorialStepCompleted, 3),
                                     Design("level1:mission3:B_complete"),
                                     Design("level1:mission3:duration:20"),  // counted from the load
                                     Design("level1:mission3:animalsCount:2"),
                                 }));
  analytics.Clear();
  // The skip is used up by the first start after the load; this one notifies and sends as usual.
  manager.OnTutorialStepStarted(4);
  EXPECT_EQ(analytics.Records(), (std::vector<AnalyticsRecord>{
                                     Notice(AnalyticsKind::TutorialStepStarted, 4),
                                     Design("level1:mission4:A_start"),
                                 }));
}

TEST_F(AnalyticsManagerTest, OnlyRopeAmountUpgradesOfTheKeeperAreReported) {
  AnalyticsManager& manager = SpawnAnalytics();
  // Init is not called here: upgrade events don't depend on the time counters.
  manager.OnCharacterUpgrade(kMoveSpeed, 2);
  manager.OnCharacterUpgrade(kStackCapacity, 2);
  EXPECT_TRUE(NewEvents().empty());
  manager.OnCharacterUpgrade(kRopesAmount, 3);
  EXPECT_EQ(NewEvents(), (std::vector<std::string>{"upgrade:character:RopesAmount:upgrade3"}));
}

TEST_F(AnalyticsManagerTest, EventNamesOfTheCatalogue) {
  struct Case {
    // Takes the manager as an argument, so the table can be built before the manager is spawned.
    std::function<void(AnalyticsManager&)> send;
    const char* name;
  };
  // Zones are numbered from 0, so Area1 is sent as zone0 and Area4 as zone3; milestones, levels
  // and upgrades go out with the number passed in.
  const Case cases[] = {
      {[](AnalyticsManager& m) { m.OnZoneMilestoneFinished(AreaType::Area1, 2); },
       "zone0:milestoneFinished:2"},
      {[](AnalyticsManager& m) { m.OnZoneUpgrade(AreaType::Area4, 3); }, "zone3:milestoneReached:3"},
      {[](AnalyticsManager& m) { m.OnPlayerLevelUp(7); }, "levelUp:7"},
      {[](AnalyticsManager& m) { m.OnAreaUnlocked("garden_2"); }, "areaPurchased:garden_2"},
      {[](AnalyticsManager& m) { m.OnMachineUpgrade(AnimalType::Ant, 2); }, "upgrade:machine:Ant:upgrade2"},
      {[](AnalyticsManager& m) { m.OnMachineUpgrade(AnimalType::MantisRare, 10); },
       "upgrade:machine:MantisRare:upgrade10"},
      {[](AnalyticsManager& m) { m.OnPortalPartDrop(1); }, "portalPartDrop:1"},
      {[](AnalyticsManager& m) { m.OnAdWatchInterstitial(12); }, "ads:interstitial:12"},
      {[](AnalyticsManager& m) { m.OnAdWatchReward("Bike"); }, "ads:reward:Bike"},
  };
  AnalyticsManager& manager = SpawnAnalytics();
  for (const Case& c : cases) {
    c.send(manager);
    // Compares the full list of records, so a hook that also sent a notification or a second event
    // would fail.
    EXPECT_EQ(analytics.Records(), (std::vector<AnalyticsRecord>{Design(c.name)}));
    analytics.Clear();
  }
}

TEST_F(AnalyticsManagerTest, SaveWritesBothCountersAndReportsAFailureOnce) {
  // Failed saves reach the analytics errors through the game manager.
  Spawn<GameManager>("GameManager");
  AnalyticsManager& manager = SpawnAnalytics();
  manager.Init();
  scene.AdvanceSeconds(3.0);
  store.FailAllSaves(true);
  manager.Save();
  // Two counters are saved but a single message is expected, so the failure is reported per save,
  // not per key.
  EXPECT_EQ(analytics.ErrorMessages(), (std::vector<std::string>{"Unable to save analytics"}));
  EXPECT_FALSE(savedData.HasKey("playtimeSec"));

  store.ClearFailures();
  manager.Save();
  EXPECT_EQ(savedData.LoadOr("playtimeSec", int32_t{0}), 3) << "the counters survive a failed save";
  EXPECT_EQ(savedData.LoadOr("levelTimeSec", int32_t{0}), 3);
  // The successful save adds no error; the one left is from the failed attempt.
  EXPECT_EQ(analytics.Errors().size(), 1u);
}

TEST_F(AnalyticsManagerTest, InstanceIsClearedOnlyByTheManagerItNames) {
  AnalyticsManager& first = SpawnAnalytics();
  AnalyticsManager& second = SpawnAnalytics();
  EXPECT_EQ(AnalyticsManager::Instance(), &second);
  // The older manager goes first, while Instance already names the newer one. Clearing it without
  // comparing would leave the game without a manager although one is alive.
  scene.Destroy(first.Object());
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(AnalyticsManager::Instance(), &second);
  scene.Destroy(second.Object());
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(AnalyticsManager::Instance(), nullptr);
}

}  // namespace
}  // namespace game::test
