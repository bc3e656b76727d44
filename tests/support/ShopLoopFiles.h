#pragma once

#include <string>

#include "support/KeeperRig.h"
#include "support/TempDir.h"

namespace test_support {

// The shop half of the loop as files under an assets root: a one-ant catalogue (yield ladder 1, 2, 3),
// a stack ladder of 4, the channels, the shrunk ant's template, and the objects of a shop scene
// (managers, joystick, a keeper with a stack and a shrunk-creature sensor, the machine with one slot
// and its pen, a wild ant whose drop flight can end on the machine's target, the first garden opened
// by the OpenGarden channel, and a walkable floor). The keeper starts at the origin; the machine stands
// at (machineX, 0, -8) with its pen 4 m south of the keeper's line; the garden at (6, 0, -4).
inline void WriteShopLoopData(const std::filesystem::path& root) {
  WriteFile(root, "data/GameSettings.json",
            R"({"$type": "GameSettings", "Levels": ["@data/Level1.json"],
                "AnimalsData": {"$type": "AnimalEntryData", "Animals": [
                  {"Type": "Ant", "ShopTemplate": "@scenes/templates/ShrunkAnt.json", "TypeRare": "AntRare",
                   "AnimalData": {"Level": 1, "Health": 1, "MassScale": 1.0, "Price": 5},
                   "ShrinkDuration": 0.4, "ShrinkUpgrades": "@data/AntYield.json"}]},
                "RopesData": {"$type": "RopesData"},
                "XpSystem": {"$type": "ExperienceLevelsData", "LevelMaxXP": [10, 30]}})");
  WriteFile(root, "data/AntYield.json", R"({"$type": "UpgradeLevelsDataSO", "UpgradeLevels": {"levels": [
                {"Level": 0, "Cost": 0, "Value": 1, "IsLockedByLevel": false, "LevelLock": 0},
                {"Level": 1, "Cost": 20, "Value": 2, "IsLockedByLevel": false, "LevelLock": 0},
                {"Level": 2, "Cost": 80, "Value": 3, "IsLockedByLevel": false, "LevelLock": 0}]}})");
  WriteFile(root, "data/StackLadder.json", R"({"$type": "UpgradeLevelsDataSO", "UpgradeLevels": {"levels": [
                {"Level": 0, "Cost": 0, "Value": 4, "IsLockedByLevel": false, "LevelLock": 0}]}})");
  WriteFile(root, "data/Level1.json",
            R"({"$type": "LevelData", "MissionsData": {"$type": "LevelMissionsData"},
                "AreasData": [{"AreaType": "Area1", "SpawnCount": 1, "AnimalType": "Ant", "RespawnInSec": 5}]})");
  for (const auto& [path, text] : KeeperRigFiles()) WriteFile(root, path, text);
  WriteFile(root, "data/ReachedTarget.json", R"({"$type": "DraggableItemEventChannelSO"})");
  WriteFile(root, "data/OpenGarden.json", R"({"$type": "VoidEventChannelSO"})");
  WriteFile(root, "data/MoneyChanged.json", R"({"$type": "VoidEventChannelSO"})");
  WriteFile(root, "data/AnimalPlaced.json", R"({"$type": "AnimalTypeChannelSO"})");
  // The shrunk ant: a trigger sphere on the shrunk layer (the keeper's sensor looks there) and a curve
  // mover, so that every flight takes time.
  WriteFile(
      root, "scenes/templates/ShrunkAnt.json",
      R"({"$template": "ShrunkAnt", "root": {"id": "root", "name": "ShrunkAnt", "layer": 8, "components": [
                {"$type": "SphereCollider", "radius": 0.3, "isTrigger": true},
                {"$type": "TwMoveWithCurve", "toDisableOnFinish": false, "speed": 2},
                {"$type": "ShrinkedAnimal"}]}})");
}

// The shop scene's objects, as a JSON array; children's positions are local.
inline std::string ShopLoopObjects(float machineX) {
  return R"([
  {"id": "gm", "name": "GameManager", "components": [{"$type": "GameManager", "money": "#money",
   "_characterStack": "#keeper", "characterMovement": "#keeper", "savingCooldown": 0, )" +
         KeeperRigReferences({.movement = false, .stack = false}) + R"(}]},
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
  {"id": "machine", "name": "ShrinkMachine", "position": [)" +
         std::to_string(machineX) + R"(, 0, -8], "components": [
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
      "children": [{"id": "gardenSpot", "name": "GardenSpot", "position": [0, 0, 0]}]}]},)" +
         KeeperRigObjects({.movement = false, .stack = false}) + R"(
])";
}

}  // namespace test_support
