// The level end as one batch of the save: what the finished level owned goes (its pads, zones, gardens,
// rare gardens, the machine's pen and queue), its leftover shrunk creatures are credited at their
// catalogue price, and what carries over stays (money, experience, the machine's yields). The next load
// reads the credit back; a commit that fails leaves the save as it was.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "core/TwGameCurrency.h"
#include "engine/services/SaveStore.h"
#include "game/support/DiskSceneFixture.h"
#include "shop/CharacterStack.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkSlot.h"
#include "shop/ShrinkedAnimal.h"
#include "shop/ShrinkedArea.h"
#include "support/KeeperRig.h"

namespace game::test {
namespace {

constexpr int32_t kAntPrice = 5;
constexpr int32_t kBeePrice = 12;
constexpr int32_t kFrogPrice = 18;

// Keys of the finished level, the same in every level (the key formats hold no level).
const char* const kLevelKeys[] = {"machinePen",      "machineQueue",   "_shrinkedArea11_count",
                                  "zone1Level",      "zone1Counter",   "_shrinkedRare_AntRare",
                                  "gardenPad_state", "gardenPad_price"};

// Two levels built from templates of one layout: a zone whose first garden is open, a rare garden, and a
// pad inside a closed plot. Level A's first area holds ants, level B's bees. The scene has the game,
// data, level, missions and analytics managers, the money, the keeper's stack and a machine with a slot.
class LevelEndTest : public DiskSceneFixture {
 protected:
  LevelEndTest() : DiskSceneFixture("keeper-level-end") {
    Write("data/GameSettings.json",
          R"({"$type": "GameSettings", "Levels": ["@data/LevelA.json", "@data/LevelB.json"],
              "AnimalsData": {"$type": "AnimalEntryData", "Animals": [
                {"Type": "Ant", "ShopTemplate": "@scenes/templates/Shrunk.json", "TypeRare": "AntRare",
                 "AnimalData": {"Level": 1, "Price": 5}, "ShrinkUpgrades": "@data/Yield.json"},
                {"Type": "AntRare", "IsRare": true, "ShopTemplate": "@scenes/templates/Shrunk.json",
                 "AnimalData": {"Level": 1, "Price": 25}, "ShrinkUpgrades": "@data/Yield.json"},
                {"Type": "Bee", "ShopTemplate": "@scenes/templates/Shrunk.json",
                 "AnimalData": {"Level": 1, "Price": 12}, "ShrinkUpgrades": "@data/Yield.json"},
                {"Type": "Frog", "ShopTemplate": "@scenes/templates/Shrunk.json",
                 "AnimalData": {"Level": 1, "Price": 18}, "ShrinkUpgrades": "@data/Yield.json"}]},
              "RopesData": {"$type": "RopesData"},
              "XpSystem": {"$type": "ExperienceLevelsData", "LevelMaxXP": [10, 30]}})");
    Write("data/Yield.json", R"({"$type": "UpgradeLevelsDataSO", "UpgradeLevels": {"levels": [
              {"Level": 0, "Cost": 0, "Value": 1}, {"Level": 1, "Cost": 20, "Value": 2},
              {"Level": 2, "Cost": 80, "Value": 3}]}})");
    Write("data/StackLadder.json", R"({"$type": "UpgradeLevelsDataSO", "UpgradeLevels": {"levels": [
              {"Level": 0, "Cost": 0, "Value": 6}]}})");
    Write("data/ReachedTarget.json", R"({"$type": "DraggableItemEventChannelSO"})");
    Write("data/MoneyChanged.json", R"({"$type": "VoidEventChannelSO"})");
    Write("scenes/templates/Shrunk.json", R"({"$template": "Shrunk", "root": {"id": "root", "name": "Shrunk",
              "components": [{"$type": "ShrinkedAnimal"}]}})");
    WriteLevel("LevelA", "Ant");
    WriteLevel("LevelB", "Bee");
    for (const auto& [path, text] : test_support::KeeperRigFiles()) Write(path, text);
    Write("scenes/Game.json", R"({"$scene": "Game", "objects": [
        {"id": "gm", "name": "GameManager", "components": [{"$type": "GameManager", "money": "#money",
         "_characterStack": "#keeper", "savingCooldown": 5,
         )" + test_support::KeeperRigReferences({.stack = false}) +
                                  R"(}]},
        {"id": "money", "name": "Money", "components": [{"$type": "TwGameCurrency", "savingKey": "money",
         "_currencyChangedChannel": "@data/MoneyChanged.json"}]},
        {"id": "data", "name": "DataManager",
         "components": [{"$type": "DataManager", "_gameSettings": "@data/GameSettings.json"}]},
        {"id": "levels", "name": "LevelManager", "components": [{"$type": "LevelManager",
         "keyLevel": "levelIndex", "keyLevelCompleted": "levelCompleted", "delayLoadNextLevel": 1.5}]},
        {"id": "missions", "name": "Missions", "components": [{"$type": "TwMissionsManager",
         "keySaving": "missionIndex", "_showInstructionsPopupChannel": {"$type": "VoidEventChannelSO"},
         "_onClosedInstructionsPopupChannel": {"$type": "VoidEventChannelSO"}}]},
        {"id": "analytics", "name": "Analytics", "components": [{"$type": "AnalyticsManager"}]},
        {"id": "keeper", "name": "Keeper", "components": [{"$type": "CharacterStack", "_parentStack": "#column",
         "_posCurve": "#column", "_stackAmountUpgradeLevels": "@data/StackLadder.json",
         "_keySavingStackingLevel": "stackLevel"}],
         "children": [{"id": "column", "name": "Column", "position": [0, 2, 0]}]},
        {"id": "machine", "name": "Machine", "components": [{"$type": "ShrinkManager", "_shrinkSlots": ["#slot"],
         "_posAnimalSpawn": "#pen", "_delayStartSpawn": 0.2, "_delayBetweenMultipleOutput": 0.2,
         "_draggableReachedTargetChannel": "@data/ReachedTarget.json", "_keySavingCurrentAnimals": "machinePen",
         "_keySavingQueue": "machineQueue", "_keySavingUpgrades": "machineYields"}],
         "children": [{"id": "slot", "name": "Slot", "components": [{"$type": "ShrinkSlot",
                        "_posAnimalSpawn": "#pen"}]},
                      {"id": "pen", "name": "Pen", "position": [0, 0, 4]}]},)" +
                                  test_support::KeeperRigObjects({.stack = false}) + R"(
      ]})");
    UseDiskAssets(/*withSqliteSave=*/false);
  }

  void WriteLevel(const std::string& name, const std::string& creature) {
    Write("data/" + name + ".json", R"({"$type": "LevelData", "LevelTemplate": "@scenes/templates/)" + name +
                                        R"(.json", "MissionsData": {"$type": "LevelMissionsData"},
              "AreasData": [{"AreaType": "Area1", "SpawnCount": 1, "AnimalType": ")" +
                                        creature + R"("}]})");
    Write("scenes/templates/" + name + ".json", R"({"$template": ")" + name + R"(", "root": {"id": "root",
        "name": ")" + name + R"(", "components": [{"$type": "Level", "_shrinkedAreas": ["#garden"],
          "_shrinkedRareAreas": ["#rare"], "_zones": ["#zone"]}],
        "children": [
          {"id": "garden", "name": "Garden", "components": [{"$type": "ShrinkedArea", "_capacity": 8,
           "_animalAreaType": "Area1", "_posAnimalSpawn": "#garden", "_keySavingIndex": "1",
           "_keySavingAnimalsCount": "count"}]},
          {"id": "zone", "name": "Zone", "components": [{"$type": "Zone", "_areaType": "Area1",
           "_milestones": [{"SellAmount": 8, "XpReward": 10}], "_firstShrinkedArea": "#garden:ShrinkedArea",
           "_keySavingCounter": "zone1Counter", "_keyLevel": "zone1Level"}]},
          {"id": "rare", "name": "RareGarden", "active": false, "components": [
           {"$type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
           {"$type": "ShrinkedRareArea", "_areaType": "Area1", "_posAnimalSpawn": "#rare",
            "_collider": "#rare:BoxCollider", "_moneySpawner": "#rareCoins:MoneySpawner"}],
           "children": [{"id": "rareCoins", "name": "Coins", "components": [
             {"$type": "MoneySpawner", "_objectPooler": "#rareCoins:ObjectPool"},
             {"$type": "ObjectPool", "prefab": "@scenes/templates/Shrunk.json", "size": 0}]}]},
          {"id": "plot", "name": "Plot", "active": false, "children": [{"id": "pad", "name": "Pad",
           "components": [{"$type": "PurchasableArea", "_keySavingId": "gardenPad", "_keySavingState": "_state",
                           "_keySavingRemainingPrice": "_price"}]}]}
        ]}})");
  }

  // A game saved in the middle of level A: money, experience, a bought pad, a zone on its way, three ants
  // in the garden, a bought rare garden, two ants in the machine's pen and a bee in its queue.
  void SaveMidLevelA() {
    savedData.Save("levelIndex", int32_t{0});
    savedData.Save("money", int32_t{100});
    savedData.Save("xp", int32_t{40});
    savedData.Save("missionIndex", int32_t{3});
    savedData.SaveEnum("machinePen", std::vector<AnimalType>{AnimalType::Ant, AnimalType::Ant});
    savedData.SaveEnum("machineQueue", std::deque<AnimalType>{AnimalType::Bee});
    savedData.SaveEnum("machineYields",
                       std::map<AnimalType, int32_t>{{AnimalType::Ant, 1}, {AnimalType::Bee, 2}});
    savedData.Save("_shrinkedArea11_count", int32_t{3});
    savedData.Save("zone1Level", int32_t{0});
    savedData.Save("zone1Counter", int32_t{5});
    savedData.Save("_shrinkedRare_AntRare", false);
    savedData.Save("gardenPad_state", int32_t{3});
    savedData.Save("gardenPad_price", int32_t{0});
  }

  LevelManager& Load() {
    engine::Diagnostics d;
    EXPECT_TRUE(engine::LoadSceneByName(scene, *gameAssets, "Game", d)) << d.Format();
    scene.AdvanceFixedSteps(1);  // the start-up
    return *LevelManager::Instance();
  }

  // Leftovers of every kind: one pen ant onto the keeper's stack (one stays in the pen), a frog dropped
  // in, so the queued bee (yield 2) enters the slot and the frog waits in the queue.
  void MakeLeftovers() {
    scene.AdvanceSeconds(0.2);
    ShrinkManager& machine = Only<ShrinkManager>();
    ASSERT_EQ(machine.ShrinkedAnimals().size(), 2u);
    ASSERT_TRUE(Only<CharacterStack>().AddToStack(machine.ShrinkedAnimals().front().Get()));
    machine.AddAnimalToQueue(AnimalType::Frog);
    ASSERT_TRUE(Only<ShrinkSlot>().IsOccupied());
    ASSERT_EQ(Only<ShrinkSlot>().CurrentAnimal(), AnimalType::Bee);
  }

  int32_t Money() { return GameManager::Instance()->Money()->CurrentFullAmount(); }
};

TEST_F(LevelEndTest, TheFinishedLevelsKeysGoItsLeftoversAreCreditedAndTheRestCarriesOver) {
  SaveMidLevelA();
  LevelManager& first = Load();
  ASSERT_EQ(Only<ShrinkedArea>().CurrentAmount(), 3);
  MakeLeftovers();
  scene.AdvanceSeconds(6.0);  // a central save on the way would be refused by the cooldown: the end's is not

  first.StartLoadNextLevel();

  // Pen 1 ant, stack 1 ant, slot 1 bee at yield 2, queue 1 frog at yield 1, garden 3 ants.
  const int32_t credit = kAntPrice + kAntPrice + 2 * kBeePrice + kFrogPrice + 3 * kAntPrice;
  EXPECT_EQ(savedData.LoadOr("money", int32_t{-1}), 100 + credit);
  EXPECT_EQ(savedData.LoadOr("levelLeftoversCredit", int32_t{-1}), credit);
  EXPECT_EQ(savedData.LoadOr("levelIndex", int32_t{-1}), 1);
  EXPECT_TRUE(savedData.LoadOr("levelCompleted", false));
  for (const char* key : kLevelKeys) EXPECT_FALSE(savedData.HasKey(key)) << key;
  EXPECT_EQ(savedData.LoadEnumOr("machineYields", std::map<AnimalType, int32_t>{}),
            (std::map<AnimalType, int32_t>{{AnimalType::Ant, 1}, {AnimalType::Bee, 2}}))
      << "the yields carry over";
  EXPECT_EQ(savedData.LoadOr("xp", int32_t{-1}), 40);
  EXPECT_EQ(savedData.LoadOr("levelTimeSec", int32_t{-1}), 0) << "the next level's time starts at 0";
  EXPECT_EQ(Only<CharacterStack>().Count(), 0);
  EXPECT_FALSE(Only<ShrinkSlot>().IsOccupied());
  EXPECT_EQ(analytics.ErrorMessages(), std::vector<std::string>{});

  scene.AdvanceSeconds(1.5);  // the reload
  LevelManager& second = *LevelManager::Instance();
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(second.CurrentLevel()->Object().Name(), "LevelB");
  EXPECT_FALSE(second.IsLoadedSavedGame());
  EXPECT_EQ(second.LeftoversCredit(), credit);
  EXPECT_FALSE(savedData.HasKey("levelLeftoversCredit")) << "read once";
  EXPECT_EQ(Money(), 100 + credit);
  const ShrinkedArea& garden = Only<ShrinkedArea>();
  EXPECT_TRUE(garden.IsInitialized());
  EXPECT_EQ(garden.AnimalType(), AnimalType::Bee) << "level B's own garden";
  EXPECT_EQ(garden.CurrentAmount(), 0);
  EXPECT_TRUE(Only<ShrinkManager>().ShrinkedAnimals().empty());

  // A later launch is a loaded game without a credit.
  scene.Unload();
  Load();
  EXPECT_TRUE(LevelManager::Instance()->IsLoadedSavedGame());
  EXPECT_EQ(LevelManager::Instance()->LeftoversCredit(), 0);
}

TEST_F(LevelEndTest, AFailedCommitKeepsTheSaveAsItWas) {
  SaveMidLevelA();
  LevelManager& first = Load();
  MakeLeftovers();
  scene.AdvanceSeconds(6.0);

  store.FailNextCommit();
  first.StartLoadNextLevel();

  EXPECT_EQ(savedData.LoadOr("money", int32_t{-1}), 100) << "no credit without the deletions";
  EXPECT_EQ(savedData.LoadOr("levelIndex", int32_t{-1}), 0);
  EXPECT_FALSE(savedData.HasKey("levelCompleted"));
  EXPECT_FALSE(savedData.HasKey("levelLeftoversCredit"));
  for (const char* key : kLevelKeys) EXPECT_TRUE(savedData.HasKey(key)) << key;
  EXPECT_EQ(analytics.ErrorMessages(), std::vector<std::string>{"Unable to save progress"});
}

// The level-start event comes once per level entered after a level end, although no mission has
// started yet then; the level's time counts that level's seconds only.
TEST_F(LevelEndTest, EachLevelEnteredAfterALevelEndReportsItsStartAndItsOwnTime) {
  savedData.Save("levelIndex", int32_t{0});
  LevelManager& first = Load();
  scene.AdvanceSeconds(100.0);
  first.StartLoadNextLevel();
  scene.AdvanceSeconds(1.5);  // reloaded into level 2
  scene.AdvanceSeconds(30.0);
  LevelManager::Instance()->StartLoadNextLevel();

  const auto count = [this](const std::string& name) {
    int n = 0;
    for (const std::string& event : analytics.DesignEventNames()) n += event == name ? 1 : 0;
    return n;
  };
  EXPECT_EQ(count("level1:playtimeSec:100"), 1);
  EXPECT_EQ(count("level2:start"), 1);
  EXPECT_EQ(count("level2:playtimeSec:30"), 1) << "level 2's seconds only";
  EXPECT_EQ(count("level1:start"), 0) << "a first launch counts as a loaded game";
}

}  // namespace
}  // namespace game::test
