// The bot on the shop half of the loop: a wild ant's drop flight ends at the machine, which shrinks it
// into two ants in its pen; the bot, on its own, walks over them (they stack), then into the ant
// garden (they are unloaded there), and the observer counts each step once, with no error.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "bot/Autoplayer.h"
#include "bot/BotWorld.h"
#include "bot/RunObserver.h"
#include "catching/DraggableDropAnimator.h"
#include "core/EventChannels.h"
#include "shop/CharacterStack.h"
#include "shop/ShrinkedArea.h"

namespace bot::test {
namespace {

void WriteShop(BotWorld& world) {
  world.Write("data/GameSettings.json",
              R"({"$type": "GameSettings", "Levels": ["@data/Level1.json"],
                  "AnimalsData": {"$type": "AnimalEntryData", "Animals": [
                    {"Type": "Ant", "ShopTemplate": "@scenes/templates/ShrunkAnt.json", "TypeRare": "AntRare",
                     "AnimalData": {"Level": 1, "Health": 1, "MassScale": 1.0, "Price": 5},
                     "ShrinkDuration": 0.4, "ShrinkUpgrades": "@data/AntYield.json"}]},
                  "RopesData": {"$type": "RopesData"},
                  "XpSystem": {"$type": "ExperienceLevelsData", "LevelMaxXP": [10, 30]}})");
  world.Write("data/AntYield.json", R"({"$type": "UpgradeLevelsDataSO", "UpgradeLevels": {"levels": [
                  {"Level": 0, "Cost": 0, "Value": 1, "IsLockedByLevel": false, "LevelLock": 0},
                  {"Level": 1, "Cost": 20, "Value": 2, "IsLockedByLevel": false, "LevelLock": 0}]}})");
  world.Write("data/StackLadder.json", R"({"$type": "UpgradeLevelsDataSO", "UpgradeLevels": {"levels": [
                  {"Level": 0, "Cost": 0, "Value": 4, "IsLockedByLevel": false, "LevelLock": 0}]}})");
  world.Write("data/Level1.json", R"({"$type": "LevelData", "MissionsData": {"$type": "LevelMissionsData"},
                  "AreasData": [{"AreaType": "Area1", "SpawnCount": 1, "AnimalType": "Ant", "RespawnInSec": 5}]})");
  world.Write("data/ReachedTarget.json", R"({"$type": "DraggableItemEventChannelSO"})");
  world.Write("data/OpenGarden.json", R"({"$type": "VoidEventChannelSO"})");
  world.Write("data/MoneyChanged.json", R"({"$type": "VoidEventChannelSO"})");
  world.Write("data/AnimalPlaced.json", R"({"$type": "AnimalTypeChannelSO"})");
  world.Write(
      "scenes/templates/ShrunkAnt.json",
      R"({"$template": "ShrunkAnt", "root": {"id": "root", "name": "ShrunkAnt", "layer": 8, "components": [
                  {"$type": "SphereCollider", "radius": 0.3, "isTrigger": true},
                  {"$type": "TwMoveWithCurve", "toDisableOnFinish": false, "speed": 2},
                  {"$type": "ShrinkedAnimal"}]}})");
}

// The machine's pen 4 m south-west of the keeper, the garden 9 m east of the pen, a floor to walk on.
const char* kShop = R"([
  {"id": "gm", "name": "GameManager", "components": [{"$type": "GameManager", "money": "#money",
   "_characterStack": "#keeper", "characterMovement": "#keeper", "savingCooldown": 0}]},
  {"id": "money", "name": "Money", "components": [{"$type": "TwGameCurrency", "savingKey": "money",
   "_currencyChangedChannel": "@data/MoneyChanged.json"}]},
  {"id": "data", "name": "DataManager",
   "components": [{"$type": "DataManager", "_gameSettings": "@data/GameSettings.json"}]},
  {"id": "levels", "name": "LevelManager", "components": [{"$type": "LevelManager", "level": "#level",
   "keyLevel": "levelIndex", "keyLevelCompleted": "levelCompleted"}]},
  {"id": "floor", "name": "Floor", "components": [{"$type": "NavSurface", "size": [40, 0, 40]}]},
  {"id": "joystick", "name": "Joystick", "components": [{"$type": "Joystick"}]},
  {"id": "keeper", "name": "Keeper", "components": [
     {"$type": "CharacterController", "center": [0, 1, 0]},
     {"$type": "CharacterMovement", "joystick": "#joystick", "movementSpeed": 0.1},
     {"$type": "CharacterStack", "_parentStack": "#column", "_posCurve": "#stackCurve",
      "_stackAmountUpgradeLevels": "@data/StackLadder.json", "_keySavingStackingLevel": "stackLevel"},
     {"$type": "ShrinkedDetector", "_characterStack": "#keeper", "_radius": 1.5,
      "_layerCollisions": 256, "_timeBetweenScans": 0.1}],
   "children": [{"id": "column", "name": "Column", "position": [0, 2, 0]},
                {"id": "stackCurve", "name": "StackCurve", "position": [0, 4, 0]}]},
  {"id": "machine", "name": "ShrinkMachine", "position": [-3, 0, -8], "components": [
     {"$type": "ShrinkManager", "_shrinkSlots": ["#slot"], "_posAnimalSpawn": "#pen", "_spawnRadius": 0.5,
      "_delayStartSpawn": 0.2, "_delayBetweenMultipleOutput": 0.2,
      "_draggableReachedTargetChannel": "@data/ReachedTarget.json",
      "_keySavingCurrentAnimals": "machinePen", "_keySavingQueue": "machineQueue",
      "_keySavingUpgrades": "machineYields"}],
   "children": [
     {"id": "slot", "name": "Slot", "components": [{"$type": "ShrinkSlot", "_posAnimalSpawn": "#slotSpawn",
      "_curvePos": "#slotCurve"}]},
     {"id": "slotSpawn", "name": "SlotSpawn", "position": [0, 1, 0]},
     {"id": "slotCurve", "name": "SlotCurve", "position": [0, 3, 2]},
     {"id": "target", "name": "MachineTarget", "position": [3, 1, 0]},
     {"id": "pen", "name": "Pen", "position": [0, 0, 4]}]},
  {"id": "wildAnt", "name": "WildAnt", "position": [3, 0, -2], "components": [
     {"$type": "DraggableAnimal", "transformToMove": "#wildAnt", "_draggableDropAnimator": "#wildAnt",
      "_reachedTargetChannel": "@data/ReachedTarget.json"},
     {"$type": "DraggableDropAnimator", "_draggableItem": "#wildAnt", "_dragDurtaion": 0.5,
      "_reachedTargetChannel": "@data/ReachedTarget.json"}]},
  {"id": "zones", "name": "Zones", "components": [{"$type": "VoidChannelEventListener",
   "_channel": "@data/OpenGarden.json",
   "OnEventRaised": [{"target": "#garden:ShrinkedArea", "call": "InitOnEnable"}]}]},
  {"id": "level", "name": "Level1", "components": [{"$type": "Level", "_shrinkedAreas": ["#garden"]}],
   "children": [
     {"id": "garden", "name": "Garden", "position": [6, 0, -4], "components": [
        {"$type": "BoxCollider", "isTrigger": true, "size": [3, 2, 3], "center": [0, 1, 0]},
        {"$type": "ShrinkedArea", "_animalAreaType": "Area1", "_posAnimalSpawn": "#gardenSpot",
         "_spawnRadius": 0.5, "_delayEnableCollider": 0.1, "_keySavingIndex": "1",
         "_keySavingAnimalsCount": "count", "_onAnimalPlacedChannel": "@data/AnimalPlaced.json"}],
      "children": [{"id": "gardenSpot", "name": "GardenSpot", "position": [0, 0, 0]}]}]}
])";

TEST(BotShopScenario, StacksThePensCreaturesAndUnloadsThemIntoTheirGarden) {
  BotWorld world;
  WriteShop(world);
  // The ant's yield was bought up to 2 in an earlier session.
  world.Store().SaveEnum("machineYields", std::map<AnimalType, int32_t>{{AnimalType::Ant, 2}});
  ASSERT_TRUE(world.Load("Shop", kShop));
  engine::Scene& scene = world.Scene();
  RunObserver observer(scene, world.Analytics());
  Autoplayer player(scene);
  const auto frame = [&] {
    player.Frame();
    scene.AdvanceFixedSteps(1);
    observer.AfterFrame();
  };
  frame();  // the game's start-up
  engine::Diagnostics d;
  // What the zones and the drop point would do: open the garden, and let the ant's flight end at the
  // machine.
  world.Scene().GetServices().assets->Load<VoidEventChannelSO>("data/OpenGarden.json", d)->RaiseEvent();
  scene.FindComponent<DraggableDropAnimator>()->AnimateToTarget(scene.FindObject("MachineTarget"));

  const ShrinkedArea* garden = scene.FindComponent<ShrinkedArea>();
  const CharacterStack* stack = scene.FindComponent<CharacterStack>();
  int maxStacked = 0;
  for (int i = 0; i < 50 * 60 && garden->ShrinkedAnimals().size() < 2; ++i) {
    frame();
    maxStacked = std::max(maxStacked, stack->Count());
  }
  observer.Finish();
  ASSERT_EQ(garden->ShrinkedAnimals().size(), 2u);
  EXPECT_EQ(maxStacked, 2) << "both were carried together";
  EXPECT_EQ(stack->Count(), 0);
  const RunCounters& c = observer.Counters();
  EXPECT_EQ(c.shrunkCreated, 2);
  EXPECT_EQ(c.stacked, 2);
  EXPECT_EQ(c.placedInGardens, 2);
  EXPECT_TRUE(observer.Errors().empty()) << observer.Errors().front();
}

}  // namespace
}  // namespace bot::test
