/*
 * Checks the wiring of scene files by building each one and examining the resulting objects.
 * CheckSceneWiring passes every file to CheckScene, which loads it with local services and goes on
 * only if it finds a LevelManager. ObjectSites maps the built objects back to positions in the
 * JSON, and Checker uses that map to turn a finding into an error with file and position. Findings
 * are collected in the diagnostics and do not stop the run, so one pass can report several.
 */
#include "core/SceneChecks.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "core/VoidChannelRaiser.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/MemorySaveStore.h"
#include "presentation/CameraManager.h"
#include "presentation/WaypointIndicationManager.h"
#include "progression/TwMissionsManager.h"
#include "shop/CharacterUpgradeArea.h"
#include "shop/CustomersManager.h"
#include "shop/Reception.h"
#include "shop/ShrinkMachineUpgradeArea.h"
#include "shop/ShrinkedArea.h"
#include "shop/UpgradeArea.h"

namespace {

// Where each built object was written: the JSON pointer of its object in the scene file, or of the
// template instance it came from (the objects inside a copy are the template's, fixed there).
class ObjectSites {
 public:
  // Matches the i-th JSON object with the i-th root, which relies on the roots being in file
  // order. It must therefore run while the scene is still as loaded. If the two lists differ in
  // length, the surplus is left without an entry.
  ObjectSites(const nlohmann::json& scene, const engine::Scene& built) {
    const auto objects = scene.find("objects");
    if (objects == scene.end() || !objects->is_array()) return;
    const std::vector<engine::SceneObject*> roots = built.Roots();
    for (size_t i = 0; i < objects->size() && i < roots.size(); ++i) {
      Pair((*objects)[i], *roots[i], "/objects/" + std::to_string(i));
    }
  }

  std::string Of(const engine::SceneObject& object) const {
    // Climbs to the nearest recorded ancestor. An object inside a template instance written at
    // /objects/2/children/0 has no entry of its own, so it reports that pointer; an object with no
    // recorded ancestor gives an empty string.
    for (const engine::Transform* t = &object.GetTransform(); t; t = t->Parent()) {
      if (const auto it = sites_.find(&t->Object()); it != sites_.end()) return it->second;
    }
    return "";
  }

 private:
  void Pair(const nlohmann::json& j, const engine::SceneObject& object, const std::string& pointer) {
    // Recorded before the template test, so the root of a template instance gets an entry while
    // the objects below it do not. Child 1 of the first object becomes /objects/0/children/1.
    sites_[&object] = pointer;
    if (!j.is_object() || j.contains("template")) return;
    const auto children = j.find("children");
    if (children == j.end() || !children->is_array()) return;
    const auto& built = object.GetTransform().Children();
    for (size_t i = 0; i < children->size() && i < built.size(); ++i) {
      Pair((*children)[i], built[i]->Object(), pointer + "/children/" + std::to_string(i));
    }
  }

  // The keys point into the built scene, so lookups are meaningful only until that scene is
  // unloaded.
  std::unordered_map<const engine::SceneObject*, std::string> sites_;
};

// Bundles what a check needs to report a fault. It holds references only, so the file, the sites
// and the diagnostics must outlive it.
struct Checker {
  const SceneFileJson& file;
  const ObjectSites& sites;
  engine::Diagnostics& d;

  void Fault(const engine::SceneObject* object, const std::string& message) const {
    // A null object means the fault belongs to the scene as a whole, so it is reported against the
    // file with an empty position.
    d.Error(file.file, object ? sites.Of(*object) : "", message);
  }
  // Tests presence, not uniqueness: a second T is not reported. The result is returned so that the
  // caller can examine it further; when it is null, the fault has already been recorded.
  template <class T>
  T* One(const engine::Scene& scene, const char* what) const {
    T* found = scene.FindComponent<T>(true);
    if (!found) Fault(nullptr, std::string("the level scene has no ") + what);
    return found;
  }
};

bool InAnUnlock(const Level& level, const UpgradeArea& station) {
  for (const LevelUnlock& entry : level.LevelUnlocks()) {
    for (const Unlockable& item : entry.Unlocks) {
      // Compares addresses, so the unlock must refer to this very station, not to another one of
      // the same kind.
      if (item.UpgradeArea.Get() == &station) return true;
    }
  }
  return false;
}

void CheckLevel(const Checker& c, const Level& level) {
  const engine::SceneObject* at = &level.Object();
  if (!level.CustomerEnterPoint()) c.Fault(at, "Level: _posCustomerSpawn is not set (customers have no entrance)");
  if (!level.CustomerExitPoint()) c.Fault(at, "Level: _posCustomerExit is not set (customers have no exit)");
  if (!level.NextLevelPoint()) c.Fault(at, "Level: _nextLevelPoint is not set (the level cannot be finished)");
  if (!level.CharacterUpgradeStation()) c.Fault(at, "Level: _characterUpgradeArea is not set");
  if (!level.ShrinkUpgradeStation()) c.Fault(at, "Level: _shrinkUpgradeArea is not set");
  for (size_t i = 0; i < level.ShrinkedAreas().size(); ++i) {
    const ShrinkedArea* garden = level.ShrinkedAreas()[i].Get();
    if (!garden) {
      c.Fault(at, "Level: _shrinkedAreas[" + std::to_string(i) + "] is not set");
      // The remaining checks read the garden's members, so an empty slot must be left here; the
      // later slots are still checked.
      continue;
    }
    if (!garden->_queue) c.Fault(&garden->Object(), "ShrinkedArea: _queue is not set (no customer can be served)");
    if (!garden->SpawnPosition()) c.Fault(&garden->Object(), "ShrinkedArea: _posAnimalSpawn is not set");
  }
  // Nothing but the level's unlocks (or the scene itself) switches a station on.
  for (const UpgradeArea* station : {static_cast<const UpgradeArea*>(level.CharacterUpgradeStation()),
                                     static_cast<const UpgradeArea*>(level.ShrinkUpgradeStation())}) {
    // A station that is null was reported above and is skipped here. Being enabled is not enough
    // on its own: an enabled station under an inactive parent still needs an unlock.
    if (station && !InAnUnlock(level, *station) && !(station->Enabled() && station->Object().ActiveInHierarchy())) {
      c.Fault(&station->Object(),
              "upgrade station: neither enabled in the scene nor switched on by one of the level's _levelUnlocks");
    }
  }
}

// The popup's close must reach the missions: something in the scene raises the channel they wait on.
void CheckInstructionsChannel(const Checker& c, const engine::Scene& scene, const Tidewell::TwMissionsManager& m) {
  const VoidEventChannelSO* channel = m._onClosedInstructionsPopupChannel;
  if (!channel) {
    c.Fault(&m.Object(), "TwMissionsManager: _onClosedInstructionsPopupChannel is not set (mission 0 never starts)");
    return;
  }
  for (const VoidChannelRaiser* raiser : scene.FindComponents<VoidChannelRaiser>(true)) {
    // The match is by pointer: raiser and missions must refer to the same channel object. One
    // matching raiser is enough.
    if (raiser->_channel == channel) return;
  }
  c.Fault(&m.Object(), "TwMissionsManager: nothing in the scene raises " + channel->AssetPath() +
                           " (a VoidChannelRaiser called by the instructions popup's button)");
}

// A scene is a level scene when it holds a level manager; the others (the loading screen, test
// scenes) have nothing to wire.
void CheckScene(const DataCheckContext& context, const SceneFileJson& file, engine::Diagnostics& d) {
  // The services are declared before the scene and so are destroyed after it. With an in-memory
  // store and recording analytics, components that save or report while loading do so only within
  // this check.
  engine::MemorySaveStore store;
  engine::RecordingAnalytics analytics;
  engine::Application application;
  engine::Services services;
  services.assets = &context.assets;
  services.saveStore = &store;
  services.analytics = &analytics;
  services.application = &application;
  engine::Scene scene(services);
  engine::Diagnostics loading;  // loading has reported the file's faults already
  if (!engine::LoadSceneFile(scene, context.assets, file.file, "check", loading)) return;
  if (scene.FindComponent<LevelManager>(true)) {
    const ObjectSites sites(file.json, scene);
    const Checker c{file, sites, d};
    c.One<GameManager>(scene, "GameManager");
    c.One<DataManager>(scene, "DataManager");
    c.One<CustomersManager>(scene, "CustomersManager (nobody would come to the shop)");
    c.One<WaypointIndicationManager>(scene, "WaypointIndicationManager");
    c.One<CameraManager>(scene, "CameraManager");
    // The channel check reads the manager's own field, so it runs only when the manager was found.
    if (const auto* missions = c.One<Tidewell::TwMissionsManager>(scene, "TwMissionsManager")) {
      CheckInstructionsChannel(c, scene, *missions);
    }
    // Having no Level is not a fault, because the LevelManager can spawn one from the level data's
    // template. When there are several, each is checked.
    const std::vector<Level*> levels = scene.FindComponents<Level>(true);
    for (const Level* level : levels) CheckLevel(c, *level);
    // Looked up directly, since a second call through One would report a missing DataManager
    // twice.
    const DataManager* data = scene.FindComponent<DataManager>(true);
    if (data && data->GameSettings() && data->GameSettings()->UseReception) {
      c.One<Reception>(scene, "Reception, and the game data pays at the reception (UseReception)");
    }
  }
  // Also reached by scenes without a level manager. Unloading here, while the services are still
  // alive, lets components use them during teardown.
  scene.Unload();
}

}  // namespace

void CheckSceneWiring(const DataCheckContext& context, engine::Diagnostics& d) {
  // Each file gets its own scene and save store, so values saved while checking one scene are not
  // seen by the next.
  for (const SceneFileJson& file : context.scenes) CheckScene(context, file, d);
}
