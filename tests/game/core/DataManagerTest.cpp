/*
 * Runs the data manager against a small catalogue held by the fixture and checks what its lookups
 * return, above all when a type, level, area or rope is missing. The fixture wires creatures,
 * ropes, experience, one level and one weapon into the settings, and SpawnDataManager hands these
 * to a new manager and selects the level. Simple lookups are run from tables of lambdas. Later
 * tests add live scene objects, such as an experience system, shrunk creatures and rare gardens,
 * because those answers depend on more than the catalogue.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "core/DataManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/core/Scene.h"
#include "game/support/GameFixture.h"
#include "progression/ExperienceSystem.h"
#include "shop/ShrinkedAnimal.h"
#include "shop/ShrinkedRareArea.h"

namespace game::test {
namespace {

AnimalEntry Entry(AnimalType type, int32_t level, int32_t price, float shrinkSeconds, std::string image,
                  bool inRopeUnlock) {
  AnimalEntry e;
  e.Type = type;
  e.AnimalData.Level = level;
  e.AnimalData.Price = price;
  e.ShrinkDuration = shrinkSeconds;
  e.Image = std::move(image);
  e.AppearsInRopeUnlock = inRopeUnlock;
  // A creature starts as its own rare type, so the rare lookup gives back the same type unless the
  // caller overwrites this, as the fixture does for Ant.
  e.TypeRare = type;
  return e;
}

// Id and level are passed separately so that lookups by position, id and level can give different
// answers.
RopeData Rope(int32_t id, uint32_t level) {
  RopeData r;
  r.Id = id;
  r.Level = level;
  return r;
}

// A small catalogue whose entries are ordered so that first-match lookups and fallbacks show:
// two creatures per level, one listed in rope unlocks and one not, a duplicate Bee, rope ids that
// differ from their positions, and a three-area level whose third creature is not catalogued.
class DataManagerTest : public GameFixture {
 protected:
  DataManagerTest() {
    // An item starts on rung 0, so Ant's next upgrade costs 20, the price of rung 1. The one-rung
    // ladder below is already at its top.
    antLadder.UpgradeLevels.levels = {
        {0, 0, 1.0f, false, 0}, {1, 20, 2.0f, false, 0}, {2, 80, 3.0f, false, 0}};
    topLadder.UpgradeLevels.levels = {{0, 0, 1.0f, false, 0}};

    AnimalEntry ant = Entry(AnimalType::Ant, 1, 5, 2.0f, "ant", true);
    ant.TypeRare = AnimalType::AntRare;
    ant.ShrinkUpgrades = &antLadder;
    AnimalEntry antRare = Entry(AnimalType::AntRare, 1, 25, 2.0f, "ant_rare", false);
    antRare.IsRare = true;
    AnimalEntry ladyBug = Entry(AnimalType::LadyBug, 2, 8, 3.0f, "ladybug", false);
    ladyBug.ShrinkUpgrades = &topLadder;
    // Positions matter here: the two Bee entries sit at 4 and 5, which the duplicate report names.
    // They differ in level, price and image, so a lookup that picks the wrong one is noticed.
    animals.Animals = {ant,
                       antRare,
                       ladyBug,
                       Entry(AnimalType::Frog, 2, 18, 4.0f, "frog", true),
                       Entry(AnimalType::Bee, 3, 12, 3.0f, "bee", false),
                       Entry(AnimalType::Bee, 9, 99, 9.0f, "bee_duplicate", true)};

    // Positions 0, 1, 2 hold ids 10, 11, 12 and levels 1, 2, 3, so no position equals its rope's
    // id or level.
    ropes.Ropes = {Rope(10, 1), Rope(11, 2), Rope(12, 3)};

    AreaData a1{AreaType::Area1, 4, AnimalType::Ant, 5.0f, ""};
    AreaData a2{AreaType::Area2, 4, AnimalType::Bee, 6.0f, ""};
    AreaData a3{AreaType::Area3, 4, AnimalType::Mantis, 8.0f, ""};
    level.AreasData = {a1, a2, a3};

    lasso.WeaponId = "Lasso";
    // The settings point at the fixture's members instead of copying them, so a test changes the
    // game data by editing those members.
    settings.AnimalsData = &animals;
    settings.RopesData = &ropes;
    settings.XpSystem = &xp;
    settings.Levels = {&level};
    settings.Weapons = {&lasso};
  }

  // Tests whose lookups need another catalogue edit the animals before calling this. The level is
  // selected separately and can be replaced or cleared afterwards.
  DataManager& SpawnDataManager() {
    DataManager& data =
        Spawn<DataManager>("DataManager", [&](DataManager& d) { d._gameSettings = &settings; });
    data.SetCurrentLevel(&level);
    return data;
  }

  UpgradeLevelsDataSO antLadder;
  UpgradeLevelsDataSO topLadder;
  AnimalEntryData animals;
  RopesData ropes;
  ExperienceLevelsData xp;
  LevelData level;
  WeaponData lasso;
  GameSettings settings;
};

// Results are widened to double so that one table can hold enums, flags, prices and times. The
// expected values are whole numbers that a double holds exactly, so plain equality is enough.
struct LookupCase {
  const char* what;
  std::function<double(const DataManager&)> lookup;
  double expected;
};

TEST_F(DataManagerTest, LookupsAndTheirFallbacks) {
  const DataManager& data = SpawnDataManager();
  const auto n = [](auto v) { return static_cast<double>(v); };
  // Fallbacks differ by lookup. An upgrade price of -1 means the top rung, while 0 means no ladder
  // or no entry. Mantis itself has level 0, yet Area3, which holds Mantis, requires level 1,
  // because that lookup goes through the creature data, which falls back to Ant. Area4 is absent
  // from the level and gives -1. For ropes, position 5 of three is held to the last one, id 12,
  // but an unknown level gives the first, id 10.
  const LookupCase cases[] = {
      {"shrink time of a catalogued type",
       [&](auto& d) { return n(d.GetAnimalShrinkTime(AnimalType::Frog)); }, 4},
      {"shrink time of a missing type is 1 s",
       [&](auto& d) { return n(d.GetAnimalShrinkTime(AnimalType::Mantis)); }, 1},
      {"level of a missing type is 0", [&](auto& d) { return n(d.GetAnimalLevel(AnimalType::Mantis)); }, 0},
      {"price of a missing type is 0", [&](auto& d) { return n(d.GetAnimalPrice(AnimalType::Mantis)); }, 0},
      {"a duplicate keeps the first entry", [&](auto& d) { return n(d.GetAnimalPrice(AnimalType::Bee)); },
       12},
      {"rare flag", [&](auto& d) { return n(d.IsRareAnimal(AnimalType::AntRare)); }, 1},
      {"rare flag of a missing type", [&](auto& d) { return n(d.IsRareAnimal(AnimalType::BeeRare)); }, 0},
      {"data of a missing type is Ant's",
       [&](auto& d) { return n(d.GetAnimalData(AnimalType::Mantis).Price); }, 5},
      {"templates of a missing type",
       [&](auto& d) { return n(d.GetAnimalWildTemplate(AnimalType::Mantis) == nullptr); }, 1},
      {"next shrink upgrade price",
       [&](auto& d) { return n(d.GetAnimalShrinkUpgradePrice(AnimalType::Ant)); }, 20},
      {"shrink upgrade price at the top",
       [&](auto& d) { return n(d.GetAnimalShrinkUpgradePrice(AnimalType::LadyBug)); }, -1},
      {"shrink upgrade price without a ladder",
       [&](auto& d) { return n(d.GetAnimalShrinkUpgradePrice(AnimalType::Frog)); }, 0},
      {"shrink upgrade price of a missing type",
       [&](auto& d) { return n(d.GetAnimalShrinkUpgradePrice(AnimalType::Mantis)); }, 0},
      {"upgrade at max", [&](auto& d) { return n(d.IsAnimalShrinkUpgradeAtMax(AnimalType::LadyBug)); }, 1},
      {"upgrade not at max", [&](auto& d) { return n(d.IsAnimalShrinkUpgradeAtMax(AnimalType::Ant)); }, 0},
      {"upgrade at max without a ladder",
       [&](auto& d) { return n(d.IsAnimalShrinkUpgradeAtMax(AnimalType::Frog)); }, 0},
      {"first creature of level 2 in catalogue order",
       [&](auto& d) { return n(d.GetAnimalByLevel(2)->Type); }, n(AnimalType::LadyBug)},
      {"no creature of level 7", [&](auto& d) { return n(d.GetAnimalByLevel(7) == nullptr); }, 1},
      {"rope position past the end gives the last", [&](auto& d) { return n(d.GetRopeData(5)->Id); }, 12},
      {"rope by position, not by id", [&](auto& d) { return n(d.GetRopeData(1)->Id); }, 11},
      {"rope by level", [&](auto& d) { return n(d.GetRopeDataByLevel(3)->Id); }, 12},
      {"rope of a level no rope has gives the first", [&](auto& d) { return n(d.GetRopeDataByLevel(9)->Id); },
       10},
      {"area creature", [&](auto& d) { return n(d.GetAreaAnimalType(AreaType::Area2)); }, n(AnimalType::Bee)},
      {"area rare creature", [&](auto& d) { return n(d.GetAreaRareAnimalType(AreaType::Area1)); },
       n(AnimalType::AntRare)},
      {"area rare creature of an uncatalogued type is the type itself",
       [&](auto& d) { return n(d.GetAreaRareAnimalType(AreaType::Area3)); }, n(AnimalType::Mantis)},
      {"area of a creature", [&](auto& d) { return n(d.GetAreaByAnimalType(AnimalType::Bee)); },
       n(AreaType::Area2)},
      {"area of a creature no area has is Area1",
       [&](auto& d) { return n(d.GetAreaByAnimalType(AnimalType::Frog)); }, n(AreaType::Area1)},
      {"level required for an area", [&](auto& d) { return n(d.GetLevelRequiredForArea(AreaType::Area2)); },
       3},
      {"level required for an uncatalogued area creature falls back to Ant's",
       [&](auto& d) { return n(d.GetLevelRequiredForArea(AreaType::Area3)); }, 1},
      {"level required for Area4 on a three-area level",
       [&](auto& d) { return n(d.GetLevelRequiredForArea(AreaType::Area4)); }, -1},
      {"weapon by exact id", [&](auto& d) { return n(d.GetWeaponDataById("Lasso") == &lasso); }, 1},
      {"weapon ids are case-sensitive", [&](auto& d) { return n(d.GetWeaponDataById("lasso") == nullptr); },
       1},
  };
  for (const LookupCase& c : cases) {
    EXPECT_EQ(c.lookup(data), c.expected) << c.what;
  }
}

// Whether the player may catch a creature or an area's creature: at level 1 without an experience
// system (a bare scene), then at the level the saved experience gives.
TEST_F(DataManagerTest, CatchingFollowsThePlayersLevel) {
  struct Case {
    const char* what;
    std::function<bool(const DataManager&)> lookup;
    bool atLevel1;
    bool atLevel3;
  };
  // A missing type has level 0, which any player reaches. Area4 has a required level of -1 and
  // must still be refused: a bare comparison of the player's level with -1 would let it through.
  const Case cases[] = {
      {"a level-1 creature", [](auto& d) { return d.CanPlayerCatchAnimal(AnimalType::Ant); }, true, true},
      {"a level-3 creature", [](auto& d) { return d.CanPlayerCatchAnimal(AnimalType::Bee); }, false, true},
      {"a type missing from the catalogue (level 0)",
       [](auto& d) { return d.CanPlayerCatchAnimal(AnimalType::Gecko); }, true, true},
      {"Area1's ant", [](auto& d) { return d.CanPlayerCatchAreaAnimal(AreaType::Area1); }, true, true},
      {"Area2's bee", [](auto& d) { return d.CanPlayerCatchAreaAnimal(AreaType::Area2); }, false, true},
      {"Area4 on a three-area level", [](auto& d) { return d.CanPlayerCatchAreaAnimal(AreaType::Area4); },
       false, false},
  };
  const DataManager& data = SpawnDataManager();
  // This pass has to come before the experience system is spawned, since it checks the level-1
  // fallback. The same manager is asked again afterwards, so the player's level must be read at
  // each call and not kept from the first.
  for (const Case& c : cases) EXPECT_EQ(c.lookup(data), c.atLevel1) << c.what << " at level 1";

  xp.LevelMaxXP = {10, 30, 60};
  // Stored before Init so that the system starts from it. The limits are running totals: 35 is
  // past 10 and 30 but below 60, which gives level 3. Taken as amounts per level, 35 would reach
  // only level 2.
  savedData.Save("xp", int32_t{35});  // level 3
  Spawn<ExperienceSystem>("ExperienceSystem").Init();
  ASSERT_EQ(ExperienceSystem::Instance()->CurrentLevel(), 3);
  for (const Case& c : cases) EXPECT_EQ(c.lookup(data), c.atLevel3) << c.what << " at level 3";
}

TEST_F(DataManagerTest, SpriteLookups) {
  const DataManager& data = SpawnDataManager();
  EXPECT_EQ(data.GetAnimalSprite(AnimalType::Frog), "frog");
  // An uncatalogued type gives an empty name; it does not borrow Ant's image as the creature data
  // lookup does.
  EXPECT_EQ(data.GetAnimalSprite(AnimalType::Mantis), "");
  EXPECT_EQ(data.GetAnimalSpriteByLevel(2), "frog")
      << "the first level-2 creature is not listed in rope unlocks";
  EXPECT_EQ(data.GetAnimalSpriteByLevel(3), "") << "Bee is not listed; its duplicate entry must not count";
}

TEST_F(DataManagerTest, WildAreaPointTypes) {
  // The cast values 4 and -1 name no area, so the mapping must answer None for them instead of
  // shifting the number into some other point type.
  const std::pair<AreaType, PointType> cases[] = {
      {AreaType::Area1, PointType::Area1},          {AreaType::Area3, PointType::Area3},
      {AreaType::Area4, PointType::Area4},          {static_cast<AreaType>(4), PointType::None},
      {static_cast<AreaType>(-1), PointType::None},
  };
  for (const auto& [area, expected] : cases) {
    EXPECT_EQ(DataManager::GetWildAreaPointType(area), expected) << "area " << static_cast<int>(area);
  }
  // These two checks pin the raw numbers. Renumbering PointType would leave the comparisons by
  // name above passing, but would fail here.
  EXPECT_EQ(static_cast<int>(DataManager::GetWildAreaPointType(AreaType::Area3)), 4);
  EXPECT_EQ(static_cast<int>(DataManager::GetWildAreaPointType(static_cast<AreaType>(7))), 25);
}

TEST_F(DataManagerTest, CurrentLevelLookupsWithoutALevelAnswerTheirFallbacks) {
  DataManager& data = SpawnDataManager();
  // Clearing the level is allowed. The fallbacks are told apart from real answers by the data:
  // with the level set, Bee would give Area2, and Area2 would give Bee.
  data.SetCurrentLevel(nullptr);
  EXPECT_EQ(data.GetLevelRequiredForArea(AreaType::Area1), -1);
  EXPECT_EQ(data.GetAreaByAnimalType(AnimalType::Bee), AreaType::Area1);
  EXPECT_EQ(data.GetAreaAnimalType(AreaType::Area2), AnimalType::Ant);
}

TEST_F(DataManagerTest, CatalogueWithoutAntFallsBackToEmptyData) {
  animals.Animals = {Entry(AnimalType::Bee, 3, 12, 3.0f, "bee", false)};
  const DataManager& data = SpawnDataManager();
  const AnimalData& missing = data.GetAnimalData(AnimalType::Frog);
  EXPECT_EQ(missing.Level, 0);
  EXPECT_EQ(missing.Price, 0);
}

TEST_F(DataManagerTest, DuplicateCreatureTypeIsReportedWithAssetAndEntry) {
  const DataManager& data = SpawnDataManager();
  // Spawning the manager has already checked the catalogue. One duplicate gives one report, placed
  // at the later entry 5, with the kept entry 4 named in the message.
  const auto& all = data.CatalogueDiagnostics().All();
  ASSERT_EQ(all.size(), 1u) << data.CatalogueDiagnostics().Format();
  EXPECT_EQ(all[0].file, "AnimalEntryData") << "a catalogue made in code has no path";
  EXPECT_EQ(all[0].pointer, "/Animals/5/Type");
  EXPECT_NE(all[0].message.find("Bee"), std::string::npos) << all[0].message;
  EXPECT_NE(all[0].message.find("/Animals/4"), std::string::npos)
      << "names the entry that is kept: " << all[0].message;

  engine::Diagnostics loaded;
  // The asset is a copy made while the duplicate is still present, so the same finding is reported
  // again, this time under the path it was added with.
  DataManager::ValidateAnimals(
      assets.Add("data/test/Animals.json", std::make_unique<AnimalEntryData>(animals)), loaded);
  ASSERT_EQ(loaded.Count(), 1u) << loaded.Format();
  EXPECT_EQ(loaded.All()[0].file, "data/test/Animals.json");

  engine::Diagnostics sound;
  // Drops the second Bee, the last entry, leaving five distinct types that must pass without any
  // report.
  animals.Animals.pop_back();
  DataManager::ValidateAnimals(animals, sound);
  EXPECT_TRUE(sound.Ok()) << sound.Format();
}

TEST_F(DataManagerTest, ByLevelLookupsFollowAuthoredOrder) {
  // Reversing the catalogue must reverse which entry wins: the index keeps insertion order.
  std::reverse(animals.Animals.begin(), animals.Animals.end());
  // The manager is spawned after the reversal, so it sees the order Bee (99), Bee (12), Frog,
  // LadyBug, AntRare, Ant. Each lookup below then finds the entry that came second before.
  const DataManager& data = SpawnDataManager();
  EXPECT_EQ(data.GetAnimalByLevel(2)->Type, AnimalType::Frog);
  EXPECT_EQ(data.GetAnimalByLevel(1)->Type, AnimalType::AntRare);
  EXPECT_EQ(data.GetAnimalPrice(AnimalType::Bee), 99) << "now the other Bee entry comes first";
}

TEST_F(DataManagerTest, ShrinkedAnimalsTypeListKeepsOrderAndLeavesOutRareUnlessAsked) {
  const DataManager& data = SpawnDataManager();
  // The type is set by hand after spawning, since the list is built from what each live creature
  // says its type is and the catalogue only decides whether it is rare.
  const auto creature = [&](AnimalType type) -> ShrinkedAnimal& {
    ShrinkedAnimal& animal = Spawn<ShrinkedAnimal>(AnimalTypeName(type));
    animal.SetAnimalType(type);
    return animal;
  };
  ShrinkedAnimal& ant = creature(AnimalType::Ant);
  ShrinkedAnimal& antRare = creature(AnimalType::AntRare);
  ShrinkedAnimal& bee = creature(AnimalType::Bee);
  ShrinkedAnimal& mantis = creature(AnimalType::Mantis);  // not catalogued: not rare
  ShrinkedAnimal& gone = creature(AnimalType::Frog);
  // Built while the Frog still exists, so the list keeps a reference to a creature that is
  // destroyed next. Ant appears twice to show that repeats are not merged.
  const std::vector<engine::Ref<ShrinkedAnimal>> garden{&bee, &ant, &antRare, &gone, &mantis, &ant};
  scene.Destroy(gone.Object());
  scene.AdvanceFixedSteps(1);

  using Types = std::vector<AnimalType>;
  struct Case {
    const char* what;
    std::vector<engine::Ref<ShrinkedAnimal>> animals;
    bool includeRare;
    Types expected;
  };
  const Case cases[] = {
      {"rare ant dropped from Ant, AntRare, Bee",
       {&ant, &antRare, &bee},
       false,
       {AnimalType::Ant, AnimalType::Bee}},
      {"rare ant kept when asked",
       {&ant, &antRare, &bee},
       true,
       {AnimalType::Ant, AnimalType::AntRare, AnimalType::Bee}},
      {"given order and repeats kept, destroyed creature skipped",
       garden,
       false,
       {AnimalType::Bee, AnimalType::Ant, AnimalType::Mantis, AnimalType::Ant}},
      {"only rare creatures", {&antRare, &antRare}, false, {}},
      {"no creatures", {}, true, {}},
  };
  for (const Case& c : cases) {
    // For the garden list, Bee and Ant stay, AntRare is dropped as rare, the destroyed Frog is
    // skipped, and Mantis and the second Ant follow in their given places.
    EXPECT_EQ(data.GetShrinkedAnimalsTypeList(c.animals, c.includeRare), c.expected) << c.what;
  }
}

TEST_F(DataManagerTest, RareAnimalAreaIsTheFirstListedRareGardenOfTheType) {
  DataManager& data = SpawnDataManager();
  // Without a level manager in the scene the lookup answers null, so callers must be ready for
  // that before a level is built.
  EXPECT_EQ(data.GetRareAnimalArea(AnimalType::AntRare), nullptr) << "no level built yet";

  // Rare gardens of Area1 take the ant's rare variant, those of Area2 the bee itself (its own rare type).
  const auto rareGarden = [&](const char* name, AreaType area) -> ShrinkedRareArea& {
    engine::SceneObject& spot = scene.CreateObject(std::string(name) + "Spot");
    ShrinkedRareArea& garden = Spawn<ShrinkedRareArea>(name, [&](ShrinkedRareArea& g) {
      g._areaType = area;
      g._posAnimalSpawn = &spot;
    });
    // Called once the area is set and the data manager has its level. The garden's type then
    // follows from its area: Area1 leads to Ant and on to AntRare, while Area3 leads to Mantis,
    // which has no entry and so stands for itself.
    garden.InitOnEnable();
    return garden;
  };
  ShrinkedRareArea& beeGarden = rareGarden("BeeGarden", AreaType::Area2);
  ShrinkedRareArea& firstAntGarden = rareGarden("FirstAntGarden", AreaType::Area1);
  ShrinkedRareArea& secondAntGarden = rareGarden("SecondAntGarden", AreaType::Area1);
  ShrinkedRareArea& unlisted = rareGarden("Unlisted", AreaType::Area3);
  ASSERT_EQ(unlisted.AnimalType(), AnimalType::Mantis);
  ASSERT_EQ(firstAntGarden.AnimalType(), AnimalType::AntRare);

  Level& levelContent = Spawn<Level>("Level", [&](Level& l) {
    // The empty first slot must be passed over, not followed or taken as the end of the list. The
    // unlisted garden is left out on purpose to show that the level's list is searched, not the
    // scene.
    l._shrinkedRareAreas = {nullptr, &beeGarden, &firstAntGarden, &secondAntGarden};
  });
  LevelManager& levels =
      Spawn<LevelManager>("LevelManager", [&](LevelManager& m) { m.level = &levelContent; });
  // Makes the spawned content the current level; the rare-garden lookups below depend on it.
  levels.Init();
  ASSERT_EQ(levels.CurrentLevel(), &levelContent);

  const std::pair<AnimalType, const ShrinkedRareArea*> cases[] = {
      {AnimalType::AntRare, &firstAntGarden},  // the first of two in the list
      {AnimalType::Bee, &beeGarden},
      {AnimalType::BeeRare, nullptr},  // no rare garden holds it
      {AnimalType::Mantis, nullptr},   // its rare garden is in the scene but not in the level's list
  };
  for (const auto& [type, expected] : cases) {
    EXPECT_EQ(data.GetRareAnimalArea(type), expected) << AnimalTypeName(type);
  }

  // The level's list is not edited, so its entry for the first garden now refers to a destroyed
  // object. The search must go on to the second AntRare garden instead of returning the dead one
  // or null.
  scene.Destroy(firstAntGarden.Object());
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(data.GetRareAnimalArea(AnimalType::AntRare), &secondAntGarden)
      << "a destroyed garden is passed over";
}

}  // namespace
}  // namespace game::test
