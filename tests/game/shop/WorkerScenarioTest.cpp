// Workers on a scene loaded from disk, with the real machine (its queue, slot and flights into the pen),
// real gardens and a real navigation mesh: a worker hired by a zone milestone walks to the pen, stacks
// the shrunk creatures of its kind only (a creature still flying out of the machine is followed, not
// taken), never leaves with a partly filled stack, carries a full one to the first of its gardens with
// room, and stands at the first garden while all are full. Milestones hire and upgrade it; the zone
// restores both after a reload through the SQLite save, and later level-ups change neither.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/EventChannels.h"
#include "engine/core/Scene.h"
#include "engine/data/SceneLoader.h"
#include "engine/nav/NavAgent.h"
#include "game/support/DiskSceneFixture.h"
#include "progression/UnlockManager.h"
#include "progression/UpgradableItem.h"
#include "progression/Zone.h"
#include "progression/ZoneUnlockItem.h"
#include "progression/ZoneUpgradeItem.h"
#include "shop/CharacterStack.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkedAnimal.h"
#include "shop/ShrinkedArea.h"
#include "shop/WorkerController.h"
#include "support/KeeperRig.h"
#include "support/ShopLoopFiles.h"

namespace game::test {
namespace {

// North is +z. The machine at (0, 0, -8) with its pen at (0, 0, -4) and the worker's point in front of
// it at (0, 0, -1); the worker's two ant gardens west (first choice) and east; the keeper far north,
// without a sensor, so that only the worker takes creatures from the pen.
const std::string kScene = R"({"$scene": "Workers", "objects": [
  {"id": "gm", "name": "GameManager", "components": [{"$type": "GameManager", "money": "#money",
   "_characterStack": "#keeper", "characterMovement": "#keeper", "savingCooldown": 0, )" +
                           test_support::KeeperRigReferences({.movement = false, .stack = false}) + R"(}]},
  {"id": "money", "name": "Money", "components": [{"$type": "TwGameCurrency", "savingKey": "money",
   "_currencyChangedChannel": "@data/MoneyChanged.json"}]},
  {"id": "data", "name": "DataManager",
   "components": [{"$type": "DataManager", "_gameSettings": "@data/GameSettings.json"}]},
  {"id": "levels", "name": "LevelManager", "components": [{"$type": "LevelManager", "level": "#level",
   "keyLevel": "levelIndex", "keyLevelCompleted": "levelCompleted"}]},
  {"id": "xp", "name": "Experience", "components": [{"$type": "ExperienceSystem", "_keyXpSaving": "xp",
   "_onLevelChangedChannel": "@data/PlayerLevelChanged.json"}]},
  {"id": "unlocks", "name": "Unlocks", "components": [{"$type": "UnlockManager", "_delayEnable": 0.2,
   "_durationUnlock": 0.2}]},
  {"id": "floor", "name": "Floor", "components": [{"$type": "NavSurface", "size": [40, 0, 40]}]},
  {"id": "joystick", "name": "Joystick", "components": [{"$type": "Joystick"}]},
  {"id": "keeper", "name": "Keeper", "position": [0, 0, 15], "components": [
     {"$type": "CharacterController", "center": [0, 1, 0]},
     {"$type": "CharacterMovement", "joystick": "#joystick", "movementSpeed": 0.1},
     {"$type": "CharacterStack", "_parentStack": "#keeper", "_posCurve": "#keeper", "_stackAmountUpgradeLevels": "@data/StackLadder.json",
      "_keySavingStackingLevel": "stackLevel"}]},
  {"id": "machine", "name": "ShrinkMachine", "position": [0, 0, -8], "components": [
     {"$type": "ShrinkManager", "_shrinkSlots": ["#slot"], "_posAnimalSpawn": "#pen", "_spawnRadius": 0.5,
      "_posWorkerStackTarget": "#penFront", "_delayStartSpawn": 0.2, "_delayBetweenMultipleOutput": 0.2,
      "_draggableReachedTargetChannel": "@data/ReachedTarget.json",
      "_keySavingCurrentAnimals": "machinePen", "_keySavingQueue": "machineQueue",
      "_keySavingUpgrades": "machineYields"}],
   "children": [
     {"id": "slot", "name": "Slot", "components": [{"$type": "ShrinkSlot", "_posAnimalSpawn": "#slotSpawn",
      "_curvePos": "#slotCurve"}]},
     {"id": "slotSpawn", "name": "SlotSpawn", "position": [0, 1, 0]},
     {"id": "slotCurve", "name": "SlotCurve", "position": [0, 6, 2]},
     {"id": "pen", "name": "Pen", "position": [0, 0, 4]},
     {"id": "penFront", "name": "PenFront", "position": [0, 0, 7]}]},
  {"id": "zone", "name": "Zone", "components": [{"$type": "Zone", "_areaType": "Area1",
   "_milestones": [
     {"SellAmount": 1, "XpReward": 10, "ToUnlock": "#worker:ZoneUnlockItem"},
     {"SellAmount": 1, "XpReward": 10, "ToUpgrade": "#worker:ZoneUpgradeItem"},
     {"SellAmount": 1, "XpReward": 10, "ToUpgrade": "#look:ZoneUpgradeItem"},
     {"SellAmount": 50, "XpReward": 10}],
   "_keySavingCounter": "zoneCounter", "_keyLevel": "zoneLevel"}]},
  {"id": "lock", "name": "ZoneLock", "components": [{"$type": "LevelLockedArea",
   "_maxLevelRopeChangedChannel": "@data/PlayerLevelChanged.json", "_areaType": "Area1",
   "_zoneToUnlock": "#zone:Zone"}]},
  {"id": "look", "name": "Look", "position": [0, 0, 10], "components": [
     {"$type": "UpgradableItem", "_levels": ["#look0", "#look1"]},
     {"$type": "ZoneUpgradeItem", "ItemType": "Env", "UpgradableItem": "#look"}],
   "children": [{"id": "look0", "name": "Look0", "active": false}, {"id": "look1", "name": "Look1", "active": false}]},
  {"id": "worker", "name": "Worker", "active": false, "position": [0, 0, 3], "components": [
     {"$type": "NavAgent", "speed": 3, "acceleration": 20, "angularSpeed": 720, "radius": 0.3},
     {"$type": "WorkerController", "_areaType": "Area1",
      "_workerLevels": [{"MoveSpeed": 3, "MaxStack": 3, "AnimatorSpeed": 1, "Props": []},
                        {"MoveSpeed": 4, "MaxStack": 5, "AnimatorSpeed": 1.5, "Props": ["#cart"]}],
      "_delayStartOnEnable": 0.5, "_speedChase": 5, "_characterStack": "#workerStack",
      "_shrinkedAreas": ["#gardenW", "#gardenE"], "_navMeshAgent": "#worker", "_minDistance": 0.6},
     {"$type": "ZoneUnlockItem", "UnlockType": "Worker", "InitOnUnlock": "#worker"},
     {"$type": "ZoneUpgradeItem", "ItemType": "Worker", "UpgradableItem": "#worker"}],
   "children": [
     {"id": "workerStack", "name": "Stack", "components": [{"$type": "CharacterStack",
      "_parentStack": "#workerColumn", "_posCurve": "#workerCurve", "_distanceInStack": 0.3, "_stackMaxSize": 6}]},
     {"id": "workerColumn", "name": "Column", "position": [0, 1.2, -0.4]},
     {"id": "workerCurve", "name": "Curve", "position": [0, 3, 0]},
     {"id": "cart", "name": "Cart", "active": false}]},
  {"id": "level", "name": "Level1", "components": [{"$type": "Level", "_shrinkedAreas": ["#gardenW", "#gardenE"],
   "_zones": ["#zone"]}],
   "children": [
     {"id": "gardenW", "name": "GardenWest", "position": [-10, 0, -4], "components": [
        {"$type": "ShrinkedArea", "_animalAreaType": "Area1", "_capacity": 3, "_posAnimalSpawn": "#gardenWSpot",
         "_spawnRadius": 0.5, "_delayEnableCollider": 0.1, "_workerTarget": "#gardenWWorker",
         "_keySavingIndex": "1", "_keySavingAnimalsCount": "count", "_onAnimalPlacedChannel": "@data/AnimalPlaced.json"}],
      "children": [{"id": "gardenWSpot", "name": "Spot"},
                   {"id": "gardenWWorker", "name": "WorkerSpot", "position": [0, 0, 2.5]}]},
     {"id": "gardenE", "name": "GardenEast", "position": [10, 0, -4], "components": [
        {"$type": "ShrinkedArea", "_animalAreaType": "Area1", "_capacity": 2, "_posAnimalSpawn": "#gardenESpot",
         "_spawnRadius": 0.5, "_delayEnableCollider": 0.1, "_workerTarget": "#gardenEWorker",
         "_keySavingIndex": "2", "_keySavingAnimalsCount": "count", "_onAnimalPlacedChannel": "@data/AnimalPlaced.json"}],
      "children": [{"id": "gardenESpot", "name": "Spot"},
                   {"id": "gardenEWorker", "name": "WorkerSpot", "position": [0, 0, 2.5]}]}]},)" +
                           test_support::KeeperRigObjects({.movement = false, .stack = false}) + R"(
]})";

constexpr const char* kWestKey = "_shrinkedArea11_count";
constexpr const char* kEastKey = "_shrinkedArea12_count";

float Flat(const engine::Vec3& a, const engine::Vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

class WorkerScenario : public DiskSceneFixture {
 protected:
  WorkerScenario() : DiskSceneFixture("keeper-worker-scenario") {
    test_support::WriteShopLoopData(root);
    // Ants (Area1) and ladybugs (Area2) on the same shrunk template.
    Write("data/GameSettings.json", R"({"$type": "GameSettings", "Levels": ["@data/Level1.json"],
        "AnimalsData": {"$type": "AnimalEntryData", "Animals": [
          {"Type": "Ant", "ShopTemplate": "@scenes/templates/ShrunkAnt.json",
           "AnimalData": {"Level": 1, "Health": 1, "MassScale": 1.0, "Price": 5}, "ShrinkDuration": 0.4, "ShrinkUpgrades": "@data/AntYield.json"},
          {"Type": "LadyBug", "ShopTemplate": "@scenes/templates/ShrunkAnt.json",
           "AnimalData": {"Level": 1, "Health": 1, "MassScale": 1.0, "Price": 5}, "ShrinkDuration": 0.4, "ShrinkUpgrades": "@data/AntYield.json"}]},
        "RopesData": {"$type": "RopesData"},
        "XpSystem": {"$type": "ExperienceLevelsData", "LevelMaxXP": [100, 200]}})");
    Write("data/Level1.json", R"({"$type": "LevelData", "MissionsData": {"$type": "LevelMissionsData"},
        "AreasData": [{"AreaType": "Area1", "SpawnCount": 0, "AnimalType": "Ant", "RespawnInSec": 5},
                      {"AreaType": "Area2", "SpawnCount": 0, "AnimalType": "LadyBug", "RespawnInSec": 5}]})");
    Write("data/PlayerLevelChanged.json", R"({"$type": "IntEventChannelSO"})");
    Write("scenes/Workers.json", kScene);
    UseDiskAssets();
  }

  void Load() {
    engine::Diagnostics d;
    ASSERT_TRUE(engine::LoadSceneByName(scene, *gameAssets, "Workers", d)) << d.Format();
    ASSERT_TRUE(d.Ok()) << d.Format();
    scene.AdvanceFixedSteps(1);  // the game's start-up
  }

  // Opens both gardens (what their zones do) and hires the worker (what its milestone does).
  void OpenGardensAndHire() {
    Garden(0).InitOnEnable();
    Garden(1).InitOnEnable();
    Only<ZoneUnlockItem>().Unlock();
  }

  ShrinkedArea& Garden(int index) {
    return *scene.FindObject(index == 0 ? "GardenWest" : "GardenEast")->GetComponent<ShrinkedArea>();
  }
  WorkerController& Worker() { return Only<WorkerController>(); }
  CharacterStack& WorkerStack() { return *Worker()._characterStack.Get(); }
  ShrinkManager& Machine() { return Only<ShrinkManager>(); }
  Zone& TheZone() { return Only<Zone>(); }
  engine::Vec3 WorkerAt() { return Worker().GetTransform().Position(); }
  engine::Vec3 MachinePoint() { return scene.FindObject("PenFront")->GetTransform().Position(); }

  int PenCount(AnimalType type) {
    int n = 0;
    for (const auto& ref : Machine().ShrinkedAnimals()) n += ref && ref->AnimalType() == type ? 1 : 0;
    return n;
  }

  // The zone's current milestone counted and its pad completed.
  void PassMilestone() {
    TheZone().UpdateSelledCounter(AnimalType::Ant);
    ASSERT_TRUE(TheZone().IsUpgradeAvailable());
    TheZone().Upgrade();
  }
};

TEST_F(WorkerScenario, CapacityThreeTakesTwoWaitsAtTheMachineFollowsTheThirdUntilLandedAndCarriesAllThree) {
  Load();
  OpenGardensAndHire();
  WorkerController& worker = Worker();
  ASSERT_TRUE(worker.Object().ActiveSelf()) << "the milestone item shows the worker";
  EXPECT_EQ(worker.AnimalType(), AnimalType::Ant);
  EXPECT_EQ(WorkerStack().CurrentCapacity(), 3);
  EXPECT_EQ(worker.CurrentState(), WorkerState::Idle);

  // Two ants and a ladybug come out of the machine.
  Machine().AddAnimalToQueue(AnimalType::Ant);
  Machine().AddAnimalToQueue(AnimalType::LadyBug);
  Machine().AddAnimalToQueue(AnimalType::Ant);
  ASSERT_TRUE(StepUntil([&] { return WorkerStack().Count() == 2; }, 1500));
  EXPECT_EQ(PenCount(AnimalType::Ant), 0);

  // None left: back to the machine's point, waiting there with the two.
  ASSERT_TRUE(StepUntil([&] { return worker.CurrentState() == WorkerState::WaitingForMachine; }, 500));
  EXPECT_LE(Flat(WorkerAt(), MachinePoint()), 1.0f);
  StepUntil([] { return false; }, 150);
  EXPECT_EQ(worker.CurrentState(), WorkerState::WaitingForMachine)
      << "a partly filled stack is not delivered";
  EXPECT_EQ(WorkerStack().Count(), 2);
  EXPECT_EQ(Garden(0).CurrentAmount(), 0);

  // A third ant: followed while it flies out of the machine, taken only once landed.
  Machine().AddAnimalToQueue(AnimalType::Ant);
  ShrinkedAnimal* third = nullptr;
  ASSERT_TRUE(
      StepUntil([&] { return (third = Machine().GetAnimalOfType(AnimalType::Ant)) != nullptr; }, 500));
  ASSERT_TRUE(third->IsReachingShrinkMachineGarden()) << "the fixture must catch the flight";
  int flyingSteps = 0;
  while (third->IsReachingShrinkMachineGarden() && flyingSteps < 500) {
    scene.AdvanceFixedSteps(1);
    ++flyingSteps;
    ASSERT_EQ(WorkerStack().Count(), 2) << "taken in flight, step " << flyingSteps;
    if (third->IsReachingShrinkMachineGarden()) {
      EXPECT_EQ(worker.CurrentState(), WorkerState::Stacking);
      EXPECT_EQ(worker.CurrentShrinkedTarget(), third);
    }
  }
  EXPECT_GT(flyingSteps, 2);

  // Full: all three go to the first garden, then the worker returns to the machine.
  ASSERT_TRUE(StepUntil([&] { return worker.CurrentState() == WorkerState::GoingToGarden; }, 500));
  EXPECT_EQ(worker.ShrinkedAreaTarget(), &Garden(0));
  ASSERT_TRUE(StepUntil([&] { return Garden(0).ShrinkedAnimals().size() == 3; }, 2000));
  EXPECT_TRUE(WorkerStack().IsEmpty());
  EXPECT_EQ(worker.Deliveries(), 3);
  ASSERT_TRUE(StepUntil([&] { return worker.CurrentState() == WorkerState::WaitingForMachine; }, 1500));

  // The ladybug was never touched.
  EXPECT_EQ(PenCount(AnimalType::LadyBug), 1);
  for (const auto& ref : Machine().ShrinkedAnimals()) EXPECT_FALSE(ref->IsStacked());
}

TEST_F(WorkerScenario, WithAllGardensFullItStandsAtTheFirstAndUnloadsOnceOneHasRoom) {
  sqlite->Save(kWestKey, int32_t{3});  // both gardens were full when the game was saved
  sqlite->Save(kEastKey, int32_t{2});
  Load();
  OpenGardensAndHire();
  ASSERT_EQ(Garden(0).CurrentAmount(), 3);
  ASSERT_EQ(Garden(1).CurrentAmount(), 2);
  WorkerController& worker = Worker();
  for (int i = 0; i < 3; ++i) Machine().AddAnimalToQueue(AnimalType::Ant);
  ASSERT_TRUE(StepUntil([&] { return WorkerStack().IsFull(); }, 3000));

  // To the first garden of its list, and it stays there with its stack.
  const engine::Vec3 westSpot =
      scene.FindObject("GardenWest")->GetTransform().Position() + engine::Vec3(0, 0, 2.5);
  ASSERT_TRUE(StepUntil([&] { return Flat(WorkerAt(), westSpot) <= 0.7f; }, 1500));
  StepUntil([] { return false; }, 300);
  EXPECT_EQ(WorkerStack().Count(), 3);
  EXPECT_EQ(worker.ShrinkedAreaTarget(), &Garden(0));
  EXPECT_LE(Flat(WorkerAt(), westSpot), 0.7f);
  EXPECT_EQ(Garden(0).CurrentAmount(), 3);
  EXPECT_EQ(Garden(1).CurrentAmount(), 2);

  // A customer takes one from the east garden: the worker walks over and fills it again.
  ASSERT_NE(Garden(1).HandOverToCustomer(&Garden(1)), nullptr);
  ASSERT_EQ(Garden(1).CurrentAmount(), 1);
  ASSERT_TRUE(StepUntil([&] { return Garden(1).CurrentAmount() == 2; }, 2000));
  EXPECT_EQ(WorkerStack().Count(), 2);
  EXPECT_EQ(worker.Deliveries(), 1);
  EXPECT_EQ(Garden(0).CurrentAmount(), 3);
}

TEST_F(WorkerScenario, AnUpgradePastTheLastLevelKeepsTheLastAndStillRaisesOnUpgrade) {
  Load();
  OpenGardensAndHire();
  WorkerController& worker = Worker();
  int raised = 0;
  struct Counter {
    int* n;
    void Count() { ++*n; }
  } counter{&raised};
  worker.OnUpgrade.Add(engine::Callback<>(&counter, &Counter::Count));
  auto& agent = *worker.Object().GetComponent<engine::NavAgent>();

  struct Step {
    int level;
    int capacity;
    float speed;
    bool cart;
  };
  const std::vector<Step> steps = {{1, 5, 4, true}, {1, 5, 4, true}, {1, 5, 4, true}};
  for (size_t i = 0; i < steps.size(); ++i) {
    worker.Upgrade();
    EXPECT_EQ(worker.LevelIndex(), steps[i].level) << i;
    EXPECT_EQ(WorkerStack().CurrentCapacity(), steps[i].capacity) << i;
    EXPECT_FLOAT_EQ(agent.Speed(), steps[i].speed) << i;
    EXPECT_EQ(scene.FindObject("Cart")->ActiveSelf(), steps[i].cart) << i;
    EXPECT_EQ(raised, static_cast<int>(i) + 1) << i;
  }
  worker.OnUpgrade.Remove(engine::Callback<>(&counter, &Counter::Count));
}

TEST_F(WorkerScenario, MilestonesHireAndUpgradeAtTheLevelUpLaterLevelUpsChangeNothingAndAReloadRestoresBoth) {
  Load();
  WorkerController& worker = Worker();
  EXPECT_FALSE(worker.Object().ActiveSelf()) << "hidden until its milestone is passed";
  EXPECT_FALSE(worker.IsHired());
  Garden(0).InitOnEnable();

  // Two milestones passed before the level-up: it reveals both items, the hire first.
  PassMilestone();
  PassMilestone();
  UnlockManager& unlocks = Only<UnlockManager>();
  unlocks.InitLevelUnlocks();
  ASSERT_EQ(unlocks.CurrentUnlockables().size(), 2u);
  EXPECT_EQ(unlocks.CurrentUnlockables()[0]->GetUnlockType(), UnlockType::Worker);
  EXPECT_FALSE(worker.Object().ActiveSelf()) << "nothing shows before the reveal";
  unlocks.StartUnlockItems();
  ASSERT_TRUE(StepUntil([&] { return !unlocks.IsUnlocking(); }, 200));
  EXPECT_TRUE(worker.Object().ActiveSelf());
  EXPECT_TRUE(worker.IsHired());
  EXPECT_EQ(worker.LevelIndex(), 1);
  EXPECT_TRUE(scene.FindObject("Cart")->ActiveSelf());

  // The third milestone changes the look.
  PassMilestone();
  unlocks.InitLevelUnlocks();
  unlocks.StartUnlockItems();
  ASSERT_TRUE(StepUntil([&] { return !unlocks.IsUnlocking(); }, 200));
  EXPECT_EQ(Only<UpgradableItem>().CurrentLevel(), 1);
  EXPECT_TRUE(scene.FindObject("Look1")->ActiveSelf());
  ASSERT_TRUE(StepUntil([&] { return worker.CurrentState() == WorkerState::WaitingForMachine; }, 1000));

  // Saved (the central save keeps the zone's milestone index; the worker saves nothing). Later
  // level-ups (the zone's lock hears each one, and the zone may be asked to initialise again) neither
  // restart the worker nor apply the upgrades a second time.
  scene.NotifyApplicationPause(true);
  ASSERT_EQ(sqlite->LoadOr("zoneLevel", int32_t{-1}), 3);
  auto& levelChanged = Asset<IntEventChannelSO>("data/PlayerLevelChanged.json");
  for (int level = 2; level <= 4; ++level) {
    levelChanged.RaiseEvent(level);
    TheZone().Init();
    scene.AdvanceFixedSteps(5);
  }
  EXPECT_EQ(TheZone().MilestoneIndex(), 3);
  EXPECT_TRUE(worker.Object().ActiveSelf());
  EXPECT_EQ(worker.LevelIndex(), 1);
  EXPECT_EQ(WorkerStack().CurrentCapacity(), 5);
  EXPECT_EQ(worker.CurrentState(), WorkerState::WaitingForMachine);
  EXPECT_EQ(Only<UpgradableItem>().CurrentLevel(), 1);
  EXPECT_TRUE(scene.FindObject("Look1")->ActiveSelf());
  EXPECT_FALSE(scene.FindObject("Look0")->ActiveSelf());

  // After a reload the zone hires the worker again, at its upgraded level, and it goes to work.
  ASSERT_TRUE(scene.ReloadActiveScene());
  scene.AdvanceFixedSteps(1);
  WorkerController& restored = Worker();
  EXPECT_TRUE(restored.Object().ActiveSelf());
  EXPECT_TRUE(restored.IsHired());
  EXPECT_EQ(restored.LevelIndex(), 1);
  EXPECT_EQ(WorkerStack().CurrentCapacity(), 5);
  EXPECT_TRUE(scene.FindObject("Cart")->ActiveSelf());
  EXPECT_TRUE(scene.FindObject("Look1")->ActiveSelf());
  EXPECT_FALSE(scene.FindObject("Look0")->ActiveSelf());
  Garden(0).InitOnEnable();
  Machine().AddAnimalToQueue(AnimalType::Ant);
  ASSERT_TRUE(StepUntil([&] { return WorkerStack().Count() == 1; }, 1500)) << "the restored worker works";
}

}  // namespace
}  // namespace game::test
