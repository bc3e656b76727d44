// A level's mission list played with what carries over from earlier levels: the keeper's rope rung,
// the machine's yields and the player level come from the save, the list from its first play.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "catching/CharacterDrag.h"
#include "catching/CharacterWeapon.h"
#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/EventChannels.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/physics/CharacterController.h"
#include "game/progression/MissionTestData.h"
#include "game/support/GameFixture.h"
#include "progression/ExperienceSystem.h"
#include "progression/MissionData.h"
#include "progression/TwMissionsManager.h"
#include "services/AnalyticsManager.h"
#include "shop/ShrinkManager.h"

namespace game::test {
namespace {

using Tidewell::MissionData;
using Tidewell::MissionType;
using Tidewell::TwMissionsManager;

// Three levels; the first has ants (Area1) and ladybugs (Area2) and the list under test, the others
// none. The keeper's rope ladder has rungs of 1, 2 and 3 ropes, the third locked below player level 3;
// the ants' yield ladder goes 1, 2, 3. The game starts from a crafted save through the game manager's
// start-up, as a launch does.
class MissionLoopTest : public GameFixture {
 protected:
  MissionLoopTest() {
    xpTable.LevelMaxXP = {10, 30, 60, 100};
    catalogue.Animals.resize(2);
    catalogue.Animals[0].Type = AnimalType::Ant;
    catalogue.Animals[0].AnimalData.Level = 1;
    catalogue.Animals[0].ShrinkUpgrades = &antYield;
    catalogue.Animals[1].Type = AnimalType::LadyBug;
    catalogue.Animals[1].AnimalData.Level = 1;
    catalogue.Animals[1].ShrinkUpgrades = &ladyBugYield;
    settings.AnimalsData = &catalogue;
    settings.XpSystem = &xpTable;
    settings.Levels = {&firstLevel, &otherLevel, &otherLevel};
    lasso.WeaponId = "lasso";
    settings.Weapons = {&lasso};
    firstLevel.MissionsData = &missionsData;
    firstLevel.AreasData = {{AreaType::Area1, 3, AnimalType::Ant, 5.0f, {}},
                            {AreaType::Area2, 3, AnimalType::LadyBug, 5.0f, {}}};
    otherLevel.MissionsData = &otherMissions;
    otherLevel.AreasData = {{AreaType::Area1, 3, AnimalType::LadyBug, 5.0f, {}}};
    ropes.UpgradeLevels.levels = {{1, 0, 1, false, 0}, {2, 100, 2, false, 0}, {3, 300, 3, true, 3}};
    antYield.UpgradeLevels.levels = {{0, 0, 1, false, 0}, {1, 50, 2, false, 0}, {2, 150, 3, false, 0}};
    ladyBugYield.UpgradeLevels.levels = {{0, 0, 1, false, 0}, {1, 50, 2, false, 0}};
  }

  struct Carried {
    int32_t counter = 0;    // the level counter
    int32_t ropesRung = 0;  // index on the rope ladder
    int32_t antYield = 1;
    int32_t playerLevel = 1;
  };

  // Launches the game on a save of `carried`, resumed at mission `running` (1 or more) of the list.
  void Launch(const Carried& carried, int32_t running) {
    const int32_t xp[] = {0, 0, 10, 30, 60, 100};
    savedData.Save("levelIndex", carried.counter);
    savedData.Save("missionIndex", running - 1);
    savedData.Save("weapon", std::string("lasso"));
    savedData.Save("ropesAmountLevel", carried.ropesRung);
    savedData.SaveEnum("yields", std::map<AnimalType, int32_t>{{AnimalType::Ant, carried.antYield}});
    savedData.Save("xp", xp[carried.playerLevel]);

    Spawn<DataManager>("DataManager", [this](DataManager& d) { d._gameSettings = &settings; });
    Level& level = Spawn<Level>("Level");
    Spawn<LevelManager>("LevelManager", [&level](LevelManager& m) { m.level = &level; });
    Spawn<ExperienceSystem>("ExperienceSystem");
    Spawn<AnalyticsManager>("AnalyticsManager");
    Spawn<ShrinkManager>("Machine", [](ShrinkManager& m) { m._keySavingUpgrades = "yields"; });
    missions =
        &Spawn<TwMissionsManager>("Missions", [](TwMissionsManager& m) { m.keySaving = "missionIndex"; });
    scene.BeginBuild();
    engine::SceneObject& keeper = scene.CreateObject("Keeper");
    keeper.AddComponent<engine::CharacterController>();
    CharacterDrag& drag = keeper.AddComponent<CharacterDrag>();
    CharacterWeapon& weapon = keeper.AddComponent<CharacterWeapon>();
    weapon._ropeAmountUpgradeLevels = &ropes;
    scene.EndBuild();
    Spawn<GameManager>("Game", [&](GameManager& g) {
      g.characterDrag.Reset(&drag);
      g.characterWeapon.Reset(&weapon);
    });
    scene.AdvanceFixedSteps(1);  // the start-up
  }

  void Relaunch() {
    scene.Unload();
    missions = nullptr;
  }

  GameSettings& settings = MakeAsset<GameSettings>();
  AnimalEntryData& catalogue = MakeAsset<AnimalEntryData>();
  ExperienceLevelsData& xpTable = MakeAsset<ExperienceLevelsData>();
  LevelData& firstLevel = MakeAsset<LevelData>();
  LevelData& otherLevel = MakeAsset<LevelData>();
  LevelMissionsData& missionsData = MakeAsset<LevelMissionsData>();
  LevelMissionsData& otherMissions = MakeAsset<LevelMissionsData>();
  WeaponData& lasso = MakeAsset<WeaponData>();
  UpgradeLevelsDataSO& ropes = MakeAsset<UpgradeLevelsDataSO>();
  UpgradeLevelsDataSO& antYield = MakeAsset<UpgradeLevelsDataSO>();
  UpgradeLevelsDataSO& ladyBugYield = MakeAsset<UpgradeLevelsDataSO>();
  TwMissionsManager* missions = nullptr;
};

TEST_F(MissionLoopTest, AMissionThatCannotBeDoneWithWhatCarriesOverEndsAsItStarts) {
  struct Case {
    const char* what;
    MissionData mission;
    Carried carried;
    bool endsAtOnce;
  };
  const Case cases[] = {
      {"a rope rung to buy", Mission(MissionType::UpgradeRopeAmount, 1), {3, 0, 1, 1}, false},
      {"the rope ladder at its top", Mission(MissionType::UpgradeRopeAmount, 1), {3, 2, 1, 4}, true},
      {"the next rope rung locked above the player level",
       Mission(MissionType::UpgradeRopeAmount, 1),
       {3, 1, 1, 2},
       true},
      {"the next rope rung unlocked by the player level",
       Mission(MissionType::UpgradeRopeAmount, 1),
       {3, 1, 1, 3},
       false},
      {"an ant yield rung to buy", Mission(MissionType::UpgradeMachine, 1), {3, 0, 2, 1}, false},
      {"the ant yield at its top", Mission(MissionType::UpgradeMachine, 1), {3, 0, 3, 4}, true},
      {"the ant yield at its top on the tutorial level",
       Mission(MissionType::UpgradeMachine, 1),
       {0, 0, 3, 1},
       true},
      {"a catch in an area of the level",
       Mission(MissionType::CatchAnimal, 2, AreaType::Area2),
       {3, 2, 3, 4},
       false},
      {"a catch in an area the level lacks",
       Mission(MissionType::CatchAnimal, 2, AreaType::Area3),
       {3, 2, 3, 4},
       true},
      {"a drop in an area the level lacks",
       Mission(MissionType::DropAnimal, 1, AreaType::Area4),
       {3, 0, 1, 1},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    missionsData.Missions = {Mission(MissionType::SellAnimal, 1), c.mission,
                             Mission(MissionType::SellAnimal, 1)};
    analytics.Clear();
    Launch(c.carried, 1);
    scene.AdvanceSeconds(2.0);  // the start delay
    ASSERT_EQ(missions->CurrentMissionIndex(), 1);
    EXPECT_EQ(missions->IsMissionEnded(), c.endsAtOnce);
    EXPECT_EQ(analytics.OfKind(engine::AnalyticsKind::TutorialStepCompleted).size(), c.endsAtOnce ? 1u : 0u);
    scene.AdvanceSeconds(3.0);  // the end delay, the reward and the next start
    EXPECT_EQ(missions->CurrentMissionIndex(), c.endsAtOnce ? 2 : 1) << "the list goes on only past a skip";
    Relaunch();
  }
}

TEST_F(MissionLoopTest, TheTutorialPhaseBelongsToTheFirstPlayOfTheFirstLevelOnly) {
  missionsData.DisableOnStartCustomersSpawnBrain = true;
  MissionData sell = Mission(MissionType::SellAnimal, 1);
  sell.ToEnableCustomerSpawnLogicOnFinish = true;
  missionsData.Missions = {Mission(MissionType::CatchAnimal, 1), sell, Mission(MissionType::SellAnimal, 1)};
  // The tutorial level keeps customers away until the sale; the same level after the loop does not.
  const std::pair<int32_t, bool> cases[] = {{0, false}, {3, true}, {6, true}};
  for (const auto& [counter, customersOn] : cases) {
    SCOPED_TRACE(counter);
    Launch({counter, 0, 1, 1}, 1);
    EXPECT_EQ(LevelManager::Instance()->IsTutorialLevel(), counter == 0);
    EXPECT_EQ(missions->LastSpawnBrainSwitch(), customersOn);
    Relaunch();
  }
}

}  // namespace
}  // namespace game::test
