/*
 * Drives the missions manager through a level on a simulated clock: what it saves and loads, how a
 * first play waits for the instructions, which reports count, when a reward arrives, how a jump
 * skips ahead and how a whole list ends. The fixture holds the data as assets, which outlive a
 * scene, so a test can unload the scene, build it again and see what the save brings back. A test
 * fills the mission list first, then starts the level, then moves the clock past the delays. A
 * last fixture reads a mission list from a JSON file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/EventChannels.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/core/Callback.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Diagnostics.h"
#include "engine/services/AnalyticsSdk.h"
#include "game/progression/MissionTestData.h"
#include "game/support/GameFixture.h"
#include "progression/ExperienceSystem.h"
#include "progression/MissionData.h"
#include "progression/ProgressionTypes.h"
#include "progression/TwMissionsManager.h"
#include "services/AnalyticsManager.h"

namespace game::test {
namespace {

using Tidewell::MissionData;
using Tidewell::MissionType;
using Tidewell::TwMissionsManager;

// A level with two wild areas (ants in Area1, bees in Area2) whose missions are `missionsData`, the
// managers the missions talk to, and the instructions and tutorial channels with counters. The level
// manager builds the level and starts the missions, as in play. Default delays: popup 1 s, start 2 s,
// end 1 s.
class MissionsManagerTest : public GameFixture {
 protected:
  MissionsManagerTest() {
    RegisterMissionTypes(engine::TypeRegistry::Global());
    // The XP at which levels 2, 3, 4, 5 and 6 begin. A value on the boundary belongs to the higher
    // level, so 60 XP is level 4 and 30 XP is level 3.
    xpTable.LevelMaxXP = {10, 30, 60, 100, 150};
    settings.XpSystem = &xpTable;
    settings.Levels = {&levelData};
    levelData.MissionsData = &missionsData;
    levelData.AreasData = {{AreaType::Area1, 3, AnimalType::Ant, 5.0f, {}},
                           {AreaType::Area2, 3, AnimalType::Bee, 5.0f, {}}};
    // The channels are assets and not part of the scene, so these listeners and their counters
    // live on through Relaunch. A test that counts popups after a relaunch sets the counter back
    // to 0 itself.
    showInstructions.RegisterListener(engine::Callback<>::Function([this] { ++popupsShown; }));
    tutorialFinished.RegisterListener(engine::Callback<>::Function([this] { ++tutorialFinishedRaised; }));
    // The level was just entered from the previous one, so every mission start is reported.
    savedData.Save("levelCompleted", true);
  }

  // The scene's managers, as a level scene places them.
  void SpawnManagers() {
    Spawn<DataManager>("DataManager", [this](DataManager& d) { d._gameSettings = &settings; });
    Level& level = Spawn<Level>("Level");
    levelManager = &Spawn<LevelManager>("LevelManager", [&level](LevelManager& m) { m.level = &level; });
    experience = &Spawn<ExperienceSystem>("ExperienceSystem");
    Spawn<AnalyticsManager>("AnalyticsManager");
    missions = &Spawn<TwMissionsManager>("Missions", [this](TwMissionsManager& m) {
      m.keySaving = "missionIndex";
      m._showInstructionsPopupChannel = &showInstructions;
      m._onClosedInstructionsPopupChannel = &instructionsClosed;
      m._onTutorialFinishedChannel = &tutorialFinished;
      m._objMissionText = missionText;
    });
  }

  // The start-up of a level scene: the level (and with it the missions), then the player level.
  void StartLevel() {
    // The managers are spawned on the first call only. Relaunch sets `missions` to null, which
    // makes the next call spawn a new set; a second call without it starts the level again on the
    // same managers.
    if (!missions) SpawnManagers();
    levelManager->Init();
    experience->Init();
  }

  // A first play up to the moment mission 0 runs.
  void StartFirstMission() {
    StartLevel();
    // The close event alone starts mission 0. Raising it at once saves the 1 s wait for the popup,
    // so only the start delay of 2 s is left.
    instructionsClosed.RaiseEvent();
    scene.AdvanceSeconds(2.0);
  }

  // Starts the level from a save taken while mission `running` ran, and lets that mission start
  // (mission 0 through the instructions, as a save then holds "first play").
  void StartAtMission(int32_t running) {
    // Mission 0 cannot be resumed: its save holds -1, which loads as a first play. With no key the
    // game begins the same way, so the helper goes through the instructions.
    if (running == 0) {
      savedData.DeleteKey("missionIndex");
      StartFirstMission();
      return;
    }
    // Loading adds 1, so the value saved is one less than the mission wanted: 3 saves 2. An index
    // equal to the length of the list is allowed and loads as a finished list.
    savedData.Save("missionIndex", running - 1);
    StartLevel();
    scene.AdvanceSeconds(2.0);
  }

  // The scene is unloaded and built again, as when the game is launched again.
  void Relaunch() {
    // Unloading ends the managers and the text object but leaves the save and the assets.
    // levelManager and experience are set again by the next StartLevel and must not be used before
    // it.
    scene.Unload();
    missions = nullptr;
    missionText = &scene.CreateObject("MissionText");
  }

  std::vector<int> Steps(engine::AnalyticsKind kind) const {
    std::vector<int> steps;
    for (const auto& record : analytics.OfKind(kind)) steps.push_back(record.number);
    return steps;
  }

  GameSettings& settings = MakeAsset<GameSettings>();
  ExperienceLevelsData& xpTable = MakeAsset<ExperienceLevelsData>();
  LevelData& levelData = MakeAsset<LevelData>();
  LevelMissionsData& missionsData = MakeAsset<LevelMissionsData>();
  VoidEventChannelSO& showInstructions = MakeAsset<VoidEventChannelSO>();
  VoidEventChannelSO& instructionsClosed = MakeAsset<VoidEventChannelSO>();
  VoidEventChannelSO& tutorialFinished = MakeAsset<VoidEventChannelSO>();
  engine::SceneObject* missionText = &scene.CreateObject("MissionText");
  int popupsShown = 0;
  int tutorialFinishedRaised = 0;
  LevelManager* levelManager = nullptr;
  ExperienceSystem* experience = nullptr;
  TwMissionsManager* missions = nullptr;
};

// --- saving ---

TEST_F(MissionsManagerTest, SavedIndexRestartsTheRunningMissionAndNeverGoesBelowFirstPlay) {
  struct Case {
    int32_t index;
    int32_t count;
    int32_t saved;
  };
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // While a mission is left, the saved value is index - 1, never below -1; from the end of the
  // list on it is index + 1. A finished list of 5 saves 6, loads as 7 and then saves 8, so it
  // grows by 2 with each launch, and the largest value has to be held.
  const Case cases[] = {
      {3, 5, 2},        // mission 3 running: loading adds 1, so mission 3 runs again
      {0, 5, -1},       // mission 0 running: the next launch shows the instructions again
      {-1, 5, -1},      // waiting for the instructions: still a first play (not -2)
      {5, 5, 6},        // all 5 done
      {7, 5, 8},        // over, as a reloaded over list is
      {0, 0, 1},        // no missions at all: over
      {kMax, 5, kMax},  // held at the top instead of wrapping round
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TwMissionsManager::SavedIndexFor(c.index, c.count), c.saved)
        << "index " << c.index << " of " << c.count;
  }
}

TEST_F(MissionsManagerTest, ASavedGameResumesWhereItWasSaved) {
  struct Case {
    const char* what;
    std::optional<int32_t> runningAtSave;  // none: saved while waiting for the instructions
    int32_t expectedSaved;
    int32_t expectedIndexAfterLaunch;
    bool expectedPopup;
  };
  const Case cases[] = {
      {"mission 3 running", 3, 2, 3, false},
      {"mission 0 running", 0, -1, -1, true},
      {"all 5 missions done", 5, 6, 7, false},
      {"waiting for the instructions", std::nullopt, -1, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    savedData.DeleteSaveFile();
    savedData.Save("levelCompleted", true);
    missionsData.Missions.assign(5, Mission(MissionType::SellAnimal, 3));
    if (c.runningAtSave) {
      StartAtMission(*c.runningAtSave);
      ASSERT_EQ(missions->CurrentMissionIndex(), *c.runningAtSave);
      missions->ProceedValue(MissionType::SellAnimal, AnimalType::Ant);  // progress that a save does not keep
    } else {
      StartLevel();
    }
    missions->Save();
    // The default of -100 is no value the manager saves here, so a key that was not written cannot
    // pass for one.
    EXPECT_EQ(savedData.LoadOr("missionIndex", int32_t{-100}), c.expectedSaved);

    Relaunch();
    popupsShown = 0;
    StartLevel();
    scene.AdvanceSeconds(2.0);
    EXPECT_EQ(missions->CurrentMissionIndex(), c.expectedIndexAfterLaunch);
    EXPECT_EQ(missions->CurrentValue(), 0);
    EXPECT_EQ(popupsShown, c.expectedPopup ? 1 : 0);
    EXPECT_EQ(missions->IsMissionsOver(), c.expectedIndexAfterLaunch >= 5);
    Relaunch();
  }
}

TEST_F(MissionsManagerTest, ASavedIndexBelowFirstPlayLoadsAsAFirstPlay) {
  missionsData.Missions.assign(3, Mission(MissionType::SellAnimal, 1));
  savedData.Save("missionIndex", -2);  // what a save taken while waiting for the instructions used to hold
  StartLevel();
  // A saved -2 has to end up like a saved -1: no mission runs, the popup comes after 1 s and the
  // close event chooses mission 0.
  EXPECT_TRUE(missions->IsFirstTime());
  EXPECT_EQ(missions->CurrentMission(), nullptr);
  missions->ProceedValue(MissionType::SellAnimal, AnimalType::Ant);  // nothing runs yet
  scene.AdvanceSeconds(1.0);
  EXPECT_EQ(popupsShown, 1);
  instructionsClosed.RaiseEvent();
  scene.AdvanceSeconds(2.0);
  EXPECT_EQ(missions->CurrentMissionIndex(), 0);
}

TEST_F(MissionsManagerTest, ClearingAFinishedLevelMakesTheNextLevelAFirstPlay) {
  for (const size_t count : {size_t{3}, size_t{0}}) {
    SCOPED_TRACE(count);
    missionsData.Missions.assign(count, Mission(MissionType::SellAnimal, 1));
    savedData.Save("missionIndex", int32_t{1});
    StartLevel();
    missions->Clear();
    EXPECT_FALSE(savedData.HasKey("missionIndex"));
    EXPECT_EQ(missions->CurrentMissionIndex(), 0);
    // The level end runs the central save after clearing: a level without missions must not make the
    // next level skip its first two.
    missions->Save();
    // By the plain rule index 0 of an empty list saves 1, which the next level would load as
    // mission 2. After Clear the save has to hold -1 instead, for an empty list as for one of
    // three.
    EXPECT_EQ(savedData.LoadOr("missionIndex", int32_t{-100}), -1);
    Relaunch();
  }
}

TEST_F(MissionsManagerTest, FailedWritesAreReportedAsTheMissionModule) {
  Spawn<GameManager>("GameManager", [](GameManager& gm) { gm.isDemoScene = true; });
  missionsData.Missions.assign(2, Mission(MissionType::SellAnimal, 1));
  StartLevel();
  // The level starts before the failure is switched on, so the three errors expected come from
  // Save, Clear and DebugSave, one each.
  store.FailSavesOf("missionIndex");
  missions->Save();
  missions->Clear();
  missions->DebugSave(1, &missionsData);
  EXPECT_EQ(analytics.ErrorMessages(),
            (std::vector<std::string>{"Unable to save mission", "Unable to save mission",
                                      "Unable to save mission"}));
}

TEST_F(MissionsManagerTest, DebugSaveWritesWhatASaveAtThatIndexWould) {
  missionsData.Missions.assign(4, Mission(MissionType::SellAnimal, 1));
  StartLevel();
  // The rule of SavedIndexFor with a list of 4: mission 2 saves 1, mission 0 saves -1, the end at
  // 4 saves 5. An index past the end is not pulled back, so 9 saves 10.
  const std::pair<int32_t, int32_t> cases[] = {{2, 1}, {0, -1}, {4, 5}, {9, 10}};
  for (const auto& [index, saved] : cases) {
    missions->DebugSave(index, &missionsData);
    EXPECT_EQ(savedData.LoadOr("missionIndex", int32_t{-100}), saved) << "index " << index;
  }
}

// --- start of a level ---

TEST_F(MissionsManagerTest, FirstPlayShowsTheInstructionsAndStartsMissionZeroTwoSecondsAfterTheyClose) {
  missionsData.Missions = {Mission(MissionType::SellAnimal, 1), Mission(MissionType::SellAnimal, 1)};
  StartLevel();
  EXPECT_TRUE(missions->IsFirstTime());
  // Checks on both sides of a moment pin it down: no popup at 0.98 s, one popup at 1 s. The start
  // delay below is tested the same way.
  scene.AdvanceSeconds(0.98);
  EXPECT_EQ(popupsShown, 0);
  scene.AdvanceSeconds(0.02);
  EXPECT_EQ(popupsShown, 1);

  scene.AdvanceSeconds(5.0);  // nothing starts while the popup is up
  EXPECT_EQ(missions->CurrentMissionIndex(), -1);

  instructionsClosed.RaiseEvent();
  // Closing the popup chooses mission 0 at once, but it runs, and its start is reported, only
  // after the 2 s delay.
  EXPECT_EQ(missions->CurrentMissionIndex(), 0);
  EXPECT_TRUE(missions->IsDelayBeforeMissionStart());
  scene.AdvanceSeconds(1.98);
  EXPECT_TRUE(missions->IsDelayBeforeMissionStart());
  scene.AdvanceSeconds(0.02);
  EXPECT_FALSE(missions->IsDelayBeforeMissionStart());
  EXPECT_EQ(Steps(engine::AnalyticsKind::TutorialStepStarted), std::vector<int>{0});

  // A second close (a popup closed twice, or opened again later) does not skip a mission.
  instructionsClosed.RaiseEvent();
  scene.AdvanceSeconds(3.0);
  EXPECT_EQ(missions->CurrentMissionIndex(), 0);
}

TEST_F(MissionsManagerTest, CustomersAreSwitchedOnAtStartOnlyOnceTheFlaggedMissionIsPassed) {
  struct Case {
    const char* what;
    bool disableOnStart;
    std::optional<int32_t> flagged;  // the mission flagged to switch customers on
    std::optional<int32_t> saved;    // the saved index; none: first play
    bool expectedOn;
  };
  // The saved index is one below the mission that runs. With mission 2 flagged, a saved 1 loads
  // mission 2, which has yet to end, so customers stay off; a saved 2 loads mission 3, past the
  // flag, so they are on from the start.
  const Case cases[] = {
      {"data does not hold customers back", false, std::nullopt, std::nullopt, true},
      {"first play of a tutorial", true, 2, std::nullopt, false},
      {"saved before the flagged mission", true, 2, 1, false},
      {"saved once the flagged mission was passed", true, 2, 2, true},
      {"no mission switches them on: they never come", true, std::nullopt, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    missionsData.DisableOnStartCustomersSpawnBrain = c.disableOnStart;
    missionsData.Missions.assign(5, Mission(MissionType::SellAnimal, 1));
    if (c.flagged)
      missionsData.Missions[static_cast<size_t>(*c.flagged)].ToEnableCustomerSpawnLogicOnFinish = true;
    savedData.DeleteKey("missionIndex");
    if (c.saved) savedData.Save("missionIndex", *c.saved);
    StartLevel();
    EXPECT_EQ(missions->LastSpawnBrainSwitch(), c.expectedOn);
    Relaunch();
  }
}

// A level without mission data behaves like a finished list. IsMissionEnded is true as well,
// CurrentMission is null, and reports, rewards and jumps change nothing, so a caller has to check
// for the null before it reads the mission.
TEST_F(MissionsManagerTest, MissingMissionDataCountsAsMissionsOver) {
  levelData.MissionsData = nullptr;
  StartLevel();
  EXPECT_TRUE(missions->IsMissionsOver());
  EXPECT_TRUE(missions->IsMissionEnded());
  EXPECT_EQ(missions->CurrentMission(), nullptr);
  missions->ProceedValue(MissionType::SellAnimal);
  missions->GetReward();
  missions->JumpToNextMissionOfType(MissionType::ReachLevel, 2);
  scene.AdvanceSeconds(5.0);
  EXPECT_EQ(missions->CurrentValue(), 0);
  EXPECT_TRUE(Steps(engine::AnalyticsKind::TutorialStepStarted).empty());
}

// --- counting ---

TEST_F(MissionsManagerTest, EachReportCountsOnlyWhenItMatchesTheRunningMission) {
  // Chooses the overload of ProceedValue: by type alone, with the creature, or with the area. The
  // columns a row does not need are left empty and are not read.
  enum class By { Type, Animal, Area };
  struct Case {
    const char* what;
    MissionData mission;
    MissionType reported;
    By by;
    AnimalType animal;
    AreaType area;
    int32_t expectedCount;
  };
  const auto catchIn2 = Mission(MissionType::CatchAnimal, 5, AreaType::Area2);
  // A creature counts if it lives in one of the level's areas, here ants and bees; an area has to
  // be the mission's own; a report with neither only has to match the type. The targets of 5 and
  // more keep one report from ending the mission.
  const Case cases[] = {
      {"catch in the mission's area", catchIn2, MissionType::CatchAnimal, By::Area, {}, AreaType::Area2, 1},
      {"catch in another area", catchIn2, MissionType::CatchAnimal, By::Area, {}, AreaType::Area1, 0},
      {"drop in the mission's area",
       Mission(MissionType::DropAnimal, 5, AreaType::Area2),
       MissionType::DropAnimal,
       By::Area,
       {},
       AreaType::Area2,
       1},
      {"drop reported as a catch",
       Mission(MissionType::DropAnimal, 5),
       MissionType::CatchAnimal,
       By::Area,
       {},
       AreaType::Area1,
       0},
      {"sale of a creature of the level",
       Mission(MissionType::SellAnimal, 5),
       MissionType::SellAnimal,
       By::Animal,
       AnimalType::Bee,
       {},
       1},
      {"sale of a creature of no area of the level",
       Mission(MissionType::SellAnimal, 5),
       MissionType::SellAnimal,
       By::Animal,
       AnimalType::Frog,
       {},
       0},
      {"stacked creature of the level",
       Mission(MissionType::StackAnimal, 5),
       MissionType::StackAnimal,
       By::Animal,
       AnimalType::Ant,
       {},
       1},
      {"placed in a garden",
       Mission(MissionType::PlaceAnimalInGraden, 5),
       MissionType::PlaceAnimalInGraden,
       By::Animal,
       AnimalType::Ant,
       {},
       1},
      {"picked from a garden, foreign creature",
       Mission(MissionType::GetAnimalPicked, 5),
       MissionType::GetAnimalPicked,
       By::Animal,
       AnimalType::TRex,
       {},
       0},
      {"machine upgrade",
       Mission(MissionType::UpgradeMachine, 5),
       MissionType::UpgradeMachine,
       By::Type,
       {},
       {},
       1},
      {"rope upgrade during a machine mission",
       Mission(MissionType::UpgradeMachine, 5),
       MissionType::UpgradeRopeAmount,
       By::Type,
       {},
       {},
       0},
      {"coin picked up",
       Mission(MissionType::CollectMoney, 500),
       MissionType::CollectMoney,
       By::Type,
       {},
       {},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    missionsData.Missions = {c.mission, Mission(MissionType::SellAnimal, 1)};
    StartFirstMission();
    const int32_t before = missions->CurrentValue();
    switch (c.by) {
      case By::Type:
        missions->ProceedValue(c.reported);
        break;
      case By::Animal:
        missions->ProceedValue(c.reported, c.animal);
        break;
      case By::Area:
        missions->ProceedValue(c.reported, c.area);
        break;
    }
    EXPECT_EQ(missions->CurrentValue() - before, c.expectedCount);
    EXPECT_FALSE(missions->IsMissionEnded());
    Relaunch();
  }
}

// With a target of level 4, 60 XP is level 4 and ends the mission as it starts. 30 XP is level 3,
// and one report brings the count to 4. In the first case the same report finds the mission ended
// and leaves it so.
TEST_F(MissionsManagerTest, AReachLevelMissionCountsFromThePlayerLevel) {
  struct Case {
    int32_t xp;  // levels at 10, 30, 60, 100
    bool expectedEndedAtStart;
  };
  for (const Case c : {Case{60, true}, Case{30, false}}) {
    SCOPED_TRACE(c.xp);
    savedData.Save("xp", c.xp);
    missionsData.Missions = {Mission(MissionType::ReachLevel, 4), Mission(MissionType::SellAnimal, 1)};
    StartFirstMission();
    EXPECT_EQ(missions->CurrentValue(), experience->CurrentLevel());
    EXPECT_EQ(missions->IsMissionEnded(), c.expectedEndedAtStart);
    missions->ProceedValue(MissionType::ReachLevel);  // the next level-up popup is closed
    EXPECT_TRUE(missions->IsMissionEnded());
    scene.AdvanceSeconds(3.0);
    EXPECT_EQ(missions->CurrentMissionIndex(), 1);
    Relaunch();
  }
}

TEST_F(MissionsManagerTest, AMissionReachedAtStartReportsItsStartBeforeItsEnd) {
  savedData.Save("xp", int32_t{60});  // level 4
  missionsData.Missions = {Mission(MissionType::SellAnimal, 1), Mission(MissionType::ReachLevel, 4),
                           Mission(MissionType::SellAnimal, 1)};
  StartAtMission(1);
  const auto& records = analytics.Records();
  // Other kinds of events may be recorded as well, so only step starts and ends are kept. Their
  // order matters: the end must not be reported for a step that has not been started.
  std::vector<engine::AnalyticsKind> progress;
  for (const auto& r : records) {
    if (r.kind == engine::AnalyticsKind::TutorialStepStarted ||
        r.kind == engine::AnalyticsKind::TutorialStepCompleted) {
      progress.push_back(r.kind);
    }
  }
  EXPECT_EQ(progress, (std::vector<engine::AnalyticsKind>{engine::AnalyticsKind::TutorialStepStarted,
                                                          engine::AnalyticsKind::TutorialStepCompleted}));
  EXPECT_EQ(Steps(engine::AnalyticsKind::TutorialStepCompleted), std::vector<int>{1});
  scene.AdvanceSeconds(3.0);
  EXPECT_EQ(missions->CurrentMissionIndex(), 2);
}

// --- rewards ---

TEST_F(MissionsManagerTest, TheRewardButtonBeforeTheEndDelayStillAppliesTheEndedMissionsSwitches) {
  missionsData.DisableOnStartCustomersSpawnBrain = true;
  missionsData.Missions = {Mission(MissionType::SellAnimal, 1), Mission(MissionType::SellAnimal, 1)};
  missionsData.Missions[0].ToEnableCustomerSpawnLogicOnFinish = true;
  missionsData.Missions[0].ToEnableAdsOnFinish = true;
  StartFirstMission();
  missions->GetReward();  // not ended yet: nothing
  EXPECT_EQ(missions->CurrentMissionIndex(), 0);

  missions->ProceedValue(MissionType::SellAnimal, AnimalType::Ant);
  // The first call gives the reward and chooses mission 1. The second finds a mission that has not
  // ended, so it does nothing, as does the call before the sale.
  missions->GetReward();  // the reward button, tapped before the end delay has passed
  missions->GetReward();  // and again: the reward was given
  EXPECT_EQ(missions->CurrentMissionIndex(), 1);
  // Taking the reward early does not bring the switches forward: customers and the tutorial event
  // still wait for the end delay. They belong to mission 0, and mission 1, chosen by then, has
  // neither flag, so reading the flags from the current mission would lose them.
  EXPECT_EQ(missions->LastSpawnBrainSwitch(), false);

  scene.AdvanceSeconds(1.0);  // the end delay of mission 0
  EXPECT_EQ(missions->LastSpawnBrainSwitch(), true);
  EXPECT_EQ(tutorialFinishedRaised, 1);
  EXPECT_EQ(missions->CurrentMissionIndex(), 1);
  // The start delay of mission 1 runs from the early reward and not from the end delay: 1 s has
  // passed and this second completes the 2 s.
  scene.AdvanceSeconds(1.0);
  EXPECT_FALSE(missions->IsDelayBeforeMissionStart());
  EXPECT_EQ(Steps(engine::AnalyticsKind::TutorialStepStarted), (std::vector<int>{0, 1}));
}

TEST_F(MissionsManagerTest, ReportsBetweenTwoMissionsNeitherEndNorCarryOverIntoTheNextOne) {
  // Mission 1 needs three sales, as many as are reported during its start delay, so reports
  // counted too early would end it.
  missionsData.Missions = {Mission(MissionType::SellAnimal, 1), Mission(MissionType::SellAnimal, 3)};
  StartFirstMission();
  missions->ProceedValue(MissionType::SellAnimal, AnimalType::Ant);
  scene.AdvanceSeconds(1.0);  // reward given; mission 1 chosen, starting in 2 s
  ASSERT_TRUE(missions->IsDelayBeforeMissionStart());
  for (int i = 0; i < 3; ++i) missions->ProceedValue(MissionType::SellAnimal, AnimalType::Ant);
  EXPECT_EQ(Steps(engine::AnalyticsKind::TutorialStepCompleted), std::vector<int>{0});
  scene.AdvanceSeconds(2.0);
  EXPECT_EQ(missions->CurrentMissionIndex(), 1);
  EXPECT_EQ(missions->CurrentValue(), 0);
  EXPECT_FALSE(missions->IsMissionEnded());
}

// --- skipping ahead ---

class MissionsJumpTest : public MissionsManagerTest {
 protected:
  // 0-5 sales, 6 the first ReachLevel mission, with `value`.
  void MakeList(int32_t value) {
    // Each sale mission needs two sales, so a single report leaves it running. The sale after the
    // ReachLevel mission gives a running mission from which no match lies ahead.
    missionsData.Missions.assign(6, Mission(MissionType::SellAnimal, 2));
    missionsData.Missions.push_back(Mission(MissionType::ReachLevel, value));
    missionsData.Missions.push_back(Mission(MissionType::SellAnimal, 2));
  }
};

TEST_F(MissionsJumpTest, AJumpEndsTheMissionBeforeTheMatchingOneSoThatItStartsNext) {
  MakeList(5);
  StartAtMission(2);
  // The jump searches forward, finds the match at 6 and makes mission 5 the current one, already
  // ended. The usual path then takes over: 1 s end delay and 2 s start delay lead to mission 6.
  missions->JumpToNextMissionOfType(MissionType::ReachLevel, 5);
  EXPECT_EQ(missions->CurrentMissionIndex(), 5);
  EXPECT_TRUE(missions->IsMissionEnded());
  scene.AdvanceSeconds(3.0);
  EXPECT_EQ(missions->CurrentMissionIndex(), 6);
  EXPECT_FALSE(missions->IsDelayBeforeMissionStart());
  EXPECT_EQ(Steps(engine::AnalyticsKind::TutorialStepCompleted), std::vector<int>{5});
}

TEST_F(MissionsJumpTest, AJumpThatDoesNotMatchChangesNothing) {
  struct Case {
    const char* what;
    int32_t listValue;
    int32_t running;
    int32_t jumpValue;
  };
  // A match needs both type and value and has to lie after the running mission. The running one
  // does not count, since ending the mission before it would move the list backwards.
  const Case cases[] = {
      {"another value", 4, 2, 5},
      {"the matching mission is the running one", 5, 6, 5},
      {"no matching mission after the running one", 5, 7, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeList(c.listValue);
    StartAtMission(c.running);
    // A report is made first, so that a jump that resets the count would show. The 5 s below give
    // an end begun by the jump the time to move the index.
    missions->ProceedValue(missions->CurrentMission()->Type, AnimalType::Ant);
    const int32_t count = missions->CurrentValue();
    missions->JumpToNextMissionOfType(MissionType::ReachLevel, c.jumpValue);
    scene.AdvanceSeconds(5.0);
    EXPECT_EQ(missions->CurrentMissionIndex(), c.running);
    EXPECT_EQ(missions->CurrentValue(), count);
    Relaunch();
  }
}

TEST_F(MissionsJumpTest, AJumpBetweenTwoMissionsStillStartsTheMatchingMissionNext) {
  MakeList(5);
  StartAtMission(2);
  missions->ProceedValue(MissionType::SellAnimal, AnimalType::Ant);
  missions->ProceedValue(MissionType::SellAnimal, AnimalType::Ant);
  scene.AdvanceSeconds(1.0);  // mission 3 chosen, starting in 2 s
  ASSERT_TRUE(missions->IsDelayBeforeMissionStart());
  // Mission 3 was due to start in 2 s. The jump replaces it with mission 5's end delay of 1 s and
  // mission 6's start delay of 2 s, 3 s in all. An old start left pending would end the delay at 2
  // s, before the check at 2.98 s.
  missions->JumpToNextMissionOfType(MissionType::ReachLevel, 5);
  scene.AdvanceSeconds(2.98);  // mission 5's end delay, then the start delay of mission 6
  EXPECT_EQ(missions->CurrentMissionIndex(), 6);
  EXPECT_TRUE(missions->IsDelayBeforeMissionStart()) << "the start of mission 3 was called off";
  scene.AdvanceSeconds(0.02);
  EXPECT_FALSE(missions->IsDelayBeforeMissionStart());
}

TEST_F(MissionsJumpTest, AJumpToTheFirstMissionWhileTheInstructionsWaitDoesNothing) {
  // The match is at index 0, so the mission before it would be -1, which is the waiting state and
  // not a mission that can end. The instructions have to stay in charge.
  missionsData.Missions = {Mission(MissionType::ReachLevel, 2), Mission(MissionType::SellAnimal, 1)};
  StartLevel();
  missions->JumpToNextMissionOfType(MissionType::ReachLevel, 2);
  EXPECT_TRUE(missions->IsFirstTime());
  instructionsClosed.RaiseEvent();
  scene.AdvanceSeconds(2.0);
  EXPECT_EQ(missions->CurrentMissionIndex(), 0);
}

// --- the mission text ---

TEST_F(MissionsManagerTest, TheTextShowsAfterTheCameraAndArrowWaitsAndHidesAtTheEnd) {
  MissionData mission = Mission(MissionType::SellAnimal, 1);
  mission.EnableCameraOnStart = true;   // 1 s
  mission.ToPointTowardsTarget = true;  // + 2 s
  mission.ToEnableMissionText = true;
  mission.MissionText = "Sell a creature";
  MissionData silent = Mission(MissionType::SellAnimal, 1);  // no text: the panel stays hidden
  missionsData.Missions = {mission, silent};
  missionText->SetActive(false);
  StartFirstMission();
  // The text waits for the camera's 1 s and the arrow's 2 s, 3 s after the mission starts.
  // StartFirstMission has already used up the start delay, so the time here counts from the start
  // itself.
  scene.AdvanceSeconds(2.98);
  EXPECT_FALSE(missionText->ActiveSelf());
  scene.AdvanceSeconds(0.02);
  EXPECT_TRUE(missionText->ActiveSelf());
  missions->ProceedValue(MissionType::SellAnimal, AnimalType::Bee);
  EXPECT_FALSE(missionText->ActiveSelf());
  scene.AdvanceSeconds(3.0);
  ASSERT_EQ(missions->CurrentMissionIndex(), 1);
  EXPECT_FALSE(missionText->ActiveSelf());
}

// --- a whole list ---

// Three missions from the instructions to the end of the list, driven only by what the game reports.
TEST_F(MissionsManagerTest, ScenarioATutorialListRunsFromTheInstructionsToItsEnd) {
  missionsData.DisableOnStartCustomersSpawnBrain = true;
  MissionData catchAnts = Mission(MissionType::CatchAnimal, 2, AreaType::Area1);
  MissionData sellOne = Mission(MissionType::SellAnimal, 1);
  sellOne.ToEnableCustomerSpawnLogicOnFinish = true;
  sellOne.ToEnableAdsOnFinish = true;
  // This adds to the default: 1 s + 0.5 s, so the sale's effects arrive after 1.5 s. Mission 2
  // below gets 2 s + 1 s = 3 s before its start in the same way.
  sellOne.AddDelayBeforeMissionEnd = true;
  sellOne.MissionEndDelayAddition = 0.5f;
  MissionData upgradeRopes = Mission(MissionType::UpgradeRopeAmount, 1);
  upgradeRopes.AddDelayBeforeMissionStart = true;
  upgradeRopes.MissionStartDelayAddition = 1.0f;
  missionsData.Missions = {catchAnts, sellOne, upgradeRopes};

  StartLevel();
  EXPECT_EQ(missions->LastSpawnBrainSwitch(), false);
  missions->ProceedValue(MissionType::CatchAnimal, AreaType::Area1);  // before the instructions: ignored
  scene.AdvanceSeconds(1.0);
  ASSERT_EQ(popupsShown, 1);
  instructionsClosed.RaiseEvent();
  scene.AdvanceSeconds(2.0);

  // Mission 0: two catches in Area1; one in Area2 does not count.
  ASSERT_EQ(missions->CurrentMissionIndex(), 0);
  EXPECT_EQ(missions->CurrentValue(), 0);
  missions->ProceedValue(MissionType::CatchAnimal, AreaType::Area2);
  missions->ProceedValue(MissionType::CatchAnimal, AreaType::Area1);
  EXPECT_FALSE(missions->IsMissionEnded());
  missions->ProceedValue(MissionType::CatchAnimal, AreaType::Area1);
  EXPECT_TRUE(missions->IsMissionEnded());
  missions->ProceedValue(MissionType::CatchAnimal, AreaType::Area1);  // already ended
  EXPECT_EQ(missions->CurrentValue(), 2);
  scene.AdvanceSeconds(1.0);  // end delay: reward, mission 1 chosen
  EXPECT_EQ(missions->CurrentMissionIndex(), 1);
  scene.AdvanceSeconds(2.0);

  // Mission 1: a sale of a level creature ends the tutorial 1.5 s later.
  ASSERT_FALSE(missions->IsDelayBeforeMissionStart());
  missions->ProceedValue(MissionType::SellAnimal, AnimalType::Frog);  // lives in no area of the level
  EXPECT_EQ(missions->CurrentValue(), 0);
  missions->ProceedValue(MissionType::SellAnimal, AnimalType::Bee);
  scene.AdvanceSeconds(1.48);
  EXPECT_EQ(missions->LastSpawnBrainSwitch(), false);
  EXPECT_EQ(tutorialFinishedRaised, 0);
  scene.AdvanceSeconds(0.02);
  EXPECT_EQ(missions->LastSpawnBrainSwitch(), true);
  EXPECT_EQ(tutorialFinishedRaised, 1);

  // Mission 2 starts 3 s after that (its own extra second), and one rope upgrade ends the list.
  scene.AdvanceSeconds(2.98);
  EXPECT_TRUE(missions->IsDelayBeforeMissionStart());
  scene.AdvanceSeconds(0.02);
  ASSERT_EQ(missions->CurrentMissionIndex(), 2);
  missions->ProceedValue(MissionType::UpgradeRopeAmount);
  scene.AdvanceSeconds(3.0);

  EXPECT_TRUE(missions->IsMissionsOver());
  EXPECT_TRUE(missions->IsMissionEnded());
  EXPECT_EQ(missions->CurrentMission(), nullptr);
  missions->ProceedValue(MissionType::UpgradeRopeAmount);
  missions->GetReward();
  scene.AdvanceSeconds(5.0);
  EXPECT_EQ(missions->CurrentMissionIndex(), 3);
  EXPECT_EQ(Steps(engine::AnalyticsKind::TutorialStepStarted), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Steps(engine::AnalyticsKind::TutorialStepCompleted), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(tutorialFinishedRaised, 1);
  missions->Save();
  // A finished list saves index + 1, so 3 saves 4. Loaded again it is 5, still past the end of the
  // three.
  EXPECT_EQ(savedData.LoadOr("missionIndex", int32_t{-100}), 4);
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// --- the mission list in data ---

class MissionDataTest : public GameFixture {
 protected:
  MissionDataTest() {
    RegisterMissionTypes(engine::TypeRegistry::Global());
    std::filesystem::create_directories(root / "data");
  }
  ~MissionDataTest() override { std::filesystem::remove_all(root); }

  LevelMissionsData* LoadMissions(const char* json, engine::Diagnostics& d) {
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the database reads it.
    std::ofstream(root / "data" / "Missions.json") << json;
    engine::AssetDatabase database(root);
    LevelMissionsData* loaded = database.Load<LevelMissionsData>("data/Missions.json", d);
    // The database ends with this function, so the list is copied into the fixture. The pointer
    // returned is to that copy, which the next successful load overwrites; null means the load
    // failed.
    if (loaded) copy = *loaded;
    return loaded ? &copy : nullptr;
  }

  // The fixture's own address makes the folder name, so two fixtures alive at once in one process
  // do not share a folder.
  std::filesystem::path root = std::filesystem::temp_directory_path() /
                               ("missions-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
  LevelMissionsData copy;
};

TEST_F(MissionDataTest, AMissionListReadsFromDataAndNamesItsFaults) {
  engine::Diagnostics d;
  const LevelMissionsData* data = LoadMissions(R"({"$type": "LevelMissionsData", "Missions": [
      {"Type": "CatchAnimal", "Value": 2, "AreaType": "Area2", "SpawnedCostumersRequestedAnimals": ["Area1", "Area3"]},
      {"Type": "ReachLevel", "Value": 4, "AddDelayBeforeMissionEnd": true, "MissionEndDelayAddition": 0.5,
       "EnabledCameraOverride": "Reception", "MissionText": "Reach level 4"}]})",
                                               d);
  ASSERT_NE(data, nullptr) << d.Format();
  ASSERT_EQ(data->Missions.size(), 2u);
  EXPECT_EQ(data->Missions[0].Type, MissionType::CatchAnimal);
  EXPECT_EQ(data->Missions[0].AreaType, AreaType::Area2);
  EXPECT_EQ(data->Missions[0].SpawnedCostumersRequestedAnimals,
            (std::vector<AreaType>{AreaType::Area1, AreaType::Area3}));
  EXPECT_EQ(data->Missions[1].Type, MissionType::ReachLevel);
  EXPECT_EQ(data->Missions[1].MissionEndDelayAddition, 0.5f);
  EXPECT_EQ(data->Missions[1].EnabledCameraOverride, PointType::Reception);
  EXPECT_EQ(data->Missions[1].CustomersSpeedMultiple, 1.0f) << "an absent field keeps its default";

  engine::Diagnostics bad;
  LoadMissions(R"({"$type": "LevelMissionsData", "Missions": [
      {"Type": "CatchAnimal", "Value": 2}, {"Type": "CatchAnimals", "Value": 1}, {"Value": 3}]})",
               bad);
  // The paths count from 0: entry 1 has a type name that does not exist, so its Type is named, and
  // entry 2 has no type at all, so the entry is. Both have to be in one report, so reading goes on
  // after the first fault.
  const std::string report = bad.Format();
  EXPECT_NE(report.find("/Missions/1/Type"), std::string::npos) << report;
  EXPECT_NE(report.find("/Missions/2"), std::string::npos) << report;
}

}  // namespace
}  // namespace game::test
