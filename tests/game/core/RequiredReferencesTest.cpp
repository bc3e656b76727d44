// A reference the game cannot do without, left out of a shipped scene or template, is reported by the
// loader (what `keeper-data validate` and scene loading run) at the file and JSON pointer of the field.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/GameTypes.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Diagnostics.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "support/TempDir.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The component of `type` on the object `id` below `o` (at pointer `at`); its pointer goes to `pointer`.
json* FindComponent(json& o, const std::string& id, const std::string& type, const std::string& at,
                    std::string& pointer) {
  // Depth-first search. An object with the right id but without the component does not end it; its
  // children are still searched. value() supplies "" for an absent id, where a plain lookup would
  // not do.
  if (o.value("id", "") == id && o.contains("components")) {
    for (size_t i = 0; i < o["components"].size(); ++i) {
      if (o["components"][i].value("$type", "") == type) {
        // Written only on a hit, giving a path such as /objects/3/children/0/components/2.
        pointer = at + "/components/" + std::to_string(i);
        return &o["components"][i];
      }
    }
  }
  // Checked before indexing because operator[] on a mutable json inserts a null for a missing key,
  // and this document is later written back to disk.
  if (!o.contains("children")) return nullptr;
  for (size_t i = 0; i < o["children"].size(); ++i) {
    if (json* c = FindComponent(o["children"][i], id, type, at + "/children/" + std::to_string(i), pointer))
      return c;
  }
  return nullptr;
}

// One row per reference. The name becomes the test's suffix, so it must be unique and made of
// letters and digits.
struct MissingCase {
  const char* name;
  const char* file;  // under assets/
  const char* objectId;
  const char* type;
  const char* field;
};

// GoogleTest finds this by argument lookup and prints the row's name instead of its raw bytes.
void PrintTo(const MissingCase& c, std::ostream* os) {
  *os << c.name;
}

// Each row edits its own temporary copy of the assets, so neither the source tree nor another row
// sees the missing field.
class RequiredReferenceTest : public ::testing::TestWithParam<MissingCase> {
 protected:
  RequiredReferenceTest() {
    RegisterGameTypes(engine::TypeRegistry::Global());
    fs::copy(fs::path(KEEPER_SOURCE_DIR) / "assets", root(), fs::copy_options::recursive);
  }
  // Callable from the constructor body, since the member dir is built before that body runs.
  fs::path root() const { return dir.Path() / "assets"; }

  test_support::TempDir dir{"keeper-required"};
};

TEST_P(RequiredReferenceTest, IsReportedAtItsFileAndPointer) {
  const MissingCase& c = GetParam();
  json j;
  std::ifstream(root() / c.file) >> j;
  std::string pointer;
  json* component = nullptr;
  // Scene files hold an array of objects, templates a single root; the pointer's prefix differs
  // accordingly.
  if (j.contains("objects")) {
    for (size_t i = 0; i < j["objects"].size() && !component; ++i) {
      const std::string at = "/objects/" + std::to_string(i);
      component = FindComponent(j["objects"][i], c.objectId, c.type, at, pointer);
    }
  } else {
    component = FindComponent(j["root"], c.objectId, c.type, "/root", pointer);
  }
  ASSERT_NE(component, nullptr) << c.file << " has no " << c.type << " on " << c.objectId;
  // The field must be there to begin with. Otherwise the report would not come from the erase
  // below, and the row would prove nothing.
  ASSERT_TRUE(component->contains(c.field)) << c.file << ": the shipped " << c.type << " sets no " << c.field;
  component->erase(c.field);
  // The temporary stream closes at the end of this statement, so the edited file is complete
  // before the database below is created and a template is read from it by path.
  std::ofstream(root() / c.file) << j.dump(2);

  engine::AssetDatabase db(root());
  engine::Diagnostics d;
  if (j.contains("objects")) {
    engine::Scene scene;
    engine::LoadSceneJson(scene, db, j, c.file, j.value("$scene", "Edited"), d);
    scene.Unload();
  } else {
    db.LoadTemplate(c.file, d);
  }
  const std::string at = pointer + "/" + c.field;
  // File, pointer and message must all match one diagnostic; further diagnostics caused by the
  // edit do not matter.
  bool found = false;
  for (const engine::Diagnostic& f : d.All()) {
    found = found || (f.file == c.file && f.pointer == at && f.message == "missing required reference");
  }
  EXPECT_TRUE(found) << "expected " << c.file << ":" << at << ": missing required reference\n" << d.Format();
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, RequiredReferenceTest,
    ::testing::Values(
        MissingCase{"TheMoneyOfTheGameManager", "scenes/MainScene.json", "gm", "GameManager", "money"},
        MissingCase{"TheKeepersWeapon", "scenes/MainScene.json", "gm", "GameManager", "characterWeapon"},
        MissingCase{"TheKeepersStack", "scenes/MainScene.json", "gm", "GameManager", "_characterStack"},
        MissingCase{"TheTrashBin", "scenes/MainScene.json", "gm", "GameManager", "trashBin"},
        MissingCase{"TheMachineMenusAntRow", "scenes/MainScene.json", "machineMenu", "ShrinkUpgradeMenu",
                    "_antUpgrade"},
        MissingCase{"TheMoneyLabel", "scenes/MainScene.json", "moneyIndicator", "MoneyIndicator",
                    "txtMoneyValue"},
        MissingCase{"TheCustomersCoinSpawner", "scenes/templates/Customer.json", "root", "CustomerController",
                    "_moneySpawner"},
        MissingCase{"TheWildAreasSpawnPoints", "scenes/templates/WildArea.json", "root", "Area",
                    "spawnPoints"},
        MissingCase{"TheChaseMetersCreature", "scenes/templates/creatures/WildAnt.json", "root",
                    "ChaseController", "_draggableItem"}),
    [](const ::testing::TestParamInfo<MissingCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace game::test
