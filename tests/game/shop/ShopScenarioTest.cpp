// The shop loop end to end on a scene loaded from disk, real trigger volumes, real physics queries and
// an SQLite save, driven only through the joystick: a wild ant's drop flight ends on the machine's
// target, the machine shrinks it into two shrunk ants (the yield bought earlier is 2) that fly into
// its pen, the keeper walks up, his sensor chases and stacks both, he walks into the first garden
// (opened by the scene event that zones raise) which unloads both, the central save stores the
// garden's count, and the reloaded scene restores the two ants in the garden and an empty stack.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "catching/DraggableDropAnimator.h"
#include "core/EventChannels.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Joystick.h"
#include "engine/services/SqliteSaveStore.h"
#include "game/support/GameFixture.h"
#include "shop/CharacterStack.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkedAnimal.h"
#include "shop/ShrinkedArea.h"
#include "support/TempDir.h"

namespace game::test {
namespace {

constexpr const char* kGardenKey = "_shrinkedArea11_count";  // "_shrinked{area}{index}_{count part}"

class ShopScenario : public GameFixture {
 protected:
  ShopScenario() {
    Write("data/GameSettings.json",
          R"({"$type": "GameSettings", "Levels": ["@data/Level1.json"],
              "AnimalsData": {"$type": "AnimalEntryData", "Animals": [
                {"Type": "Ant", "ShopTemplate": "@scenes/templates/ShrunkAnt.json", "TypeRare": "AntRare",
                 "AnimalData": {"Level": 1, "Health": 1, "MassScale": 1.0, "Price": 5},
                 "ShrinkDuration": 0.4, "ShrinkUpgrades": "@data/AntYield.json"}]},
              "RopesData": {"$type": "RopesData"},
              "XpSystem": {"$type": "ExperienceLevelsData", "LevelMaxXP": [10, 30]}})");
    Write("data/AntYield.json", R"({"$type": "UpgradeLevelsDataSO", "UpgradeLevels": {"levels": [
              {"Level": 0, "Cost": 0, "Value": 1, "IsLockedByLevel": false, "LevelLock": 0},
              {"Level": 1, "Cost": 20, "Value": 2, "IsLockedByLevel": false, "LevelLock": 0},
              {"Level": 2, "Cost": 80, "Value": 3, "IsLockedByLevel": false, "LevelLock": 0}]}})");
    Write("data/StackLadder.json", R"({"$type": "UpgradeLevelsDataSO", "UpgradeLevels": {"levels": [
              {"Level": 0, "Cost": 0, "Value": 4, "IsLockedByLevel": false, "LevelLock": 0}]}})");
    Write("data/Level1.json", R"({"$type": "LevelData", "MissionsData": {"$type": "LevelMissionsData"},
              "AreasData": [{"AreaType": "Area1", "SpawnCount": 1, "AnimalType": "Ant", "RespawnInSec": 5}]})");
    Write("data/ReachedTarget.json", R"({"$type": "DraggableItemEventChannelSO"})");
    Write("data/OpenGarden.json", R"({"$type": "VoidEventChannelSO"})");
    Write("data/MoneyChanged.json", R"({"$type": "VoidEventChannelSO"})");
    // The shrunk ant: a trigger sphere on the shrunk layer (the keeper's sensor looks there) and a
    // curve mover, so that every flight takes time.
    Write("scenes/templates/ShrunkAnt.json",
          R"({"$template": "ShrunkAnt", "root": {"id": "root", "name": "ShrunkAnt", "layer": 8, "components": [
              {"$type": "SphereCollider", "radius": 0.3, "isTrigger": true},
              {"$type": "TwMoveWithCurve", "toDisableOnFinish": false, "speed": 2},
              {"$type": "ShrinkedAnimal"}]}})");
    // The machine at the south end (its pen 4 m south of the keeper), the garden 6 m east of the pen;
    // children's positions are local.
    Write("scenes/Shop.json", R"({"$scene": "Shop", "objects": [
        {"id": "gm", "name": "GameManager", "components": [{"$type": "GameManager", "money": "#money",
         "_characterStack": "#keeper", "characterMovement": "#keeper", "savingCooldown": 0}]},
        {"id": "money", "name": "Money", "components": [{"$type": "TwGameCurrency", "savingKey": "money",
         "_currencyChangedChannel": "@data/MoneyChanged.json"}]},
        {"id": "data", "name": "DataManager",
         "components": [{"$type": "DataManager", "_gameSettings": "@data/GameSettings.json"}]},
        {"id": "levels", "name": "LevelManager", "components": [{"$type": "LevelManager", "level": "#level",
         "keyLevel": "levelIndex", "keyLevelCompleted": "levelCompleted"}]},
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
        {"id": "machine", "name": "ShrinkMachine", "position": [0, 0, -8], "components": [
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
               "_keySavingAnimalsCount": "count"}],
            "children": [{"id": "gardenSpot", "name": "GardenSpot", "position": [0, 0, 0]}]}]}
      ]})");
    gameAssets = std::make_unique<engine::AssetDatabase>(root);
    sqlite = std::make_unique<engine::SqliteSaveStore>(root / "save.db");
    // The ant's yield was bought up to 2 in an earlier session.
    sqlite->SaveEnum("machineYields", std::map<AnimalType, int32_t>{{AnimalType::Ant, 2}});
    engine::Services& services = scene.MutableServices();
    services.assets = gameAssets.get();
    services.saveStore = sqlite.get();
    engine::InstallSceneLoader(services, *gameAssets);
  }

  // The scene goes before the store and the assets it uses.
  void TearDown() override {
    scene.Unload();
    std::filesystem::remove_all(root);
  }

  void Write(const std::string& path, const std::string& text) { test_support::WriteFile(root, path, text); }

  template <class T>
  T& Asset(const std::string& path) {
    engine::Diagnostics d;
    T* asset = gameAssets->Load<T>(path, d);
    EXPECT_TRUE(asset && d.Ok()) << path << ": " << d.Format();
    return *asset;
  }

  template <class T>
  T& Only() {
    const auto found = scene.FindComponents<T>(true);
    EXPECT_EQ(found.size(), 1u);
    return *found.front();
  }

  // The scene's first frame (the game's start-up) and the event that opens the first garden.
  void StartAndOpenTheGarden() {
    scene.AdvanceFixedSteps(1);
    Asset<VoidEventChannelSO>("data/OpenGarden.json").RaiseEvent();
  }

  template <class F>
  bool StepUntil(F done, int maxSteps) {
    for (int i = 0; i < maxSteps && !done(); ++i) scene.AdvanceFixedSteps(1);
    return done();
  }

  bool Landed(const ShrinkManager& machine) const {
    if (machine.ShrinkedAnimals().size() != 2) return false;
    for (const auto& ref : machine.ShrinkedAnimals()) {
      if (!ref || ref->IsReachingShrinkMachineGarden()) return false;
    }
    return true;
  }

  engine::Vec3 KeeperPosition() { return scene.FindObject("Keeper")->GetTransform().Position(); }

  std::filesystem::path root = test_support::UniqueTempDir("keeper-shop-scenario");
  std::unique_ptr<engine::AssetDatabase> gameAssets;
  std::unique_ptr<engine::SqliteSaveStore> sqlite;
};

TEST_F(ShopScenario, ShrunkAntsAreStackedUnloadedIntoTheGardenSavedAndRestoredAfterAReload) {
  engine::Diagnostics d;
  ASSERT_TRUE(engine::LoadSceneByName(scene, *gameAssets, "Shop", d)) << d.Format();
  ASSERT_TRUE(d.Ok()) << d.Format();
  StartAndOpenTheGarden();
  ShrinkManager& machine = Only<ShrinkManager>();
  CharacterStack& stack = Only<CharacterStack>();
  ShrinkedArea& garden = Only<ShrinkedArea>();
  engine::Joystick& joystick = Only<engine::Joystick>();
  ASSERT_TRUE(machine.IsInitialized());
  ASSERT_EQ(machine.GetShrinkedPerAnimal(AnimalType::Ant), 2) << "the saved yield";
  ASSERT_EQ(stack.CurrentCapacity(), 4);

  // The wild ant's drop flight ends on the machine's target: the machine takes it from the channel.
  Only<DraggableDropAnimator>().AnimateToTarget(scene.FindObject("MachineTarget"));
  ASSERT_TRUE(StepUntil([&] { return Landed(machine); }, 200));
  for (const auto& ref : machine.ShrinkedAnimals()) {
    EXPECT_EQ(ref->AnimalType(), AnimalType::Ant);
    const engine::Vec3 p = ref->GetTransform().Position();
    EXPECT_LE(std::hypot(p.x - 0.0f, p.z + 4.0f), 0.5f + 1e-4f) << "landed in the pen";
  }
  StepUntil([] { return false; }, 100);
  EXPECT_EQ(machine.ShrinkedAnimals().size(), 2u) << "one ant became exactly two";

  // South to the pen: the sensor chases each ant for a second, then stacks it.
  joystick.SetAxes(0, -1);
  ASSERT_TRUE(StepUntil([&] { return KeeperPosition().z <= -3.6f; }, 200));
  joystick.SetAxes(0, 0);
  ASSERT_TRUE(StepUntil([&] { return stack.Count() == 2; }, 200));
  EXPECT_TRUE(machine.ShrinkedAnimals().empty()) << "stacked ants leave the pen";

  // East into the garden: it unloads both, one per pop cooldown, and they land there.
  joystick.SetAxes(1, 0);
  ASSERT_TRUE(StepUntil([&] { return KeeperPosition().x >= 6.0f; }, 200));
  joystick.SetAxes(0, 0);
  ASSERT_TRUE(StepUntil([&] { return garden.ShrinkedAnimals().size() == 2; }, 300));
  EXPECT_EQ(stack.Count(), 0);
  EXPECT_EQ(garden.CurrentAmount(), 2);

  // The central save on pause writes the garden's count through the level's garden list.
  ASSERT_EQ(garden.SaveKey(), kGardenKey);
  scene.NotifyApplicationPause(true);
  EXPECT_EQ(sqlite->LoadOr(kGardenKey, int32_t{-1}), 2);
  EXPECT_FALSE(sqlite->HasKey("machinePen")) << "the pen is empty";

  // Reloaded: the garden, opened again, holds two ants; the keeper carries nothing.
  const int loads = scene.LoadCount();
  ASSERT_TRUE(scene.ReloadActiveScene());
  ASSERT_EQ(scene.LoadCount(), loads + 1);
  StartAndOpenTheGarden();
  ShrinkedArea& restored = Only<ShrinkedArea>();
  ASSERT_EQ(restored.ShrinkedAnimals().size(), 2u);
  for (const auto& ref : restored.ShrinkedAnimals()) {
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->AnimalType(), AnimalType::Ant);
  }
  EXPECT_EQ(Only<CharacterStack>().Count(), 0);
  EXPECT_TRUE(Only<ShrinkManager>().ShrinkedAnimals().empty());
  EXPECT_EQ(scene.FindComponents<ShrinkedAnimal>(true).size(), 2u) << "no ant anywhere but in the garden";
}

}  // namespace
}  // namespace game::test
