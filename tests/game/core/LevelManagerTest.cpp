/*
 * Drives a LevelManager through a test scene and checks which level it picks, what it answers
 * about that level and what it writes when the level ends. A test fills the shared settings with
 * levels, spawns a data manager and a level manager over them, and calls Init by hand, because the
 * saved counter and the level-finished flag are read there. Tests that expect a level end to be
 * stored spawn an initialised game manager first. The save and the settings outlast an unloaded
 * scene, so tests with several cases reset them between passes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/GameTypes.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/anim/Animator.h"
#include "game/support/GameFixture.h"

namespace game::test {
namespace {

// A data manager with `levelCount` levels, a level placed in the scene and a level manager using it.
class LevelManagerTest : public GameFixture {
 protected:
  LevelManagerTest() { RegisterLevelTypes(engine::TypeRegistry::Global()); }

  // Appends to the list without clearing it, so a test with several cases clears the list first. A
  // count of 0 adds nothing.
  void MakeLevels(int count) {
    for (int i = 0; i < count; ++i) settings.Levels.push_back(&MakeAsset<LevelData>());
  }

  DataManager& SpawnData() {
    return Spawn<DataManager>("DataManager", [this](DataManager& d) { d._gameSettings = &settings; });
  }

  // The managers; `placeLevel`: the scene has a level of its own.
  LevelManager& SpawnLevelManager(bool placeLevel = true) {
    // Init finds the level list only through this data manager, so it has to be in the scene
    // before a test calls Init.
    SpawnData();
    Level* placed = placeLevel ? &Spawn<Level>("Level") : nullptr;
    return Spawn<LevelManager>("LevelManager", [placed](LevelManager& m) { m.level = placed; });
  }

  // An initialised game manager, so that central saves are allowed.
  GameManager& SpawnGameManager() {
    GameManager& gm = Spawn<GameManager>("GameManager");
    scene.AdvanceFixedSteps(1);
    return gm;
  }

  // One asset for the whole test: it survives scene.Unload(), and each data manager spawned later
  // points at it again.
  GameSettings& settings = MakeAsset<GameSettings>();
};

// expectedLevel is a position in the level list, expectedCounter the running number of levels
// played. They part once the counter passes the end of the list: counter 5 with 2 levels plays
// position 5 % 2 = 1, while the counter stays 5.
struct LevelChoiceCase {
  std::optional<int32_t> savedIndex;  // none: no saved key
  int levelCount;
  size_t expectedLevel;
  int32_t expectedCounter;
  bool expectedTutorial;
};

TEST_F(LevelManagerTest, PlaysTheLevelOfTheSavedCounterLoopingOverTheList) {
  // The tutorial goes by the counter and not by the position: counters 0 and 3 with 3 levels both
  // play the first level, but only counter 0 is the tutorial.
  const LevelChoiceCase cases[] = {
      {std::nullopt, 3, 0, 0, true},
      {0, 3, 0, 0, true},
      {2, 3, 2, 2, false},
      {3, 3, 0, 3, false},
      {4, 3, 1, 4, false},
      {5, 2, 1, 5, false},
      {7, 1, 0, 7, false},
      // a corrupt negative counter restarts from the first level
      {-3, 2, 0, 0, true},
  };
  for (const LevelChoiceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "saved " << (c.savedIndex ? std::to_string(*c.savedIndex) : "none")
                                    << ", " << c.levelCount << " levels");
    settings.Levels.clear();
    MakeLevels(c.levelCount);
    // Removes the counter of the previous case; otherwise a case without a saved index would still
    // find one.
    savedData.DeleteSaveFile();
    LevelManager& manager = SpawnLevelManager();
    // The key's name is read from the spawned manager, so the counter can be written only now, and
    // it has to be there before Init reads it.
    if (c.savedIndex) savedData.Save(manager.keyLevel, *c.savedIndex);

    manager.Init();

    const LevelData* expected = settings.Levels[c.expectedLevel];
    EXPECT_EQ(manager.LevelData(), expected);
    EXPECT_EQ(DataManager::Instance()->CurrentLevel(), expected) << "the catalogue reads the chosen level";
    EXPECT_EQ(manager.CurrentLevelIndex(), c.expectedCounter);
    EXPECT_EQ(manager.IsTutorialLevel(), c.expectedTutorial);
    // Asks about the counter as corrected by Init, so the case saved as -3 checks 0 here, not the
    // negative value.
    EXPECT_EQ(manager.GetLevelToLoad(c.expectedCounter), static_cast<int32_t>(c.expectedLevel));
    scene.Unload();
  }
}

TEST_F(LevelManagerTest, UsesTheScenesOwnLevel) {
  MakeLevels(1);
  LevelManager& manager = SpawnLevelManager();
  manager.Init();
  EXPECT_EQ(manager.CurrentLevel(), manager.level.Get());
  // Without this the comparison above would also pass if both sides were null.
  EXPECT_NE(manager.CurrentLevel(), nullptr);
}

TEST_F(LevelManagerTest, DataThatHoldsNoPlayableLevelBuildsNothing) {
  struct Case {
    const char* name;
    int levelCount;
    bool nullEntry;
    bool placeLevel;
  };
  // The second case has a levelCount of 0 plus a null entry, which makes a list of one null. In
  // the third the level data exists, but nothing can supply a Level object.
  const Case cases[] = {
      {"no levels at all", 0, false, true},
      {"a missing level asset", 0, true, true},
      {"no level in the scene and no template", 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.Levels.clear();
    MakeLevels(c.levelCount);
    if (c.nullEntry) settings.Levels.push_back(nullptr);
    LevelManager& manager = SpawnLevelManager(c.placeLevel);
    manager.Init();
    EXPECT_EQ(manager.CurrentLevel(), nullptr);
    // With one real entry the data may still be chosen although no level could be built, so
    // LevelData() is checked only for the cases without any.
    if (c.levelCount == 0) {
      EXPECT_EQ(manager.LevelData(), nullptr);
    }
    EXPECT_FALSE(manager.IsLevelContainsArea(AreaType::Area1));
    scene.Unload();
  }
}

TEST_F(LevelManagerTest, TheLevelFinishedFlagMarksOnlyTheNextLoad) {
  MakeLevels(2);
  LevelManager& first = SpawnLevelManager();
  savedData.Save(first.keyLevelCompleted, true);
  first.Init();
  EXPECT_FALSE(first.IsLoadedSavedGame()) << "this load follows a finished level";
  EXPECT_FALSE(savedData.HasKey(first.keyLevelCompleted)) << "the flag is deleted once read";
  // Only the scene goes; the save stays, so the second manager reads what the first one left, as a
  // relaunch would.
  scene.Unload();

  LevelManager& relaunch = SpawnLevelManager();
  relaunch.Init();
  EXPECT_TRUE(relaunch.IsLoadedSavedGame());
}

TEST_F(LevelManagerTest, AreasAndCreaturesAreThoseOfTheLevelsAreaData) {
  MakeLevels(1);
  settings.Levels[0]->AreasData = {{AreaType::Area1, 3, AnimalType::Ant, 5.0f, {}},
                                   {AreaType::Area2, 3, AnimalType::Bee, 5.0f, {}}};
  LevelManager& manager = SpawnLevelManager();
  EXPECT_FALSE(manager.IsLevelContainsAnimalType(AnimalType::Ant)) << "no level before Init";
  manager.Init();

  const std::pair<AreaType, bool> areas[] = {
      {AreaType::Area1, true}, {AreaType::Area2, true}, {AreaType::Area3, false}, {AreaType::Area4, false}};
  for (const auto& [area, contained] : areas) {
    EXPECT_EQ(manager.IsLevelContainsArea(area), contained) << "area " << static_cast<int>(area);
  }
  // AntRare is a value of its own: an area with Ant does not make the level contain the rare kind.
  const std::pair<AnimalType, bool> animals[] = {{AnimalType::Ant, true},
                                                 {AnimalType::Bee, true},
                                                 {AnimalType::Frog, false},
                                                 {AnimalType::AntRare, false}};
  for (const auto& [animal, contained] : animals) {
    EXPECT_EQ(manager.IsLevelContainsAnimalType(animal), contained)
        << "creature " << static_cast<int>(animal);
  }
}

TEST_F(LevelManagerTest, FinishingALevelRunsOnceAndReloadsAfterTheDelay) {
  MakeLevels(2);
  int reloads = 0;
  std::string reloadedName;
  // Stands in for the real scene load: it counts the calls and keeps the name, and the scene stays
  // as it is, so the manager can still be read after the reload.
  scene.MutableServices().sceneLoader = [&](engine::Scene&, const std::string& name) {
    ++reloads;
    reloadedName = name;
    return true;
  };
  scene.SetActiveSceneName("MainScene");
  SpawnGameManager();
  engine::Animator& transition = Spawn<engine::Animator>("Transition", [](engine::Animator& a) {
    a.states = {{"Idle", 1, true, 1, {}}, {"FadeOut", 1, false, 1, {}}};
  });
  LevelManager& manager = SpawnLevelManager();
  manager.animTransition = &transition;
  manager.fadeOutTransitionState = "FadeOut";
  manager.delayLoadNextLevel = 2.0f;
  manager.Init();
  scene.AdvanceSeconds(6.0);

  manager.StartLoadNextLevel();
  scene.AdvanceSeconds(1.0);
  manager.StartLoadNextLevel();  // the keeper steps on the next-level point again during the transition

  EXPECT_TRUE(manager.IsLoadingLevel());
  EXPECT_EQ(manager.CurrentLevelIndex(), 1) << "the counter moved on once";
  EXPECT_EQ(transition.CurrentState(), "FadeOut");
  EXPECT_EQ(savedData.LoadOr(manager.keyLevel, int32_t{-1}), 1);
  EXPECT_TRUE(savedData.LoadOr(manager.keyLevelCompleted, false));

  // 1.0 + 0.98 = 1.98 seconds since the first call, just under the delay of 2; the next 0.02
  // complete it. Had the second call restarted the wait, the reload would come only at 3.0.
  scene.AdvanceSeconds(0.98);
  EXPECT_EQ(reloads, 0) << "the reload waits delayLoadNextLevel seconds from the first call";
  scene.AdvanceSeconds(0.02);
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(reloadedName, "MainScene");
  // Long enough for a second reload scheduled by the repeated call to show up.
  scene.AdvanceSeconds(5.0);
  EXPECT_EQ(reloads, 1);
}

TEST_F(LevelManagerTest, LevelEndRightAfterAnotherSaveStillStoresTheIndex) {
  MakeLevels(2);
  scene.MutableServices().sceneLoader = [](engine::Scene&, const std::string&) { return true; };
  SpawnGameManager();
  LevelManager& manager = SpawnLevelManager();
  manager.Init();
  scene.AdvanceSeconds(6.0);
  scene.NotifyApplicationPause(true);  // a central save now starts the cooldown
  // Proves that the pause really saved, with the counter still at 0. If that save had been
  // refused, no cooldown would be running and the test would show nothing.
  ASSERT_EQ(savedData.LoadOr(manager.keyLevel, int32_t{-1}), 0);

  manager.StartLoadNextLevel();

  EXPECT_EQ(savedData.LoadOr(manager.keyLevel, int32_t{-1}), 1)
      << "the next scene load must find the new counter although the cooldown is running";
  EXPECT_TRUE(analytics.Errors().empty());
}

// A level end whose central save is refused (here: the game never finished its start-up) writes none of
// its batch: the reload plays the level again from the last save instead of half a level change.
TEST_F(LevelManagerTest, LevelEndWhoseCentralSaveIsRefusedWritesNothing) {
  MakeLevels(2);
  scene.MutableServices().sceneLoader = [](engine::Scene&, const std::string&) { return true; };
  // Spawned directly and not through SpawnGameManager(), whose fixed step runs the start-up that
  // central saves depend on.
  Spawn<GameManager>("GameManager", [](GameManager& g) { g.isDemoScene = true; });
  LevelManager& manager = SpawnLevelManager();
  manager.Init();
  savedData.Save("money", int32_t{7});
  // Counted after Init and just before the level end, so a difference can only come from the level
  // end. The total also catches keys of the batch that the test does not name.
  const size_t keys = savedData.KeyCount();

  manager.StartLoadNextLevel();

  EXPECT_FALSE(savedData.HasKey(manager.keyLevel));
  EXPECT_FALSE(savedData.HasKey(manager.keyLevelCompleted));
  EXPECT_EQ(savedData.KeyCount(), keys);
  EXPECT_EQ(analytics.ErrorMessages(), std::vector<std::string>{"Unable to save level"});
}

TEST_F(LevelManagerTest, FailedCounterWriteIsReportedAsLevel) {
  MakeLevels(1);
  SpawnGameManager();
  LevelManager& manager = SpawnLevelManager();
  manager.Init();
  // Saves of this one key fail until ClearFailures(). Save() and DebugSave() each report their own
  // failure, hence the same message twice below.
  store.FailSavesOf(manager.keyLevel);
  manager.Save();
  manager.DebugSave(4);
  EXPECT_EQ(analytics.ErrorMessages(),
            (std::vector<std::string>{"Unable to save level", "Unable to save level"}));
  EXPECT_FALSE(savedData.HasKey(manager.keyLevel));

  store.ClearFailures();
  // DebugSave stores its argument as the counter without wrapping it: 4 stays 4 although the list
  // holds a single level.
  manager.DebugSave(4);
  EXPECT_EQ(savedData.LoadOr(manager.keyLevel, int32_t{-1}), 4);
}

}  // namespace
}  // namespace game::test
