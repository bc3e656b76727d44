/*
 * Runs the game's data rules against a temporary copy of the shipped assets, after breaking one
 * thing or a few in it. Each test edits JSON files on disk, loads the copy through a fresh asset
 * database, collects the rule inputs and looks for a fault by file, JSON pointer and message text.
 * Two parameterised tables cover single broken data entries and broken scene wiring, and the tests
 * after them cover faults that combine, inline data and overlap with the loader's own faults.
 */
#include "core/DataChecks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Registry.h"
#include "support/TempDir.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The source directory is compiled in by the build, so the tests read the real assets. Changing
// the shipped data can therefore shift the indices that the pointers below rely on.
fs::path ShippedAssets() { return fs::path(KEEPER_SOURCE_DIR) / "assets"; }

// A copy of the shipped assets/ in a temp dir, edited file by file, then checked.
class DataChecksTest : public ::testing::Test {
 protected:
  // Types are registered before any test loads an asset. The constructor runs for each test
  // against the one global registry, so registration has to tolerate being repeated. The copy can
  // use root() here because dir, though declared last, is initialised before the constructor body
  // runs.
  DataChecksTest() {
    RegisterGameTypes(engine::TypeRegistry::Global());
    fs::copy(ShippedAssets(), root(), fs::copy_options::recursive);
  }

  fs::path root() const { return dir.Path() / "assets"; }

  // Takes a plain function pointer, so an edit can only be a lambda without captures.
  void Edit(const std::string& file, void (*edit)(json&)) {
    json j;
    // The temporary stream closes at the end of this statement, before the same path is opened for
    // writing below. A misspelt file name leaves nothing to parse, and the JSON library throws.
    std::ifstream(root() / file) >> j;
    edit(j);
    std::ofstream(root() / file) << j.dump(2);
  }

  // The rules' faults on the copy (the loading faults are the loader's tests' business).
  engine::Diagnostics Check() {
    // Created on each call, so it reads the files as the latest edit left them.
    engine::AssetDatabase db(root());
    engine::Diagnostics d;
    RunDataChecks(CollectDataCheckInputs(db, DataFiles(root())), d);
    return d;
  }

  // Holds this test's own copy, so edits never reach the shipped files or another test.
  test_support::TempDir dir{"keeper-datachecks"};
};

// File and pointer must match exactly, but the text may be any part of the message, so rows can
// quote just the telling words.
bool HasFault(const engine::Diagnostics& d, const std::string& file, const std::string& pointer,
              const std::string& text) {
  for (const engine::Diagnostic& f : d.All()) {
    if (f.file == file && f.pointer == pointer && f.message.find(text) != std::string::npos) return true;
  }
  return false;
}

// The baseline for the tests below: with the unedited copy free of faults, whatever they find
// comes from their edits.
TEST_F(DataChecksTest, TheShippedDataBreaksNoRule) {
  const engine::Diagnostics d = Check();
  EXPECT_TRUE(d.Ok()) << d.Format();
}

// One broken thing per row: the file edited, the edit, and the fault expected.
struct FaultCase {
  // Becomes the test's name suffix, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  const char* file;
  void (*edit)(json&);
  // Can differ from the edited file: cutting areas out of the level is reported in the missions
  // that refer to them.
  const char* faultFile;
  // Counts positions after the edit, so erasing an entry moves the later ones down by one.
  const char* pointer;
  const char* text;
};

class DataChecksFaultTest : public DataChecksTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(DataChecksFaultTest, NamesTheFileAndPointer) {
  const FaultCase& c = GetParam();
  Edit(c.file, c.edit);
  const engine::Diagnostics d = Check();
  // Looks only for the expected fault, since one edit may break several rules. The full list is
  // printed on failure.
  EXPECT_TRUE(HasFault(d, c.faultFile, c.pointer, c.text)) << d.Format();
}

// Paths are relative to the assets root and serve both to open a file and to match the name in a
// fault.
constexpr const char* kAnimals = "data/Animals.json";
constexpr const char* kLevel = "data/levels/Level1.json";
constexpr const char* kMissions = "data/levels/Level1Missions.json";
constexpr const char* kSettings = "data/GameSettings.json";

// The rows depend on shipped positions. For example, a null pushed onto Levels is expected at
// /Levels/2, which holds only while two levels are shipped. A type listed twice is reported at its
// later entry, with the first named in the text: making entry 4 a Snail puts the fault at entry
// 11.
INSTANTIATE_TEST_SUITE_P(
    Rules, DataChecksFaultTest,
    ::testing::Values(
        FaultCase{"NullLevel", kSettings, [](json& j) { j["Levels"].push_back(nullptr); }, kSettings, "/Levels/2",
                  "no level"},
        FaultCase{"NullWeapon", kSettings, [](json& j) { j["Weapons"] = json::array({nullptr}); }, kSettings,
                  "/Weapons/0", "no weapon"},
        FaultCase{"WildTemplateOfTheWrongKind", kAnimals,
                  [](json& j) { j["Animals"][3]["WildZoneTemplate"] = "@scenes/templates/creatures/ShrunkFrog.json"; },
                  kAnimals, "/Animals/3/WildZoneTemplate", "no DraggableAnimal"},
        FaultCase{"ShopTemplateOfTheWrongKind", kAnimals,
                  [](json& j) { j["Animals"][5]["ShopTemplate"] = "@scenes/templates/creatures/WildSpider.json"; },
                  kAnimals, "/Animals/5/ShopTemplate", "no ShrinkedAnimal"},
        FaultCase{"RareVariantNotCatalogued", kAnimals,
                  [](json& j) {
                    j["Animals"][0]["TypeRare"] = "Gecko";
                    // Entry 12 lies after the edited entry 0, so the expected pointer /Animals/0
                    // does not move.
                    j["Animals"].erase(12);  // Gecko
                  },
                  kAnimals, "/Animals/0/TypeRare", "rare variant Gecko is not in the creature catalogue"},
        FaultCase{"TypeListedTwice", kAnimals, [](json& j) { j["Animals"][4]["Type"] = "Snail"; }, kAnimals,
                  "/Animals/11/Type", "Snail is listed twice (first at /Animals/4)"},
        FaultCase{"TypeNotListed", kAnimals, [](json& j) { j["Animals"].erase(6); }, kAnimals, "/Animals",
                  "TRex is not listed"},
        FaultCase{"AreaEntryOutOfPlace", kLevel, [](json& j) { j["AreasData"][1]["AreaType"] = "Area1"; }, kLevel,
                  "/AreasData/1/AreaType", "entry 1 must describe Area2, not Area1"},
        FaultCase{"FifthArea", kLevel, [](json& j) { j["AreasData"].push_back(j["AreasData"][3]); }, kLevel,
                  "/AreasData/4/AreaType", "at most 4 wild areas"},
        FaultCase{"MissionAreaMissing", kLevel, [](json& j) { j["AreasData"] = {j["AreasData"][0], j["AreasData"][1]}; },
                  kMissions, "/Missions/13/AreaType",
                  "Area3 is not a wild area of level data/levels/Level1.json (it has 2 areas)"},
        FaultCase{"CustomerWishAreaMissing", kLevel, [](json& j) { j["AreasData"] = json::array(); }, kMissions,
                  "/Missions/4/SpawnedCostumersRequestedAnimals/0", "Area1 is not a wild area"},
        FaultCase{"AreaCreatureWithoutShopTemplate", kAnimals, [](json& j) { j["Animals"][1]["ShopTemplate"] = nullptr; },
                  kAnimals, "/Animals/1/ShopTemplate", "LadyBug lives in Area2 of data/levels/Level1.json but has no shop template"},
        FaultCase{"AreaCreatureWithoutLadder", kAnimals, [](json& j) { j["Animals"][2].erase("ShrinkUpgrades"); },
                  kAnimals, "/Animals/2/ShrinkUpgrades", "no shrink-upgrade ladder"}),
    [](const ::testing::TestParamInfo<FaultCase>& row) { return std::string(row.param.name); });

// --- the level scene's wiring ---

constexpr const char* kMainScene = "scenes/MainScene.json";

// The JSON pointer of the object with `id` in a scene file's object tree; "" when there is none.
std::string PointerOf(const json& objects, const std::string& id, const std::string& at) {
  // Searches depth first and extends the path on the way down: the second child of the third root
  // object is "/objects/2/children/1". The id must not be empty, because objects without an id
  // read as "" and would match.
  for (size_t i = 0; i < objects.size(); ++i) {
    const json& o = objects[i];
    const std::string here = at + "/" + std::to_string(i);
    if (o.value("id", "") == id) return here;
    if (o.contains("children")) {
      if (std::string found = PointerOf(o["children"], id, here + "/children"); !found.empty()) return found;
    }
  }
  return "";
}

// Returns a reference into the tree, so edits change the scene in place. A miss is a null value,
// which the recursion uses to go on to the next sibling.
json& ObjectWithId(json& objects, const std::string& id) {
  for (json& o : objects) {
    if (o.value("id", "") == id) return o;
    if (o.contains("children")) {
      json& found = ObjectWithId(o["children"], id);
      if (!found.is_null()) return found;
    }
  }
  // Static so that the returned reference outlives the call. It is reset each time because a
  // caller may have written to it: ComponentOf's ["components"] on a miss turns the null into an
  // object, and the next search would take that for a hit.
  static json none;
  none = nullptr;
  return none;
}

json& ComponentOf(json& scene, const std::string& id, const std::string& type) {
  // An unknown id ends here without a match, since the missing component list is null and iterates
  // as empty.
  for (json& c : ObjectWithId(scene["objects"], id)["components"]) {
    if (c["$type"] == type) return c;
  }
  static json none;
  none = nullptr;
  return none;
}

// One broken piece of wiring per row: the file edited (MainScene or a template it uses), the edit, the
// MainScene object the fault names, and its text.
struct WiringCase {
  const char* name;
  const char* file;  // the file edited
  void (*edit)(json&);
  // The object in MainScene, even when a template was edited: breaking Garden.json is reported at
  // garden3, which the scene builds from it.
  const char* objectId;
  const char* text;
};

class SceneWiringTest : public DataChecksTest, public ::testing::WithParamInterface<WiringCase> {};

TEST_P(SceneWiringTest, NamesTheObjectInTheSceneFile) {
  const WiringCase& c = GetParam();
  Edit(c.file, c.edit);
  // Read after the edit, so the pointer is worked out from the same file contents that the checks
  // see.
  json scene;
  std::ifstream(root() / kMainScene) >> scene;
  const std::string pointer = PointerOf(scene["objects"], c.objectId, "/objects");
  // A mistyped id would otherwise search for a fault with an empty pointer and hide the real
  // cause.
  ASSERT_FALSE(pointer.empty()) << c.objectId;
  const engine::Diagnostics d = Check();
  EXPECT_TRUE(HasFault(d, kMainScene, pointer, c.text)) << pointer << "\n" << d.Format();
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SceneWiringTest,
    ::testing::Values(
        WiringCase{"LevelWithoutNextLevelPoint", kMainScene,
                   [](json& j) { ComponentOf(j, "level", "Level").erase("_nextLevelPoint"); }, "level",
                   "_nextLevelPoint is not set"},
        WiringCase{"GardenWithoutQueue", "scenes/templates/Garden.json",
                   [](json& j) {
                     // The template's components sit directly under its root object, so no search
                     // by id is needed.
                     for (json& c : j["root"]["components"]) {
                       if (c["$type"] == "ShrinkedArea") c.erase("_queue");
                     }
                   },
                   "garden3", "ShrinkedArea: _queue is not set"},
        WiringCase{"StationNobodySwitchesOn", kMainScene,
                   [](json& j) {
                     // The station may be turned on by a level unlock or by starting enabled. Both
                     // have to go before the fault appears, so this removes every unlock's
                     // reference and the line after the loop disables the component.
                     for (json& entry : ComponentOf(j, "level", "Level")["_levelUnlocks"]) {
                       for (json& item : entry["Unlocks"]) item.erase("UpgradeArea");
                     }
                     ComponentOf(j, "keeperStation", "CharacterUpgradeArea")["$enabled"] = false;
                   },
                   "keeperStation", "neither enabled in the scene nor switched on"},
        WiringCase{"InstructionsCloseRaisesTheWrongChannel", kMainScene,
                   [](json& j) {
                     // The relay still raises a valid channel, just not the one the missions
                     // object waits for. The fault is therefore expected at the listener, not at
                     // the edited relay.
                     ComponentOf(j, "instructionsCloseRelay", "VoidChannelRaiser")["_channel"] =
                         "@data/channels/TutorialFinished.json";
                   },
                   "missions", "nothing in the scene raises"}),
    [](const ::testing::TestParamInfo<WiringCase>& row) { return std::string(row.param.name); });

// One removal breaks two rules in two files: the area names a creature that is gone, and the
// catalogue no longer lists every type.
TEST_F(DataChecksTest, AreaCreatureNotCataloguedIsNamedAtTheArea) {
  Edit(kAnimals, [](json& j) { j["Animals"].erase(0); });  // Ant, the creature of Area1
  const engine::Diagnostics d = Check();
  EXPECT_TRUE(HasFault(d, kLevel, "/AreasData/0/AnimalType", "Ant is not in the creature catalogue")) << d.Format();
  EXPECT_TRUE(HasFault(d, kAnimals, "/Animals", "creature type Ant is not listed")) << d.Format();
}

TEST_F(DataChecksTest, EveryFaultOfARunIsReportedWithItsRuleAndAnInlineCatalogueIsNamedInsideItsParent) {
  // The catalogue written inline into the root, with three faults; a level entry out of place besides.
  json catalogue;
  std::ifstream(root() / kAnimals) >> catalogue;
  // Both templates are cleared before the erase, and entry 13 comes after them, so the indices
  // used here and in the pointers below stay as shipped.
  catalogue["Animals"][12]["ShopTemplate"] = nullptr;  // Gecko: lives in no area, so no fault
  catalogue["Animals"][0]["ShopTemplate"] = nullptr;  // Ant: lives in Area1
  catalogue["Animals"].erase(13);                     // MantisRare, the rare variant of Mantis
  json settings;
  std::ifstream(root() / kSettings) >> settings;
  // The catalogue now lives inside the settings file, so its faults must name that file, with
  // /AnimalsData in front of the usual pointer.
  settings["AnimalsData"] = catalogue;
  std::ofstream(root() / kSettings) << settings.dump(2);
  // Entry 2 has to describe Area3, since entry n stands for area n + 1.
  Edit(kLevel, [](json& j) { j["AreasData"][2]["AreaType"] = "Area4"; });

  const engine::Diagnostics d = Check();
  // Ant's missing template gives one fault, the misplaced area one, and MantisRare two: once as a
  // dangling rare variant and once as an unlisted type. An exact count also proves that Gecko adds
  // none.
  EXPECT_EQ(d.Count(), 4u) << d.Format();
  EXPECT_TRUE(HasFault(d, kSettings, "/AnimalsData/Animals/4/TypeRare", "MantisRare is not in the creature catalogue"))
      << d.Format();
  // The name of the broken rule is part of the message, in square brackets.
  EXPECT_TRUE(HasFault(d, kSettings, "/AnimalsData/Animals/0/ShopTemplate", "[area-creatures-are-complete]"))
      << d.Format();
  EXPECT_TRUE(HasFault(d, kSettings, "/AnimalsData/Animals", "MantisRare is not listed [catalogue-lists-each-type-once]"))
      << d.Format();
  EXPECT_TRUE(HasFault(d, kLevel, "/AreasData/2/AreaType", "[area-entry-matches-its-index]")) << d.Format();
}

TEST_F(DataChecksTest, APlaceTheLoaderFaultedGetsNoSecondFault) {
  // Entry 0 is Ant, which lives in Area1, so an unresolved ladder could also trip the rule that
  // area creatures need one.
  Edit(kAnimals, [](json& j) { j["Animals"][0]["ShrinkUpgrades"] = "@data/upgrades/Missing.json"; });
  engine::AssetDatabase db(root());
  engine::Diagnostics d;
  for (const std::string& file : DataFiles(root())) {
    // A starts-with test: only files under data/ are loaded in this pass.
    if (file.rfind("data/", 0) == 0) db.LoadAsset(file, d);
  }
  // Without this loading fault the equal counts below would prove nothing.
  ASSERT_TRUE(HasFault(d, kAnimals, "/Animals/0/ShrinkUpgrades", "file not found")) << d.Format();
  const size_t loadFaults = d.Count();
  // Uses the same database and the same diagnostics as the loading pass, so any second fault would
  // raise the count.
  RunDataChecks(CollectDataCheckInputs(db, DataFiles(root())), d);
  EXPECT_EQ(d.Count(), loadFaults) << d.Format();
}

// Faults carry the rule name in brackets, so two rules sharing a name could not be told apart in a
// report.
TEST(DataCheckRulesTest, RulesHaveDistinctNames) {
  std::vector<std::string> names;
  for (const DataCheckRule& rule : DataCheckRules()) {
    EXPECT_FALSE(rule.name.empty());
    EXPECT_TRUE(rule.check);
    // Compares each name with those before it, which covers every pair once.
    for (const std::string& earlier : names) EXPECT_NE(earlier, rule.name);
    names.push_back(rule.name);
  }
}

}  // namespace
}  // namespace game::test
