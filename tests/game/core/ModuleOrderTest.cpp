#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "engine/data/SceneLoader.h"
#include "game/support/ForwardingSaveStore.h"
#include "game/support/GameFixture.h"
#include "shop/CustomersManager.h"

namespace game::test {
namespace {

// Forwards to the fixture's store and writes down every key read, written or deleted, in order.
class RecordingSaveStore final : public ForwardingSaveStore {
 public:
  using ForwardingSaveStore::ForwardingSaveStore;

  std::vector<std::string> keys;

  engine::LoadResult Read(std::string_view key, engine::SaveValue& out) override {
    keys.emplace_back(key);
    return inner_.Read(key, out);
  }
  bool HasKey(std::string_view key) override {
    keys.emplace_back(key);
    return inner_.HasKey(key);
  }
  engine::SaveResult DeleteKey(std::string_view key) override {
    keys.emplace_back(key);
    return inner_.DeleteKey(key);
  }

 protected:
  engine::SaveResult WriteValue(std::string_view key, const engine::SaveValue& value) override {
    keys.emplace_back(key);
    return inner_.Write(key, value);
  }
};

// The module that owns a save key of the shipped scene; "" for keys outside the central save's modules.
std::string ModuleOfKey(const std::string& key) {
  const auto starts = [&](const char* prefix) { return key.rfind(prefix, 0) == 0; };
  if (key == "version") return "version";
  if (key == "xp") return "experience";
  if (key == "money") return "money";
  if (starts("level") || key == "portalParts" || starts("zone")) return "level";
  if (key == "missionIndex") return "missions";
  if (key == "weapon" || key == "ropesAmountLevel") return "weapon";
  if (key == "stackCapacityLevel") return "stack";
  if (key == "moveSpeedLevel") return "movement";
  if (key == "playtimeSec" || key == "levelTimeSec") return "analytics";
  if (starts("shrinkMachine") || starts("_shrinked")) return "shrink machine";
  if (key == "bikeUsed") return "bike";
  return "";
}

// The modules in the order they first touched the save store.
std::vector<std::string> ModulesInOrder(const std::vector<std::string>& keys) {
  std::vector<std::string> modules;
  for (const std::string& key : keys) {
    const std::string module = ModuleOfKey(key);
    if (!module.empty() && std::find(modules.begin(), modules.end(), module) == modules.end()) {
      modules.push_back(module);
    }
  }
  return modules;
}

// The shipped main scene on a store that writes down the order of its keys.
class ModuleOrderTest : public GameFixture {
 protected:
  ModuleOrderTest() {
    engine::InstallSceneLoader(scene.MutableServices(), assets);
    scene.MutableServices().saveStore = &recorder;
  }
  RecordingSaveStore recorder{store};
};

// The orders other modules rely on (what each loads must exist, what each saves must be saved before
// what depends on it): pinned on the real scene, through what each module reads and writes.
TEST_F(ModuleOrderTest, StartUpAndCentralSaveRunTheModulesInTheirFixedOrders) {
  engine::Diagnostics d;
  ASSERT_TRUE(engine::LoadSceneByName(scene, assets, "MainScene", d)) << d.Format();
  scene.AdvanceFixedSteps(1);
  CustomersManager::Instance()->_isSpawnBrainEnabled = true;  // past the tutorial: the save may run

  recorder.keys.clear();
  ASSERT_TRUE(GameManager::Instance()->SaveAtLevelEnd());
  EXPECT_EQ(ModulesInOrder(recorder.keys),
            (std::vector<std::string>{"version", "experience", "money", "level", "missions", "weapon",
                                      "stack", "movement", "analytics", "shrink machine", "bike"}));

  // A second start on that save, so that every module has something of its own to read. The bike
  // station is no start-up module: it reads its flag when the level builds it.
  recorder.keys.clear();
  ASSERT_TRUE(scene.ReloadActiveScene());
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(ModulesInOrder(recorder.keys),
            (std::vector<std::string>{"level", "bike", "missions", "weapon", "stack", "movement", "money",
                                      "shrink machine", "experience", "analytics"}));
}

}  // namespace
}  // namespace game::test
