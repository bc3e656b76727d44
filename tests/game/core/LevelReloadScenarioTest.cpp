/*
 * Plays a small game loaded from JSON files through two level ends and checks that each scene
 * reload builds the level that the saved counter asks for. The fixture writes the catalogue, the
 * level templates and the scene to disk, then loads assets from there and keeps the progress in
 * SQLite. After each load Started() has to run the first frame before the level can be examined. A
 * reload replaces the managers, so a reference from before it must not be used again; the helpers
 * look the current ones up through Instance().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/EventChannels.h"
#include "core/GameTypes.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/services/SqliteSaveStore.h"
#include "game/support/DiskSceneFixture.h"
#include "support/KeeperRig.h"

namespace game::test {
namespace {

// A small game on disk: two levels, each spawned from its own template, a scene with the game, data
// and level managers, and the progress in an SQLite save next to it.
class LevelReloadScenarioTest : public DiskSceneFixture {
 protected:
  LevelReloadScenarioTest() : DiskSceneFixture("keeper-level-reload") {
    RegisterLevelTypes(engine::TypeRegistry::Global());
    Write("data/GameSettings.json",
          R"({"$type": "GameSettings", "Levels": ["@data/LevelA.json", "@data/LevelB.json"],
              "AnimalsData": {"$type": "AnimalEntryData"}, "RopesData": {"$type": "RopesData"},
              "XpSystem": {"$type": "ExperienceLevelsData", "LevelMaxXP": [10, 30]}})");
    Write("data/PlayerLevelInitialized.json", R"({"$type": "IntEventChannelSO"})");
    Write("data/MoneyChanged.json", R"({"$type": "VoidEventChannelSO"})");
    // The two levels differ only in name. The template's root carries that name, which lets
    // PlayedLevel() tell which one was spawned. Both name the same channel asset, so a level that
    // failed to leave it would be counted next to its successor.
    for (const char* name : {"LevelA", "LevelB"}) {
      Write(std::string("data/") + name + ".json",
            std::string(R"({"$type": "LevelData", "LevelTemplate": "@scenes/templates/)") + name +
                R"(.json", "MissionsData": {"$type": "LevelMissionsData"},
                   "AreasData": [{"AreaType": "Area1", "AnimalType": "Ant"}]})");
      Write(std::string("scenes/templates/") + name + ".json",
            std::string(R"({"$template": ")") + name + R"(", "root": {"id": "root", "name": ")" + name +
                R"(", "components": [{"$type": "Level",
                    "_onPlayerLevelInitializedChannel": "@data/PlayerLevelInitialized.json"}]}})");
    }
    for (const auto& [path, text] : test_support::KeeperRigFiles()) Write(path, text);
    Write("scenes/Game.json", R"({"$scene": "Game", "objects": [
        {"id": "gm", "name": "GameManager", "components": [{"$type": "GameManager", "money": "#money",
         )" + test_support::KeeperRigReferences() +
                                  R"(}]},
        {"id": "money", "name": "Money", "components": [{"$type": "TwGameCurrency", "savingKey": "money",
         "_currencyChangedChannel": "@data/MoneyChanged.json"}]},
        {"id": "data", "name": "DataManager",
         "components": [{"$type": "DataManager", "_gameSettings": "@data/GameSettings.json"}]},
        {"id": "levels", "name": "LevelManager", "components": [{"$type": "LevelManager",
         "keyLevel": "levelIndex", "keyLevelCompleted": "levelCompleted", "delayLoadNextLevel": 1.5}]},)" +
                                  test_support::KeeperRigObjects() + R"(
      ]})");
    // Called without an argument this also sets up the SQLite save, which the end of the test
    // closes and opens again from its file.
    UseDiskAssets();
  }

  // The level manager of the scene as it stands after its first frame.
  LevelManager& Started() {
    // The level is chosen and spawned during this step, so it is needed after every load. The
    // returned reference holds only until the next reload.
    scene.AdvanceFixedSteps(1);
    LevelManager* manager = LevelManager::Instance();
    EXPECT_NE(manager, nullptr);
    return *manager;
  }

  // Gives an empty string when there is no manager or no level, so a comparison with a level name
  // fails instead of following a null pointer.
  std::string PlayedLevel() {
    const Level* level = LevelManager::Instance() ? LevelManager::Instance()->CurrentLevel() : nullptr;
    return level ? level->Object().Name() : "";
  }

  // Loads the channel by the path the templates use, to reach the object that the spawned level
  // listens to. A failed load counts as 0 listeners.
  size_t LevelListeners() {
    engine::Diagnostics d;
    IntEventChannelSO* channel = gameAssets->Load<IntEventChannelSO>("data/PlayerLevelInitialized.json", d);
    return channel ? channel->ListenerCount() : 0;
  }
};

TEST_F(LevelReloadScenarioTest, FinishedLevelReloadsTheSceneIntoTheNextLevelWithTheCounterSaved) {
  engine::Diagnostics d;
  ASSERT_TRUE(engine::LoadSceneByName(scene, *gameAssets, "Game", d)) << d.Format();

  LevelManager& first = Started();
  EXPECT_EQ(PlayedLevel(), "LevelA");
  EXPECT_TRUE(first.IsTutorialLevel());
  // The save is still empty here: without the level-completed flag, even a first launch counts as
  // a loaded game.
  EXPECT_TRUE(first.IsLoadedSavedGame());
  EXPECT_EQ(LevelListeners(), 1u);

  // Taken before the level end, so the checks below measure only the reload that it causes.
  const int loads = scene.LoadCount();
  first.StartLoadNextLevel();
  // 1.48 seconds stay just under the scene's delayLoadNextLevel of 1.5; the following 0.02 reach
  // it.
  scene.AdvanceSeconds(1.48);
  EXPECT_EQ(scene.LoadCount(), loads) << "still in the transition";
  scene.AdvanceSeconds(0.02);
  ASSERT_EQ(scene.LoadCount(), loads + 1) << "the scene was reloaded";

  LevelManager& second = Started();
  EXPECT_EQ(PlayedLevel(), "LevelB");
  EXPECT_EQ(second.CurrentLevelIndex(), 1);
  EXPECT_FALSE(second.IsLoadedSavedGame()) << "this load follows a finished level";
  EXPECT_EQ(DataManager::Instance()->CurrentLevel(), second.LevelData());
  EXPECT_EQ(scene.FindComponents<Level>(true).size(), 1u) << "only the new level's copy exists";
  EXPECT_EQ(LevelListeners(), 1u) << "the old level left the channel with its scene";

  // After the last level the list starts again, while the counter keeps growing.
  second.StartLoadNextLevel();
  scene.AdvanceSeconds(1.5);
  LevelManager& third = Started();
  EXPECT_EQ(PlayedLevel(), "LevelA");
  // Counter 2 with two levels gives position 2 % 2 = 0, so LevelA plays again, but the tutorial
  // belongs to counter 0 alone.
  EXPECT_EQ(third.CurrentLevelIndex(), 2);
  EXPECT_FALSE(third.IsTutorialLevel());

  // The counter is on disk: a later launch reads it back.
  scene.Unload();
  // Closes the first store before the file is opened again. The scene is unloaded by then, and the
  // services' pointer is cleared next because it would otherwise refer to the destroyed store.
  sqlite.reset();
  scene.MutableServices().saveStore = nullptr;
  // A new store object on the same file, so the values below come from disk and not from the
  // memory of the first store.
  engine::SqliteSaveStore relaunched(root / "save.db");
  EXPECT_EQ(relaunched.LoadOr("levelIndex", int32_t{-1}), 2);
  EXPECT_FALSE(relaunched.HasKey("levelCompleted")) << "the flag was consumed by the load that followed";
}

}  // namespace
}  // namespace game::test
