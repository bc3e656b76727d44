// The shipped game after its last level: the counter has looped to 3, so level 1 is played again by a
// player who brings everything from three levels (the rope ladder and the ants' yield at their top, a
// high player level, money). Started headless from that crafted save and driven by what the game
// reports, level 1's list must run to its end without asking for what cannot be bought, and the
// guide must then lead through the portal step to the next level.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "game/support/GameFixture.h"
#include "presentation/WaypointIndicationManager.h"
#include "progression/DraggablePortalPart.h"
#include "progression/LevelEndGuide.h"
#include "progression/MissionData.h"
#include "progression/PortalPartDropPoint.h"
#include "progression/TwMissionsManager.h"
#include "shop/CharacterUpgradeArea.h"
#include "shop/CharacterUpgradeMenu.h"
#include "shop/CustomersManager.h"
#include "shop/ShrinkMachineUpgradeArea.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkUpgradeMenu.h"

namespace game::test {
namespace {

using Tidewell::MissionType;
using Tidewell::TwMissionsManager;

class LevelLoopScenarioTest : public GameFixture {
 protected:
  LevelLoopScenarioTest() { engine::InstallSceneLoader(scene.MutableServices(), assets); }

  template <class T>
  T& Asset(const std::string& path) {
    engine::Diagnostics d;
    T* asset = assets.Load<T>(path, d);
    EXPECT_TRUE(asset && d.Ok()) << path << ": " << d.Format();
    return *asset;
  }

  // The save a player has after three levels: counter 3, the keeper's weapon with the rope ladder at
  // its top rung, the ants' yield at the top of its ladder, the experience of player level 9, money.
  void CraftLoopSave() {
    const auto& settings = Asset<GameSettings>("data/GameSettings.json");
    const auto& ropes = Asset<UpgradeLevelsDataSO>("data/upgrades/RopesAmount.json").UpgradeLevels;
    const auto& antYield = Asset<UpgradeLevelsDataSO>("data/upgrades/ShrinkAnt.json").UpgradeLevels;
    ASSERT_FALSE(settings.Weapons.empty());
    ASSERT_GT(settings.XpSystem->LevelMaxXP.size(), 7u);
    savedData.Save("levelIndex", int32_t{3});
    savedData.Save("weapon", settings.Weapons.front()->WeaponId);
    savedData.Save("ropesAmountLevel", ropes.MaxLevel() - 1);
    savedData.SaveEnum(
        "shrinkMachineYields",
        std::map<AnimalType, int32_t>{{AnimalType::Ant, static_cast<int32_t>(antYield.levels.back().Value)}});
    savedData.Save("xp", settings.XpSystem->LevelMaxXP[7]);  // player level 9
    savedData.Save("money", int32_t{5000});
  }

  void Load() {
    engine::Diagnostics d;
    ASSERT_TRUE(engine::LoadSceneByName(scene, assets, "MainScene", d)) << d.Format();
    ASSERT_TRUE(d.Ok()) << d.Format();
  }

  template <class F>
  bool StepUntil(F done, int maxSteps) {
    for (int i = 0; i < maxSteps && !done(); ++i) scene.AdvanceFixedSteps(1);
    return done();
  }

  bool Shown(const std::string& name) {
    engine::SceneObject* object = scene.FindObject(name);
    return object && object->ActiveInHierarchy();
  }

  std::string MissionText() {
    const TwMissionsManager* missions = TwMissionsManager::Instance();
    const engine::SceneObject* panel = missions ? missions->_objMissionText.Get() : nullptr;
    const engine::TextLabel* label = missions ? missions->_txtMissionText.Get() : nullptr;
    return panel && label && panel->ActiveInHierarchy() ? label->Text() : std::string();
  }

  // Opens a station's menu as the keeper standing on it does, and closes it as the player does.
  template <class Area, class Menu>
  void OpenAndClose(Area* station, Menu* menu) {
    ASSERT_NE(station, nullptr);
    ASSERT_NE(menu, nullptr);
    station->SetEnabled(true);
    station->Interact();
    ASSERT_TRUE(menu->IsOpen());
    EXPECT_FALSE(menu->IsTutorial()) << "a menu that nothing can be bought in must not hold the player";
    menu->HideMenu();
    station->Close();
    EXPECT_FALSE(menu->IsOpen());
  }
};

TEST_F(LevelLoopScenarioTest, LevelOneAfterTheLoopRunsItsListToThePortalWithNothingImpossible) {
  CraftLoopSave();
  Load();
  scene.AdvanceFixedSteps(1);
  LevelManager* levels = LevelManager::Instance();
  ASSERT_NE(levels, nullptr);
  ASSERT_EQ(levels->CurrentLevelIndex(), 3);
  ASSERT_EQ(levels->LevelData(), DataManager::Instance()->Levels().front()) << "counter 3 plays level 1";
  EXPECT_FALSE(levels->IsTutorialLevel());
  ASSERT_NE(CustomersManager::Instance(), nullptr);
  EXPECT_TRUE(CustomersManager::Instance()->IsSpawnBrainEnabled()) << "no tutorial phase after the loop";
  EXPECT_EQ(
      ShrinkManager::Instance()->GetShrinkedPerAnimal(AnimalType::Ant),
      static_cast<int32_t>(
          Asset<UpgradeLevelsDataSO>("data/upgrades/ShrinkAnt.json").UpgradeLevels.levels.back().Value));

  // The level's first play: its instructions, then its list.
  ASSERT_TRUE(StepUntil([&] { return Shown("InstructionsPanel"); }, 200));
  ASSERT_TRUE(scene.FindObject("instructionsClose")->GetComponent<engine::Button>()->Click());
  TwMissionsManager& missions = *TwMissionsManager::Instance();
  const AnimalType levelCreature = DataManager::Instance()->GetAreaAnimalType(AreaType::Area1);
  const Level& level = *levels->CurrentLevel();

  int upgradeMissions = 0;
  while (!missions.IsMissionsOver()) {
    ASSERT_TRUE(
        StepUntil([&] { return missions.IsMissionsOver() || !missions.IsDelayBeforeMissionStart(); }, 1000));
    if (missions.IsMissionsOver()) break;
    const int32_t index = missions.CurrentMissionIndex();
    const Tidewell::MissionData& mission = *missions.CurrentMission();
    SCOPED_TRACE(testing::Message() << "mission " << index << " " << Tidewell::MissionTypeName(mission.Type));
    switch (mission.Type) {
      case MissionType::UpgradeRopeAmount:
      case MissionType::UpgradeMachine:
        // Both ladders are at their top: the mission ends as it starts, and the stations open as
        // ordinary menus that close on request.
        EXPECT_TRUE(missions.IsMissionEnded());
        OpenAndClose(level.CharacterUpgradeStation(), CharacterUpgradeMenu::Instance());
        OpenAndClose(level.ShrinkUpgradeStation(), ShrinkUpgradeMenu::Instance());
        ++upgradeMissions;
        break;
      case MissionType::ReachLevel:
      case MissionType::CollectMoney:
        EXPECT_TRUE(missions.IsMissionEnded()) << "the player level and the money are already there";
        break;
      case MissionType::CatchAnimal:
      case MissionType::DropAnimal:
        for (int32_t i = 0; i < mission.Value; ++i) missions.ProceedValue(mission.Type, mission.AreaType);
        break;
      default:
        for (int32_t i = 0; i < mission.Value; ++i) missions.ProceedValue(mission.Type, levelCreature);
        break;
    }
    EXPECT_TRUE(missions.IsMissionEnded());
    ASSERT_TRUE(StepUntil([&] { return missions.CurrentMissionIndex() != index; }, 1000)) << "no reward";
  }
  EXPECT_EQ(upgradeMissions, 2) << "level 1 teaches the rope and the machine upgrades";

  // The portal step: the text counts the parts, the line leads to one lying in the level.
  PortalPartDropPoint* portal = level.Portal();
  ASSERT_NE(portal, nullptr);
  const auto slots = static_cast<int32_t>(portal->_portalStaticParts.size());
  ASSERT_TRUE(StepUntil([&] { return !MissionText().empty(); }, 200)) << "no text for the portal step";
  EXPECT_EQ(MissionText(), LevelEndGuide::FormatCount("Bring the portal parts {0}/{1}", 0, slots));
  const LevelEndGuide* guide = scene.FindComponent<LevelEndGuide>();
  ASSERT_NE(guide, nullptr);
  ASSERT_NE(guide->GuidedPart(), nullptr);
  EXPECT_FALSE(guide->GuidedPart()->IsLevelLocked());
  WaypointIndicationManager& waypoint = *WaypointIndicationManager::Instance();
  EXPECT_TRUE(waypoint.IsPointingAt(guide->GuidedPart()->GetBodyTransform()));

  for (int32_t i = 0; i < slots; ++i) portal->PlacePart(i);
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(MissionText(), "Go through the portal");
  EXPECT_TRUE(waypoint.IsPointingAt(waypoint.GetPointTarget(PointType::NextLevel).Target.Get()));

  // Through it: the counter goes on to 4, level 2, with the carried ladders kept.
  levels->StartLoadNextLevel();
  const int loads = scene.LoadCount();
  ASSERT_TRUE(StepUntil([&] { return scene.LoadCount() > loads; }, 1000)) << "the level end never reloaded";
  scene.AdvanceFixedSteps(1);
  ASSERT_NE(LevelManager::Instance(), nullptr);
  EXPECT_EQ(LevelManager::Instance()->CurrentLevelIndex(), 4);
  EXPECT_EQ(MissionText(), "");
  EXPECT_TRUE(analytics.ErrorMessages().empty()) << analytics.ErrorMessages().front();
}

}  // namespace
}  // namespace game::test
