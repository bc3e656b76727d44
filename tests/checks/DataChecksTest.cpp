/*
 * Edits a temporary copy of the shipped assets and expects the data checks to report a fault in a
 * given file, at a given JSON pointer, with a given piece of text. The fixture makes the copy,
 * Edit rewrites one JSON file in it, Check loads the result and runs the rules, and HasFault
 * searches what they reported. Tables of rows feed the parameterised tests; the level rows name an
 * object by its id, and its pointer is looked up in the file after the edit. Many rows count on
 * the order of entries in the shipped files, so reordering those means revisiting the indices
 * here.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "checks/DataChecks.h"
#include "core/GameTypes.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Registry.h"
#include "support/TempDir.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path ShippedAssets() {
  return fs::path(KEEPER_SOURCE_DIR) / "assets";
}

// A copy of the shipped assets/ in a temp dir, edited file by file, then checked.
class DataChecksTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so this registration is repeated within one process
  // on the same global registry and has to tolerate that.
  DataChecksTest() {
    RegisterGameTypes(engine::TypeRegistry::Global());
    // Without the recursive option only the files directly in assets/ would be copied, and data/
    // and scenes/ would be missing from the copy.
    fs::copy(ShippedAssets(), root(), fs::copy_options::recursive);
  }

  fs::path root() const { return dir.Path() / "assets"; }

  // Parses the file, lets the callback change it in place and writes it back. A missing or
  // malformed file makes the parser throw, which fails the test. Array order survives the round
  // trip, so the indices in the expected pointers still hold afterwards.
  void Edit(const std::string& file, const std::function<void(json&)>& edit) {
    json j;
    // The stream is a temporary that closes at the end of this statement, before the same path is
    // opened for writing below.
    std::ifstream(root() / file) >> j;
    edit(j);
    std::ofstream(root() / file) << j.dump(2);
  }

  // The rules' faults on the copy (the loading faults are the loader's tests' business).
  engine::Diagnostics Check() {
    // A new database for each call: a test may edit, check, edit again and check again, and the
    // second check must read the files as they are then.
    engine::AssetDatabase db(root());
    engine::Diagnostics d;
    RunDataChecks(CollectDataCheckInputs(db, DataFiles(root())), d);
    return d;
  }

  // Members are initialised before the constructor's body runs, which is why root() can already be
  // used there.
  test_support::TempDir dir{"keeper-datachecks"};
};

// File and pointer must match exactly, while the text may be any part of the message, so a row can
// give just the telling words.
bool HasFault(const engine::Diagnostics& d, const std::string& file, const std::string& pointer,
              const std::string& text) {
  for (const engine::Diagnostic& f : d.All()) {
    if (f.file == file && f.pointer == pointer && f.message.find(text) != std::string::npos) return true;
  }
  return false;
}

// The baseline for the rows below: they look for one expected fault and do not notice others, so a
// rule that wrongly complains about the shipped data shows up here.
TEST_F(DataChecksTest, TheShippedDataBreaksNoRule) {
  const engine::Diagnostics d = Check();
  EXPECT_TRUE(d.Ok()) << d.Format();
}

// One broken thing per row: the file edited, the edit, and the fault expected.
struct FaultCase {
  // Becomes the last part of the test's name, so it must be unique within its table and hold only
  // letters, digits or underscores.
  const char* name;
  const char* file;
  // A plain function pointer, so a row's lambda cannot capture anything; what it needs must be a
  // constant or a helper at namespace scope.
  void (*edit)(json&);
  // May differ from the edited file: cutting areas out of a level's data, for example, is reported
  // in the missions that still ask for them.
  const char* faultFile;
  const char* pointer;
  const char* text;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of FaultCase.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class DataChecksFaultTest : public DataChecksTest, public ::testing::WithParamInterface<FaultCase> {};

// Further faults beside the expected one are allowed, because one edit can break several rules.
// Removing Gecko from the catalogue, for instance, leaves a reference to it dangling and also
// leaves the type unlisted.
TEST_P(DataChecksFaultTest, NamesTheFileAndPointer) {
  const FaultCase& c = GetParam();
  Edit(c.file, c.edit);
  const engine::Diagnostics d = Check();
  EXPECT_TRUE(HasFault(d, c.faultFile, c.pointer, c.text)) << d.Format();
}

// These serve both as paths for Edit and as the file names compared in HasFault, so they must be
// spelled as the diagnostics spell them: relative to assets/, with forward slashes.
constexpr const char* kAnimals = "data/Animals.json";
constexpr const char* kLevel = "data/levels/Level1.json";
constexpr const char* kMissions = "data/levels/Level1Missions.json";
constexpr const char* kSettings = "data/GameSettings.json";

// Where two entries clash, the later one is blamed and the message points back at the earlier:
// renaming entry 4 to Snail, the type entry 11 already has, gives a fault at /Animals/11/Type.
// Upgrade ladders may stay level but not drop (5 after 6 is a fault), while experience thresholds
// must rise, so copying threshold 2 onto 3 (80 after 80) is already a fault.
INSTANTIATE_TEST_SUITE_P(
    Rules, DataChecksFaultTest,
    ::testing::Values(
        FaultCase{"NullLevel", kSettings,
                  [](json& j) { j["Levels"].insert(j["Levels"].begin() + 1, nullptr); }, kSettings,
                  "/Levels/1", "no level"},
        FaultCase{"NullWeapon", kSettings, [](json& j) { j["Weapons"] = json::array({nullptr}); }, kSettings,
                  "/Weapons/0", "no weapon"},
        FaultCase{"WildTemplateOfTheWrongKind", kAnimals,
                  [](json& j) {
                    // The fault expected is the component the template lacks, not a file that
                    // cannot be found.
                    j["Animals"][3]["WildZoneTemplate"] = "@scenes/templates/creatures/ShrunkFrog.json";
                  },
                  kAnimals, "/Animals/3/WildZoneTemplate", "no DraggableAnimal"},
        FaultCase{
            "ShopTemplateOfTheWrongKind", kAnimals,
            [](json& j) { j["Animals"][5]["ShopTemplate"] = "@scenes/templates/creatures/WildSpider.json"; },
            kAnimals, "/Animals/5/ShopTemplate", "no ShrinkedAnimal"},
        FaultCase{"RareVariantNotCatalogued", kAnimals,
                  [](json& j) {
                    // Both steps are needed: entry 0 asks for Gecko, then Gecko leaves the
                    // catalogue. Erasing index 12 does not shift entry 0, so the expected pointer
                    // stays valid.
                    j["Animals"][0]["TypeRare"] = "Gecko";
                    j["Animals"].erase(12);  // Gecko
                  },
                  kAnimals, "/Animals/0/TypeRare", "rare variant Gecko is not in the creature catalogue"},
        FaultCase{"TypeListedTwice", kAnimals, [](json& j) { j["Animals"][4]["Type"] = "Snail"; }, kAnimals,
                  "/Animals/11/Type", "Snail is listed twice (first at /Animals/4)"},
        FaultCase{"TypeNotListed", kAnimals, [](json& j) { j["Animals"].erase(6); }, kAnimals, "/Animals",
                  "TRex is not listed"},
        FaultCase{"AreaEntryOutOfPlace", kLevel, [](json& j) { j["AreasData"][1]["AreaType"] = "Area1"; },
                  kLevel, "/AreasData/1/AreaType", "entry 1 must describe Area2, not Area1"},
        FaultCase{"FifthArea", kLevel, [](json& j) { j["AreasData"].push_back(j["AreasData"][3]); }, kLevel,
                  "/AreasData/4/AreaType", "at most 4 wild areas"},
        FaultCase{"MissionAreaMissing", kLevel,
                  [](json& j) {
                    // A braced list of objects becomes a JSON array, here the first two areas.
                    // Area3 is then gone, while mission 13 still refers to it.
                    j["AreasData"] = {j["AreasData"][0], j["AreasData"][1]};
                  },
                  kMissions, "/Missions/13/AreaType",
                  "Area3 is not a wild area of level data/levels/Level1.json (it has 2 areas)"},
        FaultCase{"CustomerWishAreaMissing", kLevel, [](json& j) { j["AreasData"] = json::array(); },
                  kMissions, "/Missions/4/SpawnedCostumersRequestedAnimals/0", "Area1 is not a wild area"},
        FaultCase{"AreaCreatureWithoutShopTemplate", kAnimals,
                  [](json& j) { j["Animals"][1]["ShopTemplate"] = nullptr; }, kAnimals,
                  "/Animals/1/ShopTemplate",
                  "LadyBug lives in Area2 of data/levels/Level1.json but has no shop template"},
        FaultCase{"AreaCreatureWithoutLadder", kAnimals,
                  [](json& j) { j["Animals"][2].erase("ShrinkUpgrades"); }, kAnimals,
                  "/Animals/2/ShrinkUpgrades", "no shrink-upgrade ladder"},
        FaultCase{"MissionTextOfAnotherLevel", kMissions,
                  [](json& j) { j["Missions"][5]["MissionText"] = "Feed the geckos"; }, kMissions,
                  "/Missions/5/MissionText",
                  "\"Feed the geckos\" names gecko, a creature of level 3, not of level 1 (its wild areas "
                  "hold ant, "
                  "ladybug, bee, frog) [mission-texts-name-their-creatures]"},
        FaultCase{"CatchingMissionTextOfAnotherArea", kMissions,
                  [](json& j) { j["Missions"][0]["MissionText"] = "Rope a frog"; }, kMissions,
                  "/Missions/0/MissionText",
                  "\"Rope a frog\" names frog, but the mission counts Area1, where ant lives"},
        // Ranges: amounts are not negative, ladders and thresholds do not go down.
        FaultCase{"NegativeCreaturePrice", kAnimals,
                  [](json& j) { j["Animals"][0]["AnimalData"]["Price"] = -5; }, kAnimals,
                  "/Animals/0/AnimalData/Price", "-5: a price cannot be negative [amounts-not-negative]"},
        FaultCase{"NegativeShrinkDuration", kAnimals,
                  [](json& j) { j["Animals"][1]["ShrinkDuration"] = -0.5; }, kAnimals,
                  "/Animals/1/ShrinkDuration", "-0.5: a duration cannot be negative"},
        FaultCase{"NegativeSpawnCount", kLevel, [](json& j) { j["AreasData"][2]["SpawnCount"] = -3; }, kLevel,
                  "/AreasData/2/SpawnCount", "-3: a count cannot be negative"},
        FaultCase{"NegativeRespawnTime", kLevel, [](json& j) { j["AreasData"][0]["RespawnInSec"] = -1; },
                  kLevel, "/AreasData/0/RespawnInSec", "-1: a duration cannot be negative"},
        FaultCase{"NegativeMissionTarget", kMissions, [](json& j) { j["Missions"][2]["Value"] = -1; },
                  kMissions, "/Missions/2/Value", "-1: a mission's target cannot be negative"},
        FaultCase{"NegativeRopePrice", "data/Ropes.json", [](json& j) { j["Ropes"][0]["Price"] = -10; },
                  "data/Ropes.json", "/Ropes/0/Price", "-10: a price cannot be negative"},
        FaultCase{"LadderValueGoesDown", "data/upgrades/StackCapacity.json",
                  [](json& j) { j["UpgradeLevels"]["levels"][2]["Value"] = 5; },
                  "data/upgrades/StackCapacity.json", "/UpgradeLevels/levels/2/Value",
                  "an upgrade's value does not go down along the list: 5 after 6 at /UpgradeLevels/levels/1 "
                  "[upgrade-ladders-rise]"},
        FaultCase{"LadderPriceGoesDown", "data/upgrades/ShrinkAnt.json",
                  [](json& j) { j["UpgradeLevels"]["levels"][3]["Cost"] = 10; },
                  "data/upgrades/ShrinkAnt.json", "/UpgradeLevels/levels/3/Cost",
                  "an upgrade's price does not go down along the list: 10 after"},
        FaultCase{"RopeLevelGoesDown", "data/Ropes.json", [](json& j) { j["Ropes"][3]["Level"] = 2; },
                  "data/Ropes.json", "/Ropes/3/Level",
                  "a rope's level does not go down along the list: 2 after 3"},
        FaultCase{"XpThresholdRepeats", "data/ExperienceLevels.json",
                  [](json& j) { j["LevelMaxXP"][3] = j["LevelMaxXP"][2]; }, "data/ExperienceLevels.json",
                  "/LevelMaxXP/3",
                  "an experience threshold rises along the list: 80 after 80 at /LevelMaxXP/2 "
                  "[xp-thresholds-rise]"},
        FaultCase{"NegativeFirstXpThreshold", "data/ExperienceLevels.json",
                  [](json& j) { j["LevelMaxXP"][0] = -10; }, "data/ExperienceLevels.json", "/LevelMaxXP/0",
                  "-10: an experience threshold cannot be negative"}),
    [](const ::testing::TestParamInfo<FaultCase>& row) { return std::string(row.param.name); });

// --- the level scenes ---

constexpr const char* kMainScene = "scenes/MainScene.json";
// A level is described twice: this template holds its objects, and the file under data/levels its
// areas. A row may edit one and expect the fault in the other.
constexpr const char* kLevel1Template = "scenes/templates/levels/Level1.json";
constexpr const char* kLevel2Template = "scenes/templates/levels/Level2.json";
constexpr const char* kLevel2 = "data/levels/Level2.json";

// The objects at the top of a scene file ("/objects") or of a template ("/root").
std::vector<std::pair<json*, std::string>> Tops(json& file) {
  // The pointers returned lead into the caller's own JSON, so changes made through them change the
  // file. They go stale if the objects array grows.
  if (file.contains("objects")) {
    std::vector<std::pair<json*, std::string>> tops;
    for (size_t i = 0; i < file["objects"].size(); ++i)
      tops.emplace_back(&file["objects"][i], "/objects/" + std::to_string(i));
    return tops;
  }
  // A file with neither key gets a null root inserted here, and the search then throws on it
  // instead of quietly finding nothing.
  return {{&file["root"], "/root"}};
}

// The object with `id` in a scene file or template, and its JSON pointer; null when there is none.
json* FindObject(json& o, const std::string& id, const std::string& at, std::string& pointer) {
  // Depth first, the object before its children, so the first match in document order wins. The
  // pointer is written only on a hit; an object that is the third child of a template's root gets
  // "/root/children/2".
  if (o.value("id", "") == id) {
    pointer = at;
    return &o;
  }
  if (!o.contains("children")) return nullptr;
  for (size_t i = 0; i < o["children"].size(); ++i) {
    if (json* found = FindObject(o["children"][i], id, at + "/children/" + std::to_string(i), pointer))
      return found;
  }
  return nullptr;
}
// Hands back a reference into the file, so the caller can edit the object in place. A miss is
// recorded as a non-fatal failure and yields an empty scratch object; the edit then goes nowhere,
// but the test still fails.
json& ObjectWithId(json& file, const std::string& id, std::string* pointer = nullptr) {
  std::string ignored;
  // The list of tops is a temporary that dies with the loop, but the reference returned points
  // into the file and outlives it.
  for (auto& [top, at] : Tops(file)) {
    if (json* found = FindObject(*top, id, at, pointer ? *pointer : ignored)) return *found;
  }
  ADD_FAILURE() << "no object " << id;
  // Static because a reference to it is returned, and emptied on each miss so that nothing written
  // after an earlier one is left over.
  static json none;
  none = json::object();
  return none;
}
// Yields an empty pointer when there is no such object; ObjectWithId has recorded the failure by
// then.
std::string PointerOf(json& file, const std::string& id) {
  std::string pointer;
  ObjectWithId(file, id, &pointer);
  return pointer;
}

// The first component of the type wins. If the object itself is missing, the loop runs over a null
// list, which has no elements, and a second failure is recorded.
json& ComponentOf(json& file, const std::string& id, const std::string& type) {
  for (json& c : ObjectWithId(file, id)["components"]) {
    if (c["$type"] == type) return c;
  }
  ADD_FAILURE() << id << " has no " << type;
  static json none;
  none = json::object();
  return none;
}
// The change of a template instance's "set" for `type` on its inner object `on` ("" for its root).
json& ChangeOf(json& file, const std::string& id, const std::string& type, const std::string& on = "") {
  // The id is that of the instance in this file. The object inside it belongs to another template
  // file, so ObjectWithId cannot find it here and it is told apart by "$on" instead.
  for (json& c : ObjectWithId(file, id)["set"]) {
    if (c["$type"] == type && c.value("$on", "") == on) return c;
  }
  ADD_FAILURE() << id << " changes no " << type << " on '" << on << "'";
  static json none;
  none = json::object();
  return none;
}

// One broken thing per row: the file edited, the edit, the file the fault is in, the object it names
// (by id; "" for the file's root), what follows the object's pointer, and the fault's text.
struct LevelCase {
  const char* name;
  const char* file;
  void (*edit)(json&);
  const char* faultFile;
  // Rows give an id rather than a full pointer so that they keep working when objects are added to
  // or moved within the scene.
  const char* objectId;
  // Counts positions inside the object: "/set/2/text" is the third change of an instance,
  // "/components/1/text" the second component of an object.
  const char* pointerTail;
  const char* text;
};

void PrintTo(const LevelCase& c, std::ostream* os) {
  *os << c.name;
}

// A class of its own because a parameterised suite has one parameter type, and these rows carry an
// object id as well.
class LevelSceneTest : public DataChecksTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelSceneTest, NamesTheObjectWhereItIsWritten) {
  const LevelCase& c = GetParam();
  Edit(c.file, c.edit);
  json faultFile;
  // Read after the edit, so the pointer fits the file as the checks see it. An object that the
  // edit itself adds, such as "stray", can be found only this way.
  std::ifstream(root() / c.faultFile) >> faultFile;
  const std::string pointer =
      (*c.objectId ? PointerOf(faultFile, c.objectId) : std::string()) + c.pointerTail;
  const engine::Diagnostics d = Check();
  EXPECT_TRUE(HasFault(d, c.faultFile, pointer, c.text)) << pointer << "\n" << d.Format();
}

// A fault is expected at the object left without what it needs, which need not be the one edited:
// the close relay is given another channel, yet "missions", which waits for the right one, is
// named.
INSTANTIATE_TEST_SUITE_P(
    Wiring, LevelSceneTest,
    ::testing::Values(
        LevelCase{"LevelWithoutNextLevelPoint", kLevel1Template,
                  [](json& j) { ComponentOf(j, "root", "Level").erase("_nextLevelPoint"); }, kLevel1Template,
                  "root", "",
                  "Level: _nextLevelPoint is not set (the level cannot be finished) [scene-wiring]"},
        LevelCase{"EveryLevelIsChecked", kLevel2Template,
                  [](json& j) { ComponentOf(j, "root", "Level").erase("_nextLevelPoint"); }, kLevel2Template,
                  "root", "", "_nextLevelPoint is not set"},
        LevelCase{"GardenWithoutQueue", "scenes/templates/Garden.json",
                  [](json& j) {
                    // The edit is made in the shared garden template, but the fault is expected
                    // where the level places an instance of it; garden3 is the one looked for.
                    for (json& c : j["root"]["components"]) {
                      if (c["$type"] == "ShrinkedArea") c.erase("_queue");
                    }
                  },
                  kLevel1Template, "garden3", "", "ShrinkedArea: _queue is not set"},
        LevelCase{"StationNobodySwitchesOn", kLevel1Template,
                  [](json& j) {
                    // The station can come on in two ways, through a level unlock or by being
                    // enabled from the start. Both are taken away, since either one left in place
                    // would satisfy the rule.
                    for (json& entry : ComponentOf(j, "root", "Level")["_levelUnlocks"]) {
                      for (json& item : entry["Unlocks"]) item.erase("UpgradeArea");
                    }
                    ComponentOf(j, "keeperStation", "CharacterUpgradeArea")["$enabled"] = false;
                  },
                  kLevel1Template, "keeperStation", "", "neither enabled in the scene nor switched on"},
        LevelCase{"InstructionsCloseRaisesTheWrongChannel", kMainScene,
                  [](json& j) {
                    ComponentOf(j, "instructionsCloseRelay", "VoidChannelRaiser")["_channel"] =
                        "@data/channels/TutorialFinished.json";
                  },
                  kMainScene, "missions", "", "nothing in the scene raises"},
        LevelCase{"LevelTemplateNotSet", kLevel2, [](json& j) { j.erase("LevelTemplate"); }, kLevel2, "",
                  "/LevelTemplate",
                  "LevelTemplate is not set, and scenes/MainScene.json has no level of its own"},
        LevelCase{"LevelPlacedInTheSceneBesideTheSpawnedOnes", kMainScene,
                  [](json& j) {
                    // The new object goes to the end of the list, so the pointers to the other
                    // objects do not move.
                    j["objects"].push_back({{"id", "stray"}, {"components", {{{"$type", "Level"}}}}});
                  },
                  kMainScene, "stray", "", "LevelManager.level does not name it"}),
    [](const ::testing::TestParamInfo<LevelCase>& row) { return std::string(row.param.name); });

// Signs and pictures can be wrong in two ways, with a different message for each: they name a
// creature of another level (MANTISES), or one of this level in the wrong place (LADYBUGS on the
// ants' garden).
INSTANTIATE_TEST_SUITE_P(
    CreatureNames, LevelSceneTest,
    ::testing::Values(
        LevelCase{"GardenSignOfAnotherLevel", kLevel1Template,
                  [](json& j) { ChangeOf(j, "garden1", "TextLabel", "signText")["text"] = "MANTISES"; },
                  kLevel1Template, "garden1", "/set/2/text",
                  "\"MANTISES\" names mantis, a creature of level"},
        LevelCase{"GardenSignOfAnotherGarden", kLevel1Template,
                  [](json& j) { ChangeOf(j, "garden1", "TextLabel", "signText")["text"] = "LADYBUGS"; },
                  kLevel1Template, "garden1", "/set/2/text",
                  "names ladybug, but this garden holds ant (Area1)"},
        LevelCase{"PadTitleOfACreatureNotInTheLevel", kLevel1Template,
                  [](json& j) { ChangeOf(j, "pad2", "TextLabel", "padTitle")["text"] = "NEW SNAIL GARDEN"; },
                  kLevel1Template, "pad2", "/set/1/text", "names snail, a creature of"},
        LevelCase{"PadTitleOfAnotherGarden", kLevel1Template,
                  [](json& j) { ChangeOf(j, "pad2", "TextLabel", "padTitle")["text"] = "NEW BEE GARDEN"; },
                  kLevel1Template, "pad2", "/set/1/text",
                  "names bee, but the garden it opens holds ladybug (Area2)"},
        LevelCase{"WildAreaSignOfAnotherArea", kLevel1Template,
                  [](json& j) { ChangeOf(j, "area2", "TextLabel", "signText")["text"] = "BEES"; },
                  kLevel1Template, "area2", "/set/1/text",
                  "names bee, but this wild area holds ladybug (Area2)"},
        LevelCase{"RareGardenSignOfAnotherRareCreature", kLevel1Template,
                  [](json& j) { ComponentOf(j, "rareSignText", "TextLabel")["text"] = "RARE BEE"; },
                  kLevel1Template, "rareSignText", "/components/1/text",
                  "names rare bee, but this rare garden holds rare ant"},
        LevelCase{"UnlockPictureOfAnotherLevel", kLevel1Template,
                  [](json& j) {
                    // The path edited here is the one the expected pointer spells out below
                    // component 0, the Level; the two have to be changed together.
                    ComponentOf(j, "root", "Level")["_levelUnlocks"][1]["Unlocks"][1]["ImageOverride"] =
                        "animals/mantis_rare";
                  },
                  kLevel1Template, "root", "/components/0/_levelUnlocks/1/Unlocks/1/ImageOverride",
                  "picture \"animals/mantis_rare\" names rare mantis, a creature of level"},
        LevelCase{"SignPictureOfAnotherLevel", kLevel1Template,
                  [](json& j) { ComponentOf(j, "rareSignBg", "Image")["sprite"] = "animals/gecko"; },
                  kLevel1Template, "rareSignBg", "/components/1/sprite",
                  "names gecko, a creature of level 3"},
        LevelCase{"GardenOfAnAreaTheLevelLacks", kLevel,
                  [](json& j) {
                    // Keeps the first three areas. The data is consistent by itself; it is garden4
                    // in the template that now refers to an area that is gone.
                    j["AreasData"] = {j["AreasData"][0], j["AreasData"][1], j["AreasData"][2]};
                  },
                  kLevel1Template, "garden4", "/set/0/_animalAreaType",
                  "Area4 is not a wild area of level 1 (data/levels/Level1.json has 3 wild areas)"}),
    [](const ::testing::TestParamInfo<LevelCase>& row) { return std::string(row.param.name); });

// The shipped rare garden belongs to Area1, the ant's, and catalogue entry 10 is the ant's rare
// variant. Three rows edit the catalogue and still expect the fault at the garden, because that is
// where the missing variant matters.
INSTANTIATE_TEST_SUITE_P(
    RareGardens, LevelSceneTest,
    ::testing::Values(
        LevelCase{
            "CreatureWithoutRareVariant", kLevel1Template,
            [](json& j) { ComponentOf(j, "rareGarden", "ShrinkedRareArea")["_areaType"] = "Area2"; },
            kLevel1Template, "rareGarden", "/components/1/_areaType",
            "ladybug of Area2 has no rare variant (its TypeRare is itself): the rare garden would hold an "
            "ordinary ladybug [rare-garden-has-a-rare-variant]"},
        LevelCase{"RareVariantFallsBackInTheCatalogue", kAnimals,
                  [](json& j) { j["Animals"][0]["TypeRare"] = "Ant"; }, kLevel1Template, "rareGarden",
                  "/components/1/_areaType", "ant of Area1 has no rare variant"},
        LevelCase{"RareVariantNotMarkedRare", kAnimals, [](json& j) { j["Animals"][10]["IsRare"] = false; },
                  kLevel1Template, "rareGarden", "/components/1/_areaType", "is not catalogued as rare"},
        LevelCase{"RareVariantWithoutWildTemplate", kAnimals,
                  [](json& j) { j["Animals"][10]["WildZoneTemplate"] = nullptr; }, kLevel1Template,
                  "rareGarden", "/components/1/_areaType", "has no wild template"}),
    [](const ::testing::TestParamInfo<LevelCase>& row) { return std::string(row.param.name); });

// Compares the player level the first area's creature needs with the level a player arrives with.
// In level 1 that is 1, too low for a bee's 3; in level 2 it is the 4 that level 1 ends at, too
// low for a mantis's 6.
INSTANTIATE_TEST_SUITE_P(
    FirstArea, LevelSceneTest,
    ::testing::Values(
        LevelCase{"NewGameStartsAtPlayerLevel1", kLevel,
                  [](json& j) { j["AreasData"][0]["AnimalType"] = "Bee"; }, kLevel, "",
                  "/AreasData/0/AnimalType",
                  "Area1's bee needs player level 3 to be caught, but a player arrives in level 1 with "
                  "player level 1 "
                  "(a new game starts at player level 1) [first-area-catchable-on-arrival]"},
        LevelCase{
            "LaterLevelStartsWhereThePreviousEnds", kLevel2,
            [](json& j) { j["AreasData"][0]["AnimalType"] = "Mantis"; }, kLevel2, "",
            "/AreasData/0/AnimalType",
            "needs player level 6 to be caught, but a player arrives in level 2 with player level 4 (level 1 "
            "ends at player level 4"}),
    [](const ::testing::TestParamInfo<LevelCase>& row) { return std::string(row.param.name); });

// A static block laid into level 1 (metres, world).
void AddBlock(json& level, const char* id, std::array<double, 3> at, std::array<double, 3> size) {
  // Appended last so that the indices of the existing children do not shift. The nested braces
  // make "components" an array with one object in it; one pair fewer would make it a bare object.
  level["root"]["children"].push_back(
      {{"id", id}, {"position", at}, {"components", {{{"$type", "BoxCollider"}, {"size", size}}}}});
}

INSTANTIATE_TEST_SUITE_P(
    Reachable, LevelSceneTest,
    ::testing::Values(
        LevelCase{"GardenUnderARock", kLevel1Template,
                  [](json& j) {
                    // The rock is 9 m square around the garden's own position, so it reaches 4.5 m
                    // to each side, beyond the 2.5 m within which floor is looked for. Its height
                    // of 2 with its centre at 1 stands it on the ground.
                    AddBlock(j, "rock", {-5, 1, -20}, {9, 2, 9});
                  },
                  kLevel1Template, "garden2", "",
                  "garden Garden2 at (-5, -20): no walkable floor within 2.5 m [reachable-from-the-keeper]"},
        LevelCase{"WayThroughTheGateWalledUp", kLevel1Template,
                  [](json& j) {
                    // The wall crosses the way at z = 24, between the keeper's start at z = -2 and
                    // the portal at z = 45.
                    AddBlock(j, "wall", {0, 0.75, 24}, {5, 1.5, 0.4});
                  },
                  kLevel1Template, "portal", "",
                  "the portal at (0, 45): cannot be walked to from the keeper's start (-3, -2)"},
        LevelCase{"WildAreaFencedIn", "scenes/templates/WildArea.json",
                  [](json& j) {
                    // The edit is in the shared wild-area template, while the fault is expected at
                    // the instance area1 in the level.
                    for (json& fence : j["root"]["children"]) {
                      if (fence["id"] != "fenceSa") continue;  // the south fence, left of the way in
                      // Moving this piece to the middle and stretching it to 14 closes the gap
                      // that served as the way in.
                      fence["position"] = {0, 0.5, -7};
                      fence["scale"] = {14, 1.0, 0.3};
                    }
                  },
                  kLevel1Template, "area1", "", "wild area Area1's spawn points SpawnPoint1 at (-19, 11)"},
        LevelCase{"AGateThatDoesNotOpenKeepsTheWayShut", kLevel1Template,
                  [](json& j) { ComponentOf(j, "gate", "Gate").erase("collider"); }, kLevel1Template,
                  "nextLevelPoint", "", "the next-level point at (0, 49.5): cannot be walked to"}),
    [](const ::testing::TestParamInfo<LevelCase>& row) { return std::string(row.param.name); });

TEST_F(DataChecksTest, PortalPartsRaiseTheLevelAPlayerLeavesWith) {
  // Caterpillars need player level 5: more than level 1's missions reach, as much as its portal parts need.
  Edit(kLevel2, [](json& j) { j["AreasData"][0]["AnimalType"] = "Caterpillar"; });
  // Shows first that the fault is there; without this, its absence at the end would prove nothing.
  EXPECT_TRUE(HasFault(Check(), kLevel2, "/AreasData/0/AnimalType", "with player level 4"));
  // A portal part that needs level 5 raises the arrival level from 4 to 5, which is just enough
  // for the caterpillar.
  Edit(kLevel1Template,
       [](json& j) { ComponentOf(j, "portalPart1", "DraggablePortalPart")["_defaultLevel"] = 5; });
  const engine::Diagnostics d = Check();
  EXPECT_FALSE(HasFault(d, kLevel2, "/AreasData/0/AnimalType", "")) << d.Format();
}

// One missing entry breaks two rules, and both must speak: the area names a creature nobody
// describes, and the catalogue lacks one of the types.
TEST_F(DataChecksTest, AreaCreatureNotCataloguedIsNamedAtTheArea) {
  Edit(kAnimals, [](json& j) { j["Animals"].erase(0); });  // Ant, the creature of Area1
  const engine::Diagnostics d = Check();
  EXPECT_TRUE(HasFault(d, kLevel, "/AreasData/0/AnimalType", "Ant is not in the creature catalogue"))
      << d.Format();
  EXPECT_TRUE(HasFault(d, kAnimals, "/Animals", "creature type Ant is not listed")) << d.Format();
}

TEST_F(DataChecksTest, EveryFaultOfARunIsReportedWithItsRuleAndAnInlineCatalogueIsNamedInsideItsParent) {
  // The catalogue written inline into the root, with three faults; a level entry out of place besides.
  json catalogue;
  std::ifstream(root() / kAnimals) >> catalogue;
  catalogue["Animals"][14]["ShopTemplate"] = nullptr;  // BeeRare: lives in no area, so no fault
  catalogue["Animals"][0]["ShopTemplate"] = nullptr;   // Ant: lives in Area1
  // Must come after the edit of entry 14, because erasing entry 13 moves the entries behind it
  // down by one.
  catalogue["Animals"].erase(13);                      // MantisRare, the rare variant of Mantis
  json settings;
  std::ifstream(root() / kSettings) >> settings;
  // Replaces the setting's value with the whole catalogue, so its faults are reported in the
  // settings file, with "/AnimalsData" in front of their pointers.
  settings["AnimalsData"] = catalogue;
  std::ofstream(root() / kSettings) << settings.dump(2);
  Edit(kLevel, [](json& j) { j["AreasData"][2]["AreaType"] = "Area4"; });

  const engine::Diagnostics d = Check();
  size_t inTheseFiles = 0;
  for (const engine::Diagnostic& f : d.All()) inTheseFiles += f.file == kSettings || f.file == kLevel;
  // Four in all: the missing MantisRare counts twice, as Mantis's variant (entry 4) and as an
  // unlisted type; then the ant's shop template and the misplaced area. A fifth would mean, for
  // example, that BeeRare was reported too.
  EXPECT_EQ(inTheseFiles, 4u) << d.Format();
  EXPECT_TRUE(HasFault(d, kSettings, "/AnimalsData/Animals/4/TypeRare",
                       "MantisRare is not in the creature catalogue"))
      << d.Format();
  EXPECT_TRUE(HasFault(d, kSettings, "/AnimalsData/Animals/0/ShopTemplate", "[area-creatures-are-complete]"))
      << d.Format();
  EXPECT_TRUE(HasFault(d, kSettings, "/AnimalsData/Animals",
                       "MantisRare is not listed [catalogue-lists-each-type-once]"))
      << d.Format();
  EXPECT_TRUE(HasFault(d, kLevel, "/AreasData/2/AreaType", "[area-entry-matches-its-index]")) << d.Format();
}

TEST_F(DataChecksTest, APlaceTheLoaderFaultedGetsNoSecondFault) {
  Edit(kAnimals, [](json& j) { j["Animals"][0]["ShrinkUpgrades"] = "@data/upgrades/Missing.json"; });
  // Does not go through Check, because here the loader's faults and the rules' faults must land in
  // the same Diagnostics.
  engine::AssetDatabase db(root());
  engine::Diagnostics d;
  for (const std::string& file : DataFiles(root())) {
    // True for paths that begin with "data/"; scene files are in the list as well and are not
    // loaded as assets here.
    if (file.rfind("data/", 0) == 0) db.LoadAsset(file, d);
  }
  // Stops the test if the loader reported nothing, since the count below would then say nothing
  // about doubled faults.
  ASSERT_TRUE(HasFault(d, kAnimals, "/Animals/0/ShrinkUpgrades", "file not found")) << d.Format();
  RunDataChecks(CollectDataCheckInputs(db, DataFiles(root())), d);
  size_t there = 0;
  for (const engine::Diagnostic& f : d.All())
    there += f.file == kAnimals && f.pointer == "/Animals/0/ShrinkUpgrades";
  // The one fault is the loader's. Without an ant ladder the completeness rule would have reason
  // to complain at this very place, as it does when the key is simply absent.
  EXPECT_EQ(there, 1u) << d.Format();
}

TEST(CreaturesNamedInTest, ReadsWholeNamesAndPluralsLongestFirst) {
  // The longest name wins: "SMALL CATERPILLARS" gives the small caterpillar alone, not the
  // ordinary one as well, while "small ant" falls back to the ant.
  const struct {
    const char* text;
    std::vector<AnimalType> named;
  } cases[] = {
      {"ANTS", {AnimalType::Ant}},
      {"NEW LADYBUG GARDEN", {AnimalType::LadyBug}},
      {"SMALL CATERPILLARS", {AnimalType::CaterpillarSmall}},
      {"Rope 2 caterpillars behind the gate", {AnimalType::Caterpillar}},
      {"RARE MANTIS", {AnimalType::MantisRare}},
      {"T-REXES", {AnimalType::TRex}},
      {"Pick up the small ant", {AnimalType::Ant}},
      {"bees and frogs, then a gecko", {AnimalType::Bee, AnimalType::Frog, AnimalType::Gecko}},
      {"PLANTS", {}},  // a name inside a word is no name
      {"RARE GARDEN", {}},
      {"Sell 8 bugs", {}},
      {"", {}},
  };
  // Whole lists are compared, so an extra creature or a different order fails the case too.
  for (const auto& c : cases) EXPECT_EQ(CreaturesNamedIn(c.text), c.named) << c.text;
}

// Fault messages carry the rule's name in brackets, so two rules with one name could not be told
// apart in a report.
TEST(DataCheckRulesTest, RulesHaveDistinctNames) {
  std::vector<std::string> names;
  for (const DataCheckRule& rule : DataCheckRules()) {
    EXPECT_FALSE(rule.name.empty());
    EXPECT_TRUE(rule.check);
    for (const std::string& earlier : names) EXPECT_NE(earlier, rule.name);
    names.push_back(rule.name);
  }
}

// --- component types placed nowhere ---

// One row: the edits to the main scene and to the list of unplaced types, and the fault expected
// (none when `pointer` is null).
struct UnplacedCase {
  const char* name;
  // Null leaves the scene as shipped; a null editList does the same for the list.
  void (*editScene)(json&);
  void (*editList)(json&);
  const char* pointer;  // kLastEntry: the entry the edit appended
  const char* text;
};

// Stands for a position known only once the edit has run. It cannot be mistaken for a real
// pointer, as those begin with a slash.
constexpr const char* kLastEntry = "last";

void PrintTo(const UnplacedCase& c, std::ostream* os) {
  *os << c.name;
}

class UnplacedTypesTest : public DataChecksTest, public ::testing::WithParamInterface<UnplacedCase> {};

constexpr const char* kUnusedTypes = "data/unused_types.json";

// The scene without the keeper's arrow home: nothing else places a TwPointTowards.
void DropTheHomeArrow(json& scene) {
  json& objects = scene["objects"];
  for (auto it = objects.begin(); it != objects.end(); ++it) {
    if ((*it)["id"] == "homeArrow") {
      objects.erase(it);
      // Erasing invalidates the iterator, so the loop must not go on to advance it.
      break;
    }
  }
  // Event calls aimed at the arrow have to go with it, or the scene would keep targets that no
  // longer exist.
  for (json& object : objects) {
    // Indexing an object that has no components adds a null entry, over which the loop does
    // nothing.
    for (json& component : object["components"]) {
      if (!component.contains("OnEventRaised")) continue;
      json kept = json::array();
      for (const json& call : component["OnEventRaised"]) {
        // Compares only the beginning, so a target that adds something after the id is dropped as
        // well. So would be one whose id merely starts with homeArrow.
        if (call["target"].get<std::string>().rfind("#homeArrow", 0) != 0) kept.push_back(call);
      }
      component["OnEventRaised"] = kept;
    }
  }
}

void ListTheArrow(json& list) {
  list["Types"].push_back({{"Type", "TwPointTowards"}, {"Reason", "the arrow waits for a new use"}});
}

TEST_P(UnplacedTypesTest, IsReportedUnlessListedWithAReason) {
  const UnplacedCase& c = GetParam();
  if (c.editScene) Edit("scenes/MainScene.json", c.editScene);
  size_t entries = 0;
  if (c.editList) {
    Edit(kUnusedTypes, [&](json& list) {
      c.editList(list);
      // Counted after the edit, so that it includes the entry just appended.
      entries = list["Types"].size();
    });
  }
  const engine::Diagnostics d = Check();
  // A row without a pointer demands a run with no faults at all, which is stricter than the
  // absence of one message.
  if (!c.pointer) {
    EXPECT_TRUE(d.Ok()) << d.Format();
    return;
  }
  // With 6 entries after the edit, the last one is "/Types/5/Type".
  const std::string pointer =
      std::string(c.pointer) == kLastEntry ? "/Types/" + std::to_string(entries - 1) + "/Type" : c.pointer;
  EXPECT_TRUE(HasFault(d, kUnusedTypes, pointer, c.text)) << d.Format();
}

// The arrow is the test subject because one edit is enough to unplace it. Removing it, listing it,
// or doing both gives three of the rows: unplaced and unlisted is a fault, listed while placed is
// a fault, and the two together cancel out. ListedTwice copies entry 3, so the shipped list needs
// at least four entries.
INSTANTIATE_TEST_SUITE_P(
    Rules, UnplacedTypesTest,
    ::testing::Values(
        UnplacedCase{"PlacedNowhere", DropTheHomeArrow, nullptr, "/Types",
                     "component type 'TwPointTowards' is placed in no scene or template"},
        UnplacedCase{"PlacedNowhereButListed", DropTheHomeArrow, ListTheArrow, nullptr, nullptr},
        UnplacedCase{"ListedButPlaced", nullptr, ListTheArrow, kLastEntry,
                     "'TwPointTowards' is placed in a scene or template"},
        UnplacedCase{"ListedWithoutAReason", nullptr, [](json& list) { list["Types"][0]["Reason"] = ""; },
                     "/Types/0/Reason", "say why"},
        UnplacedCase{"ListedTwice", nullptr, [](json& list) { list["Types"].push_back(list["Types"][3]); },
                     kLastEntry, "listed twice"},
        UnplacedCase{"ListedButNoComponent", nullptr,
                     [](json& list) {
                       // A data asset rather than a component: giving a reason does not make it a
                       // valid entry.
                       list["Types"].push_back({{"Type", "GameSettings"}, {"Reason", "a data asset"}});
                     },
                     kLastEntry, "not a component type of the game"},
        // A base type counts as placed when a type derived from it is (DraggableItem through the
        // creatures, UpgradeButton through the menus' rows).
        UnplacedCase{"BasePlacedThroughItsDerivedTypes", nullptr,
                     [](json& list) {
                       list["Types"].push_back({{"Type", "DraggableItem"}, {"Reason", "a base"}});
                     },
                     kLastEntry, "'DraggableItem' is placed"}),
    [](const ::testing::TestParamInfo<UnplacedCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace game::test
