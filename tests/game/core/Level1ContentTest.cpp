// The shipped level 1 (assets/scenes/MainScene.json with the shipped data), loaded headless on an
// SQLite save in a temp folder and played through the joystick: what a broken scene would break shows
// up here (a keeper off the navigation mesh, an empty wild area, a garden open that should be closed,
// a station nobody switches on, a popup that does not start the missions, a loop that stops halfway).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "catching/Area.h"
#include "catching/CharacterDrag.h"
#include "catching/DraggableAnimal.h"
#include "character/CharacterMovement.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "core/TwGameCurrency.h"
#include "engine/camera/CameraTargetGroup.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Joystick.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/services/SqliteSaveStore.h"
#include "engine/ui/Button.h"
#include "game/support/ShippedSceneFixture.h"
#include "presentation/CameraManager.h"
#include "presentation/CoinUIManager.h"
#include "presentation/WaypointIndicationManager.h"
#include "progression/ExperienceSystem.h"
#include "progression/Gate.h"
#include "progression/LevelLockedArea.h"
#include "progression/PortalPartDropPoint.h"
#include "progression/PurchasableArea.h"
#include "progression/TwMissionsManager.h"
#include "progression/UnlockManager.h"
#include "progression/UnlockedItemUI.h"
#include "progression/Zone.h"
#include "shop/CharacterStack.h"
#include "shop/CharacterUpgradeArea.h"
#include "shop/CustomersManager.h"
#include "shop/PickableCoin.h"
#include "shop/Reception.h"
#include "shop/ShrinkMachineUpgradeArea.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkedAnimal.h"
#include "shop/ShrinkedArea.h"
#include "shop/ShrinkedRareArea.h"
#include "support/TempDir.h"

namespace game::test {
namespace {

class Level1ContentTest : public ShippedSceneFixture {
 protected:
  Level1ContentTest() : ShippedSceneFixture("keeper-level1") {}

  void Load() { LoadMainScene(); }

  // Closes the instructions popup through its button once the game has shown it.
  void CloseInstructions() {
    ASSERT_TRUE(StepUntil([&] { return Shown("InstructionsPanel"); }, 200))
        << "the instructions popup never showed";
    ASSERT_TRUE(Named<engine::Button>("instructionsClose").Click());
    EXPECT_FALSE(Shown("InstructionsPanel"));
  }
};

TEST_F(Level1ContentTest, FirstStartHasItsAreasGardensMachineAndStationsInPlace) {
  Load();
  scene.AdvanceSeconds(3);
  Level* level = LevelManager::Instance() ? LevelManager::Instance()->CurrentLevel() : nullptr;
  ASSERT_NE(level, nullptr);

  // The keeper stands on the walkable floor, and can walk from the shop to the open meadows.
  engine::NavMeshSystem& nav = scene.GetSystem<engine::NavMeshSystem>();
  engine::Vec3 onMesh;
  ASSERT_TRUE(nav.SamplePosition(KeeperPosition(), 0.5f, onMesh)) << nav.LastError();

  // Every wild area of the level data is filled with live creatures of its kind.
  for (AreaType type : {AreaType::Area1, AreaType::Area2, AreaType::Area3, AreaType::Area4}) {
    Area* area = level->GetArea(type);
    ASSERT_NE(area, nullptr) << "Area" << static_cast<int>(type) + 1;
    ASSERT_GT(area->GetSpawnCount(), 0) << "Area" << static_cast<int>(type) + 1;
    ASSERT_EQ(static_cast<int32_t>(area->DraggableItems().size()), area->GetSpawnCount());
    for (const auto& creature : area->DraggableItems()) {
      ASSERT_TRUE(creature) << "Area" << static_cast<int>(type) + 1;
      EXPECT_EQ(creature->CurrentState(), DraggableState::Initialized)
          << "Area" << static_cast<int>(type) + 1;
      EXPECT_EQ(creature->AnimalType(), area->AreaData().AnimalType) << "Area" << static_cast<int>(type) + 1;
    }
    // Areas 3 and 4 lie behind the gate, which is closed on a first start.
    const bool behindGate = type == AreaType::Area3 || type == AreaType::Area4;
    EXPECT_EQ(nav.IsReachable(KeeperPosition(), area->GetTransform().Position()), !behindGate)
        << "Area" << static_cast<int>(type) + 1;
  }

  // The first garden is open for ants; the others wait behind their level locks and pads.
  const auto& gardens = level->ShrinkedAreas();
  ASSERT_EQ(gardens.size(), 4u);
  ASSERT_TRUE(gardens[0]);
  EXPECT_TRUE(gardens[0]->Object().ActiveInHierarchy());
  EXPECT_EQ(gardens[0]->AnimalType(), AnimalType::Ant);
  for (size_t i = 1; i < gardens.size(); ++i) {
    ASSERT_TRUE(gardens[i]);
    EXPECT_FALSE(gardens[i]->Object().ActiveInHierarchy()) << "garden " << i + 1;
    const std::string n = std::to_string(i + 1);
    EXPECT_TRUE(Named<LevelLockedArea>("Zone" + n + "Lock").IsLocked()) << "zone " << n;
    EXPECT_FALSE(Shown("Garden" + n + "Pad")) << "garden " << n << "'s pad is for a later level";
    EXPECT_EQ(Named<PurchasableArea>("Garden" + n + "Pad").CurrentState(), PurchableAreaState::Purchasable)
        << "set up at start, shown when its level comes";
  }
  ASSERT_FALSE(level->Zones().empty());
  ASSERT_TRUE(level->Zones()[0]);
  EXPECT_TRUE(level->Zones()[0]->IsInitialized());

  // The gate is closed; the portal's parts wait in the far meadows.
  ASSERT_NE(level->Gate(), nullptr);
  EXPECT_TRUE(level->Gate()->IsLocked());
  ASSERT_NE(level->Portal(), nullptr);
  EXPECT_EQ(level->Portal()->_portalPartsInLevel.size(), level->Portal()->_portalStaticParts.size());
  for (const auto& part : level->Portal()->_portalPartsInLevel)
    EXPECT_TRUE(part) << "a portal part is missing";

  // The managers the shop loop reaches through Instance() are there; customers wait for the tutorial.
  ASSERT_NE(CustomersManager::Instance(), nullptr);
  EXPECT_FALSE(CustomersManager::Instance()->IsSpawnBrainEnabled());
  EXPECT_NE(Reception::Instance(), nullptr);
  EXPECT_NE(WaypointIndicationManager::Instance(), nullptr);
  EXPECT_NE(CameraManager::Instance(), nullptr);
  EXPECT_NE(CoinUIManager::Instance(), nullptr);

  // The machine is running with its pen and drop point; both stations were switched on by level 1.
  ShrinkManager* machine = ShrinkManager::Instance();
  ASSERT_NE(machine, nullptr);
  EXPECT_TRUE(machine->IsInitialized());
  EXPECT_TRUE(Named<CharacterUpgradeArea>("KeeperUpgradeStation").IsEnabled());
  EXPECT_TRUE(Named<ShrinkMachineUpgradeArea>("MachineUpgradeStation").IsEnabled());

  EXPECT_TRUE(analytics.ErrorMessages().empty()) << analytics.ErrorMessages().front();
}

TEST_F(Level1ContentTest, LevelTwoOpensTheLadybugZoneItsGardenPadAndTheRareGarden) {
  Load();
  scene.AdvanceSeconds(2);
  ExperienceSystem* experience = ExperienceSystem::Instance();
  ASSERT_NE(experience, nullptr);
  ASSERT_EQ(experience->CurrentLevel(), 1);
  ASSERT_FALSE(Shown("Garden2Pad"));
  ASSERT_FALSE(Shown("RareGardenPad"));

  // The first milestone's XP: the level-up popup lists the new things; closing it reveals them.
  experience->AddXp(10);
  ASSERT_TRUE(StepUntil([&] { return Shown("LevelUpPopupCanvas"); }, 300)) << "no level-up popup";
  EXPECT_EQ(experience->CurrentLevel(), 2);
  EXPECT_TRUE(Named<UnlockedItemUI>("UnlockSlot0").Object().ActiveInHierarchy())
      << "the popup lists what level 2 opens";
  ASSERT_TRUE(Named<engine::Button>("levelUpClose").Click());
  EXPECT_FALSE(Shown("LevelUpPopupCanvas"));
  UnlockManager* unlocks = UnlockManager::Instance();
  ASSERT_NE(unlocks, nullptr);
  ASSERT_TRUE(StepUntil([&] { return !unlocks->IsUnlocking(); }, 1500));
  EXPECT_TRUE(Shown("Garden2Pad"));
  EXPECT_TRUE(Shown("RareGardenPad"));
  EXPECT_FALSE(Shown("Garden3Pad")) << "level 3's";
  EXPECT_FALSE(Named<LevelLockedArea>("Zone2Lock").IsLocked());
  EXPECT_TRUE(Named<LevelLockedArea>("Zone3Lock").IsLocked());
  EXPECT_TRUE(Named<Zone>("Zone2").IsInitialized());
  EXPECT_TRUE(analytics.ErrorMessages().empty()) << analytics.ErrorMessages().front();
}

TEST_F(Level1ContentTest, TheInstructionsStartTheTutorialAndItsAntIsRopedShrunkStackedSoldAndPaidFor) {
  Load();
  auto* missions = Tidewell::TwMissionsManager::Instance();
  ASSERT_NE(missions, nullptr);
  EXPECT_EQ(missions->CurrentMissionIndex(), -1) << "a first play waits for the instructions";
  CloseInstructions();
  ASSERT_TRUE(
      StepUntil([&] { return missions->CurrentMission() && !missions->IsDelayBeforeMissionStart(); }, 300))
      << "closing the popup did not start the first mission";
  ASSERT_EQ(missions->CurrentMissionIndex(), 0);
  ASSERT_EQ(missions->CurrentMission()->Type, Tidewell::MissionType::CatchAnimal);

  // Into the ant meadow: the lasso ropes one ant by itself.
  CharacterDrag& drag = Named<CharacterDrag>("Keeper");
  ASSERT_TRUE(WalkTo(-15, 7));  // the meadow's gate
  ASSERT_TRUE(WalkTo(-15, 12, 0.6f, [&] { return drag.CurrentDragCount() > 0; }));
  ASSERT_TRUE(StepUntil([&] { return missions->CurrentMissionIndex() >= 1; }, 400))
      << "the catch was not counted";

  // Back to the machine's drop point, dragging it: the ant flies in and is shrunk into the pen.
  ShrinkManager& machine = *ShrinkManager::Instance();
  ASSERT_TRUE(WalkTo(-15, 7));
  ASSERT_TRUE(WalkTo(0, -2, 1.0f, [&] { return drag.CurrentDragCount() == 0; }));
  ASSERT_TRUE(StepUntil([&] { return !machine.ShrinkedAnimals().empty(); }, 600))
      << "nothing came out of the machine";

  // Into the pen, the small ant climbs onto the keeper's back, and he carries it into the ant garden.
  CharacterStack& stack = Named<CharacterStack>("Keeper");
  ASSERT_TRUE(WalkTo(-7, -5));  // the pen's gate
  ASSERT_TRUE(WalkTo(-7, -9, 0.6f, [&] { return stack.Count() > 0; }));
  ASSERT_TRUE(StepUntil([&] { return stack.Count() > 0; }, 300)) << "the small ant was never stacked";
  ASSERT_TRUE(WalkTo(-7, -5));
  ASSERT_TRUE(WalkTo(-13, -5));  // round the pen
  ShrinkedArea& garden = Named<ShrinkedArea>("Garden1");
  ASSERT_TRUE(WalkTo(-15, -20, 0.6f, [&] { return !garden.ShrinkedAnimals().empty(); }));
  ASSERT_TRUE(StepUntil([&] { return !garden.ShrinkedAnimals().empty(); }, 300)) << "the garden took nothing";
  EXPECT_EQ(stack.Count(), 0);
  ASSERT_TRUE(StepUntil([&] { return missions->CurrentMissionIndex() >= 4; }, 400))
      << "the tutorial is stuck at mission " << missions->CurrentMissionIndex();

  // The sale: the mission's visitor buys the ant and queues at the reception, where the keeper takes
  // the payment; its coins become money once he walks over them.
  for (const auto& [x, z] : {std::pair{-13.0f, -13.5f}, {7.5f, -13.5f}, {7.5f, -7.8f}})
    ASSERT_TRUE(WalkTo(x, z));
  ASSERT_TRUE(WalkTo(11, -7.8f, 0.5f));  // behind the counter
  ASSERT_TRUE(StepUntil([&] { return missions->CurrentMissionIndex() >= 5; }, 3000))
      << "no visitor bought the ant; mission " << missions->CurrentMissionIndex();
  auto& money = Named<Tidewell::TwGameCurrency>("Money");
  ASSERT_TRUE(WalkTo(14.5f, -7.8f));  // round the counter, to the coins by the queue
  ASSERT_TRUE(WalkTo(14.5f, -12.6f));
  scene.AdvanceSeconds(1);  // the coins land
  for (PickableCoin* coin : scene.FindComponents<PickableCoin>(true)) {
    if (!coin->Object().ActiveInHierarchy()) continue;
    const engine::Vec3 p = coin->GetTransform().Position();
    WalkTo(p.x, p.z, 0.3f, [&] { return !coin->Object().ActiveInHierarchy(); });
  }
  ASSERT_TRUE(StepUntil([&] { return money.CurrentAmount() >= 5; }, 300))
      << "the ant's price was not collected";

  // Standing on the keeper's station opens its menu; its close button shuts it.
  for (const auto& [x, z] : {std::pair{14.5f, -7.8f}, {14.5f, -1.0f}, {-18.0f, -1.0f}})
    ASSERT_TRUE(WalkTo(x, z));
  ASSERT_TRUE(WalkTo(-18, -6, 0.4f));
  ASSERT_TRUE(StepUntil([&] { return Shown("KeeperMenuPanel"); }, 200))
      << "the station did not open its menu";
  ASSERT_TRUE(Named<engine::Button>("keeperMenuPanelClose").Click());
  EXPECT_FALSE(Shown("KeeperMenuPanel"));

  // Saved on pause and started again: the money and the tutorial go on where they were, no popup.
  const int32_t savedMoney = money.CurrentAmount();
  const int32_t savedMission = missions->CurrentMissionIndex();
  scene.NotifyApplicationPause(true);
  ASSERT_TRUE(scene.ReloadActiveScene());
  scene.AdvanceSeconds(3);
  EXPECT_EQ(Named<Tidewell::TwGameCurrency>("Money").CurrentAmount(), savedMoney);
  ASSERT_NE(Tidewell::TwMissionsManager::Instance(), nullptr);
  EXPECT_EQ(Tidewell::TwMissionsManager::Instance()->CurrentMissionIndex(), savedMission);
  EXPECT_FALSE(Shown("InstructionsPanel"));

  EXPECT_TRUE(analytics.ErrorMessages().empty()) << analytics.ErrorMessages().front();
}

// The rare garden bought and waiting: the keeper carries the shrunk rare ant in, it takes its place,
// and the garden's coins, once picked up, pay its reward.
TEST_F(Level1ContentTest, PlacingTheRareAntInItsGardenPaysTheRewardInCoins) {
  Load();
  scene.AdvanceSeconds(2);
  const auto rares = scene.FindComponents<ShrinkedRareArea>(true);
  ASSERT_EQ(rares.size(), 1u);
  ShrinkedRareArea& rare = *rares.front();
  rare.Object().SetActive(true);  // what its pad does when bought
  rare.InitOnEnable();
  rare.InitOnUnlock();
  ASSERT_TRUE(rare.IsPurchased());

  CharacterStack* stack = GameManager::Instance()->CharacterStack();
  ShrinkedAnimal* ant =
      ShrinkManager::SpawnSingle(scene, AnimalType::AntRare, KeeperPosition(), engine::Quat{});
  ASSERT_NE(ant, nullptr);
  ant->Init(AnimalType::AntRare, false, false);
  ASSERT_TRUE(StepUntil([&] { return ant->IsStacked() || stack->AddToStack(ant); }, 50));
  scene.AdvanceSeconds(1);

  auto& money = Named<Tidewell::TwGameCurrency>("Money");
  const int32_t before = money.CurrentAmount();
  const engine::Vec3 garden = rare.GetTransform().Position();
  GameManager::Instance()->CharacterMovement()->SetPosition({garden.x, 0, garden.z + 1});
  ASSERT_TRUE(StepUntil([&] { return rare.IsOccupied(); }, 200)) << "the rare ant never reached its garden";
  EXPECT_TRUE(stack->IsEmpty());

  scene.AdvanceSeconds(2);  // the reward's delay and its coins' flight
  int32_t paidOut = 0;
  std::vector<PickableCoin*> coins;
  for (PickableCoin* coin : scene.FindComponents<PickableCoin>(true)) {
    if (!coin->Object().ActiveInHierarchy()) continue;
    const engine::Vec3 p = coin->GetTransform().Position();
    if (std::hypot(p.x - garden.x, p.z - garden.z) > 8.0f) continue;  // not the garden's
    paidOut += coin->Value();
    coins.push_back(coin);
  }
  EXPECT_EQ(paidOut, rare._moneyRewardOnPlacingAnimal);
  EXPECT_EQ(paidOut, 25);

  ASSERT_TRUE(WalkTo(garden.x, garden.z + 4.0f, 0.6f));  // out through the gap in the fence
  for (PickableCoin* coin : coins) {
    const engine::Vec3 p = coin->GetTransform().Position();
    WalkTo(p.x, p.z, 0.3f, [&] { return !coin->Object().ActiveInHierarchy(); });
  }
  scene.AdvanceSeconds(1);
  EXPECT_EQ(money.CurrentAmount(), before + 25);
}

// The follow camera frames the keeper and whatever he drags: a roped ant joins the camera target group
// when its drag starts and leaves it once it has flown into the machine.
TEST_F(Level1ContentTest, ARopedAntJoinsTheCameraFramingUntilItIsDelivered) {
  Load();
  CloseInstructions();
  auto* group = scene.FindComponent<engine::CameraTargetGroup>();
  ASSERT_NE(group, nullptr);
  const auto* follow = Named<engine::VirtualCamera>("FollowCamera").follow.Get();
  EXPECT_EQ(follow, &group->Object()) << "the follow camera frames the group, not the keeper alone";
  const auto members = [&] {
    std::vector<const engine::SceneObject*> alive;
    for (const engine::CameraTargetMember& m : group->members) {
      if (m.target.Get()) alive.push_back(m.target.Get());
    }
    return alive;
  };
  ASSERT_EQ(members(), std::vector<const engine::SceneObject*>{&Keeper()}) << "no creature before a catch";

  CharacterDrag& drag = Named<CharacterDrag>("Keeper");
  ASSERT_TRUE(WalkTo(-15, 7));  // the meadow's gate
  ASSERT_TRUE(WalkTo(-15, 12, 0.6f, [&] { return drag.CurrentDragCount() > 0; }));
  ASSERT_TRUE(StepUntil([&] { return members().size() == 2; }, 300))
      << "the roped ant never joined the framing";
  const engine::SceneObject* ant = members()[1];
  EXPECT_NE(ant->GetComponent<DraggableAnimal>(), nullptr);

  ASSERT_TRUE(WalkTo(-15, 7));
  ASSERT_TRUE(WalkTo(0, -2, 1.0f, [&] { return drag.CurrentDragCount() == 0; }));
  ASSERT_TRUE(StepUntil([&] { return members().size() == 1; }, 300))
      << "the delivered ant stayed in the framing";
  EXPECT_EQ(members().front(), &Keeper());
}

// A creature the keeper is not yet allowed to rope shows its lock hint for a moment each time he tries.
TEST_F(Level1ContentTest, ACreatureAboveThePlayersLevelShowsItsLockHintForAMoment) {
  Load();
  scene.AdvanceSeconds(2);
  DraggableAnimal* ladybug = nullptr;
  for (DraggableAnimal* animal : scene.FindComponents<DraggableAnimal>()) {
    if (animal->AnimalType() == AnimalType::LadyBug) ladybug = animal;
  }
  ASSERT_NE(ladybug, nullptr) << "no ladybug in its meadow";
  engine::SceneObject* hint = nullptr;
  for (engine::Transform* child : ladybug->GetTransform().Children()) {
    if (child->Object().Name() == "LevelLockHint") hint = &child->Object();
  }
  ASSERT_NE(hint, nullptr);
  EXPECT_FALSE(hint->ActiveSelf());
  ladybug->ShowLevelLockIndication();
  EXPECT_TRUE(hint->ActiveSelf());
  scene.AdvanceSeconds(1.0);
  ladybug->ShowLevelLockIndication();  // a second try keeps it up
  scene.AdvanceSeconds(1.0);
  EXPECT_TRUE(hint->ActiveSelf());
  scene.AdvanceSeconds(0.6);
  EXPECT_FALSE(hint->ActiveSelf());
}

}  // namespace
}  // namespace game::test
