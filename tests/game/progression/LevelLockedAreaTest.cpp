/*
 * Checks when a locked area of the level opens and what its badge shows while it is shut. The
 * level an area needs is either preset on it or taken from the creature that the current level
 * places there, and the area opens once the player's level reaches it. Each test prepares save and
 * catalogue with SpawnGame, then builds the area, and calls Init on the experience system last,
 * because that call announces the player's level on the channel the area listens to. Later
 * level-ups arrive on a second channel. Sender and receiver share the fixture's two channel
 * assets, so the lock is never set directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/EventChannels.h"
#include "engine/ui/TextLabel.h"
#include "game/support/GameFixture.h"
#include "progression/ExperienceSystem.h"
#include "progression/LevelDisplay.h"
#include "progression/LevelLockedArea.h"
#include "progression/ProgressionTypes.h"

namespace game::test {
namespace {

// A level whose Area1 holds ants (level 1) and Area2 bees (level 3); no Area3. Small caterpillars
// (level 2) are catalogued for a later level. XP table 10, 30, 60: saved XP 0 is player level 1, 10
// is 2, 30 is 3.
class LevelLockedAreaTest : public GameFixture {
 protected:
  LevelLockedAreaTest() {
    RegisterAreaTypes(engine::TypeRegistry::Global());
    xpTable.LevelMaxXP = {10, 30, 60};
    settings.XpSystem = &xpTable;
    // These levels decide the locks: Area2 holds bees and bees are level 3, so Area2 needs player
    // level 3.
    for (auto [type, level] : {std::pair{AnimalType::Ant, 1}, std::pair{AnimalType::Bee, 3},
                               std::pair{AnimalType::CaterpillarSmall, 2}}) {
      AnimalEntry e;
      e.Type = type;
      e.AnimalData.Level = level;
      animals.Animals.push_back(e);
    }
    settings.AnimalsData = &animals;
    levelData.AreasData = {{AreaType::Area1, 3, AnimalType::Ant, 5.0f, {}},
                           {AreaType::Area2, 3, AnimalType::Bee, 5.0f, {}}};
  }
  // Runs before the base fixture's destructor, so the scene's objects go while the base's members
  // still exist.
  ~LevelLockedAreaTest() override { scene.Unload(); }

  // Leaves Init to the caller, so that areas can be built and listening before the player's level
  // is announced. The XP is saved first because Init starts from the save.
  ExperienceSystem& SpawnGame(int32_t savedXp) {
    savedData.Save("xp", savedXp);
    DataManager& data =
        Spawn<DataManager>("DataManager", [this](DataManager& d) { d._gameSettings = &settings; });
    data.SetCurrentLevel(&levelData);
    return Spawn<ExperienceSystem>("ExperienceSystem", [&](ExperienceSystem& e) {
      e._onLevelChangedChannel = &levelChanged;
      e._onLevelInitializedChannel = &levelInitialized;
    });
  }

  // With the preset at -1 the needed level comes from the data; another value such as 7 takes its
  // place. The references are wired between BeginBuild and EndBuild, so the area is complete when
  // the build closes.
  LevelLockedArea& SpawnLockedArea(AreaType areaType, int32_t presetLevel = -1) {
    scene.BeginBuild();
    engine::SceneObject& object = scene.CreateObject("Zone2Lock");
    lockedSign = &scene.CreateObject("LockedSign", &object.GetTransform());
    engine::SceneObject& badge = scene.CreateObject("Badge", &object.GetTransform());
    badgeText = &badge.AddComponent<engine::TextLabel>();
    LevelDisplay& display = badge.AddComponent<LevelDisplay>();
    display.txtLevel.Reset(badgeText);
    LevelLockedArea& area = object.AddComponent<LevelLockedArea>();
    area._maxLevelRopeChangedChannel = &levelChanged;
    area._maxLevelRopeInitializedChannel = &levelInitialized;
    area._areaType = areaType;
    area._lockLevelDisplay.Reset(&display);
    area._objLocked.Reset(lockedSign);
    area._areaUnlockLevel = presetLevel;
    scene.EndBuild();
    return area;
  }

  ExperienceLevelsData& xpTable = MakeAsset<ExperienceLevelsData>();
  AnimalEntryData& animals = MakeAsset<AnimalEntryData>();
  LevelData& levelData = MakeAsset<LevelData>();
  GameSettings& settings = MakeAsset<GameSettings>();
  IntEventChannelSO& levelChanged = MakeAsset<IntEventChannelSO>();
  IntEventChannelSO& levelInitialized = MakeAsset<IntEventChannelSO>();
  // Both pointers follow the latest SpawnLockedArea call, so with two areas they belong to the
  // second one.
  engine::SceneObject* lockedSign = nullptr;
  engine::TextLabel* badgeText = nullptr;
};

TEST_F(LevelLockedAreaTest, AtStartTheInitializedLevelDecidesAndTheBadgeShowsTheNeededLevel) {
  struct Case {
    const char* name;
    int32_t savedXp;
    AreaType area;
    int32_t preset;
    bool locked;
    std::string badge;  // "": not shown
  };
  // Reaching the needed level is enough: 30 XP is exactly level 3 and opens the bees' area. In the
  // last row even 100 XP, past the table's end at 60, opens nothing, because no creature gives
  // Area3 a level; it stays at -1 and the badge prints that.
  const Case cases[] = {
      {"bees need 3, player 1", 0, AreaType::Area2, -1, true, "3"},
      {"preset level wins over the data", 0, AreaType::Area2, 7, true, "7"},
      {"player 3 catches bees", 30, AreaType::Area2, -1, false, ""},
      {"ants at level 1", 0, AreaType::Area1, -1, false, ""},
      {"area the level does not have", 100, AreaType::Area3, -1, true, "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one fixture, so the previous row's objects and save are removed before the
    // next game is spawned.
    scene.Unload();
    savedData.DeleteSaveFile();
    ExperienceSystem& experience = SpawnGame(c.savedXp);
    LevelLockedArea& area = SpawnLockedArea(c.area, c.preset);
    // Cleared so that a text still empty after Init shows that an open area left its badge alone.
    badgeText->SetText("");
    experience.Init();  // the game manager's start-up: announces the level on the initialized channel
    EXPECT_EQ(area.IsLocked(), c.locked);
    EXPECT_EQ(lockedSign->ActiveSelf(), c.locked);
    EXPECT_EQ(badgeText->Text(), c.badge);
  }
}

TEST_F(LevelLockedAreaTest, OpensAtTheLevelUpThatReachesTheCreaturesLevel) {
  ExperienceSystem& experience = SpawnGame(10);  // level 2
  LevelLockedArea& area = SpawnLockedArea(AreaType::Area2);
  experience.Init();
  ASSERT_TRUE(area.IsLocked());

  experience.AddXp(20);  // 30 XP: level 3 after the threshold check and the level-up delay
  scene.AdvanceSeconds(0.1);
  EXPECT_FALSE(area.IsLocked());
  EXPECT_FALSE(lockedSign->ActiveSelf());

  area.Object().SetActive(false);  // disabled: no longer listening
  // The area is the one listener wired to this channel, so the count has to drop to zero.
  EXPECT_EQ(levelChanged.ListenerCount(), 0u);
}

// The area's creature is the current level's: in a later level whose Area2 holds small caterpillars
// the player at level 2 finds the zone open, where the first level's bees would keep it shut.
TEST_F(LevelLockedAreaTest, TheCurrentLevelsCreatureDecides) {
  LevelData& laterLevel = MakeAsset<LevelData>();
  laterLevel.AreasData = {{AreaType::Area1, 3, AnimalType::Bee, 5.0f, {}},
                          {AreaType::Area2, 3, AnimalType::CaterpillarSmall, 5.0f, {}}};
  ExperienceSystem& experience = SpawnGame(10);  // level 2
  // Replaces the level that SpawnGame set, before Init announces the player level the areas are
  // judged by.
  DataManager::Instance()->SetCurrentLevel(&laterLevel);
  LevelLockedArea& area2 = SpawnLockedArea(AreaType::Area2);
  // Built second, so that badgeText is this area's. At player level 2 the caterpillars' Area2 (2)
  // is open, while the bees' Area1 (3) stays shut and shows 3.
  LevelLockedArea& area1 = SpawnLockedArea(AreaType::Area1);
  experience.Init();
  EXPECT_FALSE(area2.IsLocked());
  EXPECT_TRUE(area1.IsLocked());
  EXPECT_EQ(area1.AreaUnlockLevel(), 3);
  EXPECT_EQ(badgeText->Text(), "3");
}

}  // namespace
}  // namespace game::test
