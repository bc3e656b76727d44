#include "checks/SceneChecks.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catching/Area.h"
#include "character/CharacterMovement.h"
#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "core/VoidChannelRaiser.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/services/ServiceSet.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "presentation/CameraManager.h"
#include "presentation/PlayerInteractionPoint.h"
#include "presentation/WaypointIndicationManager.h"
#include "progression/DraggablePortalPart.h"
#include "progression/Gate.h"
#include "progression/MissionType.h"
#include "progression/NextLevelPoint.h"
#include "progression/PortalPartDropPoint.h"
#include "progression/PurchasableArea.h"
#include "progression/TwMissionsManager.h"
#include "progression/UnlockableArea.h"
#include "progression/ZoneUnlockItem.h"
#include "progression/ZoneUpgradeItem.h"
#include "shop/CharacterUpgradeArea.h"
#include "shop/CustomersManager.h"
#include "shop/Reception.h"
#include "shop/ShrinkMachineUpgradeArea.h"
#include "shop/ShrinkedArea.h"
#include "shop/ShrinkedRareArea.h"
#include "shop/UpgradeArea.h"

namespace {

// How far a target may stand from walkable floor (metres): pads and points sit on the floor, but the
// portal stands on its own base, which the mesh keeps clear.
constexpr float kReachTolerance = 2.5f;

std::string AreaName(AreaType area) {
  return "Area" + std::to_string(static_cast<int32_t>(area) + 1);
}

std::string At(const engine::Vec3& p) {
  return fmt::format("({:g}, {:g})", p.x, p.z);
}

const std::string* StringMember(const nlohmann::json& j, const char* key) {
  if (!j.is_object()) return nullptr;
  const auto it = j.find(key);
  return it != j.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

// Every component of type T on `root` and below, inactive ones included.
template <class T>
std::vector<T*> AllIn(const engine::SceneObject& root) {
  std::vector<T*> found;
  root.GetComponentsInChildren(found, true);
  return found;
}

// --- where each built object was written ---

struct ObjectSite {
  std::string file;                      // the scene file or template that places it
  std::string pointer;                   // its object there, or the template instance it is part of
  const nlohmann::json* node = nullptr;  // that object, or the instance
  bool inCopy = false;    // part of a template instance: its settings change through the instance's "set"
  bool copyRoot = false;  // the root of that copy ("set" entries without "$on" change it)
  std::string innerId;    // its id inside the copy, the "$on" that names it
};

// Pairs built objects with their JSON: the scene file's objects with the scene's roots in order, and
// a template copy's root with the template. Objects inside a copy take the instance's place (the
// template's own text is fixed there, or changed by the instance's "set").
class ObjectSites {
 public:
  explicit ObjectSites(engine::AssetDatabase& assets) : assets_(assets) {}

  void AddScene(const SceneFileJson& file, const engine::Scene& built) {
    const auto objects = file.json.find("objects");
    if (objects == file.json.end() || !objects->is_array()) return;
    const std::vector<engine::SceneObject*> roots = built.Roots();
    for (size_t i = 0; i < objects->size() && i < roots.size(); ++i) {
      Pair((*objects)[i], *roots[i], file.file, "/objects/" + std::to_string(i));
    }
  }
  void AddCopy(const engine::Template& t, const engine::SceneObject& root) {
    Pair(t.RootJson(), root, t.Path(), "/root");
  }

  // The site of `object` or of its nearest written ancestor; an empty site when none was written.
  ObjectSite Of(const engine::SceneObject& object) const {
    for (const engine::Transform* t = &object.GetTransform(); t; t = t->Parent()) {
      if (const auto it = sites_.find(&t->Object()); it != sites_.end()) return it->second;
    }
    return {};
  }

  // Where `field` of the `type` component of `object` is written: in the object's own components, or in
  // the "set" of the copy it is part of; false (and `out` the object's place) when neither writes it.
  bool FieldPointer(const engine::SceneObject& object, std::string_view type, std::string_view field,
                    std::string& out) const {
    const ObjectSite site = Of(object);
    out = site.pointer;
    const auto own = sites_.find(&object);
    if (own == sites_.end() || !site.node) return false;
    const char* list = site.inCopy ? "set" : "components";
    const auto entries = site.node->find(list);
    if (entries == site.node->end() || !entries->is_array()) return false;
    for (size_t k = 0; k < entries->size(); ++k) {
      const nlohmann::json& entry = (*entries)[k];
      const std::string* entryType = StringMember(entry, "$type");
      if (!entryType || *entryType != type) continue;
      if (site.inCopy) {
        const std::string* on = StringMember(entry, "$on");
        if (on ? *on != site.innerId : !site.copyRoot) continue;
        if (!entry.contains(std::string(field))) continue;
      }
      out = site.pointer + "/" + list + "/" + std::to_string(k) + "/" + std::string(field);
      return true;
    }
    return false;
  }

 private:
  void Pair(const nlohmann::json& j, const engine::SceneObject& object, const std::string& file,
            const std::string& pointer) {
    sites_[&object] = {file, pointer, &j, false, false, ""};
    if (!j.is_object()) return;
    if (const std::string* ref = StringMember(j, "template")) {
      engine::Diagnostics ignored;  // its faults were reported when it was loaded
      if (ref->rfind('@', 0) != 0) return;
      if (const engine::Template* t = assets_.LoadTemplate(ref->substr(1), ignored)) {
        PairInCopy(t->RootJson(), object, file, pointer, j, true);
      }
      return;
    }
    ForChildren(j, object, [&](const nlohmann::json& child, const engine::SceneObject& built, size_t i) {
      Pair(child, built, file, pointer + "/children/" + std::to_string(i));
    });
  }
  // An object of a copy, `inner` its JSON in the template: the instance's place, with its inner id.
  void PairInCopy(const nlohmann::json& inner, const engine::SceneObject& object, const std::string& file,
                  const std::string& pointer, const nlohmann::json& instance, bool root) {
    const std::string* id = StringMember(inner, "id");
    sites_[&object] = {file, pointer, &instance, true, root, id ? *id : ""};
    // A copy inside the copy has ids of its own, which the instance's "set" cannot name.
    if (!inner.is_object() || inner.contains("template")) return;
    ForChildren(inner, object, [&](const nlohmann::json& child, const engine::SceneObject& built, size_t) {
      PairInCopy(child, built, file, pointer, instance, false);
    });
  }
  template <class F>
  static void ForChildren(const nlohmann::json& j, const engine::SceneObject& object, F fn) {
    const auto children = j.find("children");
    if (children == j.end() || !children->is_array()) return;
    const auto& built = object.GetTransform().Children();
    for (size_t i = 0; i < children->size() && i < built.size(); ++i)
      fn((*children)[i], built[i]->Object(), i);
  }

  engine::AssetDatabase& assets_;
  std::unordered_map<const engine::SceneObject*, ObjectSite> sites_;
};

// A scene built headless for the checks, with services of its own (an empty save, no window).
struct HeadlessScene {
  engine::ServiceSet services;
  engine::Scene scene;

  explicit HeadlessScene(engine::AssetDatabase& assets)
      : services(assets, {.kind = engine::RunKind::Test}), scene(services.Get()) {}
  ~HeadlessScene() { scene.Unload(); }
  HeadlessScene(const HeadlessScene&) = delete;
  HeadlessScene& operator=(const HeadlessScene&) = delete;
};

// Null when the file does not build (loading has reported its faults already).
std::unique_ptr<HeadlessScene> Build(const DataCheckContext& context, const SceneFileJson& file) {
  auto built = std::make_unique<HeadlessScene>(context.assets);
  engine::Diagnostics loading;
  if (!engine::LoadSceneFile(built->scene, context.assets, file.file, "check", loading)) return nullptr;
  return built;
}

struct Reporter {
  const ObjectSites& sites;

  void Fault(engine::Diagnostics& d, const engine::SceneObject* object, const std::string& message) const {
    const ObjectSite site = object ? sites.Of(*object) : ObjectSite{};
    d.Error(site.file, site.pointer, message);
  }
  // At the written field when there is one, else at the object.
  void FieldFault(engine::Diagnostics& d, const engine::SceneObject& object, std::string_view type,
                  std::string_view field, const std::string& message) const {
    std::string pointer;
    sites.FieldPointer(object, type, field, pointer);
    d.Error(sites.Of(object).file, pointer, message);
  }
};

// One level as the level manager builds it, in one headless scene.
struct LevelUnderCheck {
  const GameSettings& settings;
  const LevelData& data;
  size_t index;          // its position in GameSettings.Levels
  std::string dataFile;  // where the LevelData's own fields are written
  std::string dataPointer;
  Level& level;
  engine::Scene& scene;
  Reporter report;

  std::string Name() const { return "level " + std::to_string(index + 1); }
  const AnimalEntry* Entry(AnimalType type) const {
    if (!settings.AnimalsData) return nullptr;
    for (const AnimalEntry& entry : settings.AnimalsData->Animals) {
      if (entry.Type == type) return &entry;
    }
    return nullptr;
  }
  const AreaData* AreaOf(AreaType area) const { return data.GetAreaData(area); }
  // The catalogue's rare variant of the area's creature, the creature itself when it has no entry.
  AnimalType RareOf(AnimalType type) const {
    const AnimalEntry* entry = Entry(type);
    return entry ? entry->TypeRare : type;
  }
  std::string AreasDescription() const {
    return dataFile + " has " + std::to_string(data.AreasData.size()) +
           (data.AreasData.size() == 1 ? " wild area" : " wild areas");
  }
};

// --- wiring ---

bool InAnUnlock(const Level& level, const UpgradeArea& station) {
  for (const LevelUnlock& entry : level.LevelUnlocks()) {
    for (const Unlockable& item : entry.Unlocks) {
      if (item.UpgradeArea.Get() == &station) return true;
    }
  }
  return false;
}

void CheckLevelWiring(const LevelUnderCheck& u, engine::Diagnostics& d) {
  const Level& level = u.level;
  const engine::SceneObject* at = &level.Object();
  auto fault = [&](const engine::SceneObject* object, const std::string& message) {
    u.report.Fault(d, object, message);
  };
  if (!level.CustomerEnterPoint())
    fault(at, "Level: _posCustomerSpawn is not set (customers have no entrance)");
  if (!level.CustomerExitPoint()) fault(at, "Level: _posCustomerExit is not set (customers have no exit)");
  if (!level.NextLevelPoint()) fault(at, "Level: _nextLevelPoint is not set (the level cannot be finished)");
  if (!level.CharacterUpgradeStation()) fault(at, "Level: _characterUpgradeArea is not set");
  if (!level.ShrinkUpgradeStation()) fault(at, "Level: _shrinkUpgradeArea is not set");
  for (size_t i = 0; i < level.ShrinkedAreas().size(); ++i) {
    const ShrinkedArea* garden = level.ShrinkedAreas()[i].Get();
    if (!garden) {
      fault(at, "Level: _shrinkedAreas[" + std::to_string(i) + "] is not set");
      continue;
    }
    if (!garden->_queue)
      fault(&garden->Object(), "ShrinkedArea: _queue is not set (no customer can be served)");
    if (!garden->SpawnPosition()) fault(&garden->Object(), "ShrinkedArea: _posAnimalSpawn is not set");
  }
  // Nothing but the level's unlocks (or the scene itself) switches a station on.
  for (const UpgradeArea* station : {static_cast<const UpgradeArea*>(level.CharacterUpgradeStation()),
                                     static_cast<const UpgradeArea*>(level.ShrinkUpgradeStation())}) {
    if (station && !InAnUnlock(level, *station) &&
        !(station->Enabled() && station->Object().ActiveInHierarchy())) {
      fault(&station->Object(),
            "upgrade station: neither enabled in the scene nor switched on by one of the level's "
            "_levelUnlocks");
    }
  }
  if (u.settings.UseReception && !u.scene.FindComponent<Reception>(true)) {
    fault(at, "the level has no Reception, and the game data pays at the reception (UseReception)");
  }
}

// The popup's close must reach the missions: something in the scene raises the channel they wait on.
void CheckInstructionsChannel(const Reporter& r, engine::Diagnostics& d, const engine::Scene& scene,
                              const Tidewell::TwMissionsManager& m) {
  const VoidEventChannelSO* channel = m._onClosedInstructionsPopupChannel;
  if (!channel) {
    r.Fault(d, &m.Object(),
            "TwMissionsManager: _onClosedInstructionsPopupChannel is not set (mission 0 never starts)");
    return;
  }
  for (const VoidChannelRaiser* raiser : scene.FindComponents<VoidChannelRaiser>(true)) {
    if (raiser->_channel == channel) return;
  }
  r.Fault(d, &m.Object(),
          "TwMissionsManager: nothing in the scene raises " + channel->AssetPath() +
              " (a VoidChannelRaiser called by the instructions popup's button)");
}

// The managers live in the scene itself, whatever the level.
void CheckManagers(const SceneFileJson& file, const Reporter& r, engine::Diagnostics& d,
                   const engine::Scene& scene) {
  auto one = [&](auto* found, const char* what) {
    if (!found) d.Error(file.file, "", std::string("the level scene has no ") + what);
    return found;
  };
  one(scene.FindComponent<GameManager>(true), "GameManager");
  one(scene.FindComponent<DataManager>(true), "DataManager");
  one(scene.FindComponent<CustomersManager>(true), "CustomersManager (nobody would come to the shop)");
  one(scene.FindComponent<WaypointIndicationManager>(true), "WaypointIndicationManager");
  one(scene.FindComponent<CameraManager>(true), "CameraManager");
  if (const auto* missions =
          one(scene.FindComponent<Tidewell::TwMissionsManager>(true), "TwMissionsManager")) {
    CheckInstructionsChannel(r, d, scene, *missions);
  }
}

// --- creature names ---

// What a place of the level may name: any creature of the level, or only what it holds.
struct NameScope {
  std::vector<AnimalType> holds;  // empty: any creature of the level
  std::string what;               // "this garden holds small caterpillar (Area1)", after "but "
};

// The garden, rare garden or wild area on `object` itself; false when it is none of them (or names an
// area the level does not have, a fault of its own). `what` reads `before` + its kind + `after` +
// " holds <creature>".
bool HolderScope(const LevelUnderCheck& u, const engine::SceneObject& object, const std::string& before,
                 const std::string& after, NameScope& out) {
  auto holds = [&](const char* kind, std::vector<AnimalType> types, const std::string& which) {
    out = {std::move(types), before + kind + after + " holds " + which};
    return true;
  };
  if (const auto* garden = object.GetComponent<ShrinkedArea>()) {
    const AreaData* area = u.AreaOf(garden->_animalAreaType);
    return area &&
           holds("garden", {area->AnimalType},
                 CreatureDisplayName(area->AnimalType) + " (" + AreaName(garden->_animalAreaType) + ")");
  }
  if (const auto* rare = object.GetComponent<ShrinkedRareArea>()) {
    const AreaData* area = u.AreaOf(rare->_areaType);
    if (!area) return false;
    const AnimalType type = u.RareOf(area->AnimalType);
    return holds("rare garden", {type, area->AnimalType},
                 CreatureDisplayName(type) + " (the rare variant of " + AreaName(rare->_areaType) + "'s " +
                     CreatureDisplayName(area->AnimalType) + ")");
  }
  if (const auto* wild = object.GetComponent<Area>()) {
    const AreaData* area = u.AreaOf(wild->areaType);
    return area && holds("wild area", {area->AnimalType, u.RareOf(area->AnimalType)},
                         CreatureDisplayName(area->AnimalType) + " (" + AreaName(wild->areaType) + ")");
  }
  return false;
}

// What a pad (purchasable or unlockable) on `object` opens; null when it is no pad or opens nothing.
const engine::SceneObject* OpenedBy(const engine::SceneObject& object, bool& isPad) {
  isPad = true;
  if (const auto* pad = object.GetComponent<PurchasableArea>()) return pad->_objEnableOnPurchase.Get();
  if (const auto* pad = object.GetComponent<UnlockableArea>()) return pad->_objEnableOnUnlock.Get();
  isPad = false;
  return nullptr;
}

// The scope of a text or picture on `object`: the nearest holder above it, or what the nearest pad
// above it opens; else the level.
NameScope ScopeOf(const LevelUnderCheck& u, const engine::SceneObject& object) {
  NameScope scope;
  for (const engine::Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    const engine::SceneObject& o = t->Object();
    if (&o == &u.level.Object()) break;
    if (HolderScope(u, o, "this ", "", scope)) return scope;
    bool isPad = false;
    const engine::SceneObject* opened = OpenedBy(o, isPad);
    if (isPad) return opened && HolderScope(u, *opened, "the ", " it opens", scope) ? scope : NameScope{};
  }
  return {};
}

// The scope of an unlock item: what the object it shows holds or opens, when that is one thing.
NameScope ScopeOfShown(const LevelUnderCheck& u, const engine::SceneObject* shown) {
  if (!shown) return {};
  std::vector<NameScope> found;
  std::vector<const engine::Transform*> open{&shown->GetTransform()};
  while (!open.empty()) {
    const engine::SceneObject& o = open.back()->Object();
    open.pop_back();
    NameScope scope;
    bool isPad = false;
    const engine::SceneObject* opened = OpenedBy(o, isPad);
    if (HolderScope(u, o, "the ", " it shows", scope) ||
        (opened && HolderScope(u, *opened, "the ", " its pad opens", scope))) {
      found.push_back(std::move(scope));
    }
    for (const engine::Transform* child : o.GetTransform().Children()) open.push_back(child);
  }
  return found.size() == 1 ? found.front() : NameScope{};
}

// The fault for naming `named` within `scope`; "" when it may.
std::string NamingFault(const LevelUnderCheck& u, const NameScope& scope, AnimalType named,
                        const std::string& what) {
  const std::string why = CreatureNotOfLevel(u.settings, u.index, named);
  if (!why.empty()) return what + " names " + CreatureDisplayName(named) + ", " + why;
  if (!scope.holds.empty() && std::find(scope.holds.begin(), scope.holds.end(), named) == scope.holds.end()) {
    return what + " names " + CreatureDisplayName(named) + ", but " + scope.what;
  }
  return "";
}

// The creature whose catalogue picture is `sprite`; false when it is no creature's.
bool CreatureOfSprite(const GameSettings& settings, const std::string& sprite, AnimalType& out) {
  if (sprite.empty() || !settings.AnimalsData) return false;
  for (const AnimalEntry& entry : settings.AnimalsData->Animals) {
    if (entry.Image == sprite) {
      out = entry.Type;
      return true;
    }
  }
  return false;
}

// The faults of a text (or, `picture`, a sprite) placed in `scope`, one per creature it may not name.
std::vector<std::string> NamingFaults(const LevelUnderCheck& u, const NameScope& scope,
                                      const std::string& text, bool picture) {
  std::vector<AnimalType> named;
  if (!picture) {
    named = CreaturesNamedIn(text);
  } else if (AnimalType shown{}; CreatureOfSprite(u.settings, text, shown)) {
    named.push_back(shown);
  }
  std::vector<std::string> faults;
  for (const AnimalType type : named) {
    std::string fault = NamingFault(u, scope, type, (picture ? "picture \"" : "\"") + text + "\"");
    if (!fault.empty()) faults.push_back(std::move(fault));
  }
  return faults;
}

// A text or sprite setting of a component: the faults at the field where it is written.
void CheckNamesOf(const LevelUnderCheck& u, engine::Diagnostics& d, const engine::SceneObject& object,
                  const char* type, const char* field, const std::string& text, bool picture) {
  for (const std::string& fault : NamingFaults(u, ScopeOf(u, object), text, picture)) {
    u.report.FieldFault(d, object, type, field, fault);
  }
}

// A zone milestone's item: its own place decides what it may name.
template <class Item>
void CheckItemNames(const LevelUnderCheck& u, engine::Diagnostics& d, const char* type) {
  for (const Item* item : AllIn<Item>(u.level.Object())) {
    CheckNamesOf(u, d, item->Object(), type, "ImageOverride", item->ImageOverride, true);
    CheckNamesOf(u, d, item->Object(), type, "TextOverride", item->TextOverride, false);
  }
}

void CheckCreatureNames(const LevelUnderCheck& u, engine::Diagnostics& d) {
  const engine::SceneObject& root = u.level.Object();
  // A garden names one of the level's wild areas.
  for (const ShrinkedArea* garden : AllIn<ShrinkedArea>(root)) {
    if (u.AreaOf(garden->_animalAreaType)) continue;
    u.report.FieldFault(d, garden->Object(), "ShrinkedArea", "_animalAreaType",
                        "ShrinkedArea: " + AreaName(garden->_animalAreaType) + " is not a wild area of " +
                            u.Name() + " (" + u.AreasDescription() + "): the garden has no creature");
  }
  for (const engine::TextLabel* label : AllIn<engine::TextLabel>(root)) {
    CheckNamesOf(u, d, label->Object(), "TextLabel", "text", label->Text(), false);
  }
  for (const engine::Image* image : AllIn<engine::Image>(root)) {
    CheckNamesOf(u, d, image->Object(), "Image", "sprite", image->Sprite(), true);
  }
  // The level-up popup's pictures and captions of the level's unlock items.
  std::string unlocks;
  const bool written = u.report.sites.FieldPointer(root, "Level", "_levelUnlocks", unlocks);
  const std::string file = u.report.sites.Of(root).file;
  for (size_t e = 0; e < u.level.LevelUnlocks().size(); ++e) {
    const std::vector<Unlockable>& items = u.level.LevelUnlocks()[e].Unlocks;
    for (size_t i = 0; i < items.size(); ++i) {
      const NameScope scope = ScopeOfShown(u, items[i].ToUnlock.Get());
      const std::string at =
          written ? unlocks + "/" + std::to_string(e) + "/Unlocks/" + std::to_string(i) + "/" : unlocks;
      for (const std::string& fault : NamingFaults(u, scope, items[i].ImageOverride, true)) {
        d.Error(file, written ? at + "ImageOverride" : at, "unlock item's " + fault);
      }
      for (const std::string& fault : NamingFaults(u, scope, items[i].TextOverride, false)) {
        d.Error(file, written ? at + "TextOverride" : at, "unlock item's caption " + fault);
      }
    }
  }
  CheckItemNames<ZoneUnlockItem>(u, d, "ZoneUnlockItem");
  CheckItemNames<ZoneUpgradeItem>(u, d, "ZoneUpgradeItem");
}

// --- rare gardens ---

void CheckRareGardens(const LevelUnderCheck& u, engine::Diagnostics& d) {
  for (const ShrinkedRareArea* rare : AllIn<ShrinkedRareArea>(u.level.Object())) {
    auto fault = [&](const std::string& message) {
      u.report.FieldFault(d, rare->Object(), "ShrinkedRareArea", "_areaType", "ShrinkedRareArea: " + message);
    };
    const AreaData* area = u.AreaOf(rare->_areaType);
    if (!area) {
      fault(AreaName(rare->_areaType) + " is not a wild area of " + u.Name() + " (" + u.AreasDescription() +
            ")");
      continue;
    }
    const std::string creature = CreatureDisplayName(area->AnimalType);
    const std::string lives = creature + " of " + AreaName(rare->_areaType);
    const AnimalEntry* entry = u.Entry(area->AnimalType);
    if (!entry || entry->TypeRare == area->AnimalType) {
      fault(lives + " has no rare variant" +
            (entry ? " (its TypeRare is itself)" : " (it is not catalogued)") +
            ": the rare garden would hold an ordinary " + creature);
      continue;
    }
    const AnimalEntry* variant = u.Entry(entry->TypeRare);
    const std::string rareName = CreatureDisplayName(entry->TypeRare);
    if (!variant) {
      fault("the rare variant " + rareName + " of " + lives + " is not catalogued");
    } else if (!variant->IsRare) {
      fault("the rare variant " + rareName + " of " + lives + " is not catalogued as rare (IsRare)");
    } else if (!variant->WildZoneTemplate || !variant->ShopTemplate) {
      fault("the rare variant " + rareName + " of " + lives + " has no " +
            (variant->WildZoneTemplate ? "shop" : "wild") + " template: the garden's creature cannot be " +
            (variant->WildZoneTemplate ? "shown in the shop" : "spawned in its wild area"));
    }
  }
}

// --- the creature a player arrives to ---

// The lowest player level with which a player can finish the level, arriving with `entry`: a level ends
// once all its missions are done and its portal parts are in, so it is the highest of `entry`, the
// levels its ReachLevel missions ask for and the levels its portal parts need to be roped; `why` tells
// which decided.
int32_t LevelEndPlayerLevel(const LevelData& data, const Level* level, int32_t entry, std::string& why) {
  int32_t result = entry;
  if (data.MissionsData) {
    for (const Tidewell::MissionData& mission : data.MissionsData->Missions) {
      if (mission.Type != Tidewell::MissionType::ReachLevel || mission.Value <= result) continue;
      result = mission.Value;
      why = "its missions reach player level " + std::to_string(result);
    }
  }
  if (level) {
    for (const DraggablePortalPart* part : AllIn<DraggablePortalPart>(level->Object())) {
      if (!part->_internalInit || part->_defaultLevel <= result) continue;
      result = part->_defaultLevel;
      why = "its portal parts need player level " + std::to_string(result);
    }
  }
  return result;
}

void CheckFirstArea(const LevelUnderCheck& u, int32_t entry, const std::string& entryWhy,
                    engine::Diagnostics& d) {
  if (u.data.AreasData.empty()) return;
  const AnimalType type = u.data.AreasData[0].AnimalType;
  const AnimalEntry* catalogued = u.Entry(type);
  const int32_t needed = catalogued ? catalogued->AnimalData.Level : 0;
  if (needed <= entry) return;
  d.Error(u.dataFile, u.dataPointer + "/AreasData/0/AnimalType",
          "Area1's " + CreatureDisplayName(type) + " needs player level " + std::to_string(needed) +
              " to be caught, but a player arrives in " + u.Name() + " with player level " +
              std::to_string(entry) + " (" + entryWhy + ")");
}

// --- reachability ---

// Shows what the level can open (unlock items, pads' and unlock areas' objects, zone items), takes the
// closed gate's body away and switches off the wild areas the level data does not use: the level as
// the keeper will walk it.
void OpenEverything(const LevelUnderCheck& u) {
  Level& level = u.level;
  std::vector<engine::SceneObject*> shown;
  for (const LevelUnlock& entry : level.LevelUnlocks()) {
    for (const Unlockable& item : entry.Unlocks) shown.push_back(item.ToUnlock.Get());
  }
  for (const PurchasableArea* pad : AllIn<PurchasableArea>(level.Object()))
    shown.push_back(pad->_objEnableOnPurchase.Get());
  for (const UnlockableArea* pad : AllIn<UnlockableArea>(level.Object()))
    shown.push_back(pad->_objEnableOnUnlock.Get());
  for (ZoneUnlockItem* item : AllIn<ZoneUnlockItem>(level.Object())) shown.push_back(&item->Object());
  for (engine::SceneObject* object : shown) {
    if (object) object->SetActive(true);
  }
  if (::Gate* gate = level.Gate()) {
    if (engine::SceneObject* body = gate->collider.Get()) body->SetActive(false);
  }
  for (size_t i = 0; i < level.areas.size(); ++i) {
    if (Area* area = level.areas[i].Get(); area && i >= u.data.AreasData.size())
      area->Object().SetActive(false);
  }
}

// A place the keeper must be able to walk to: one or more points of one object.
struct Target {
  const engine::SceneObject* object;
  std::string what;
  std::vector<std::pair<std::string, engine::Vec3>> points;  // "" or the point's name, its position
};

std::vector<Target> TargetsOf(const LevelUnderCheck& u) {
  std::vector<Target> targets;
  const engine::SceneObject& root = u.level.Object();
  auto one = [&](const engine::SceneObject& object, const std::string& what) {
    targets.push_back({&object, what, {{"", object.GetTransform().Position()}}});
  };
  auto all = [&](const auto& found, const char* what) {
    for (const auto* c : found) one(c->Object(), std::string(what) + " " + c->Object().Name());
  };
  all(AllIn<PurchasableArea>(root), "pad");
  all(AllIn<UnlockableArea>(root), "unlock pad");
  all(AllIn<ShrinkedArea>(root), "garden");
  all(AllIn<ShrinkedRareArea>(root), "rare garden");
  // Where the keeper stands to use a station, the reception or a stand.
  for (const PlayerInteractionPoint* point : AllIn<PlayerInteractionPoint>(root)) {
    const engine::Transform* owner = point->GetTransform().Parent();
    one(point->Object(),
        "interaction point " + point->Object().Name() + (owner ? " of " + owner->Object().Name() : ""));
  }
  // The spawn points the level data fills.
  for (size_t i = 0; i < u.level.areas.size() && i < u.data.AreasData.size(); ++i) {
    const Area* area = u.level.areas[i].Get();
    if (!area) continue;
    Target target{&area->Object(), "wild area " + area->Object().Name() + "'s spawn points", {}};
    const auto used =
        std::min(static_cast<size_t>(std::max(u.data.AreasData[i].SpawnCount, 0)), area->spawnPoints.size());
    for (size_t s = 0; s < used; ++s) {
      if (const engine::SceneObject* point = area->spawnPoints[s].Get()) {
        target.points.emplace_back(point->Name(), point->GetTransform().Position());
      }
    }
    targets.push_back(std::move(target));
  }
  all(AllIn<DraggablePortalPart>(root), "portal part");
  if (const PortalPartDropPoint* portal = u.level.Portal()) one(portal->Object(), "the portal");
  if (const ::NextLevelPoint* next = u.level.NextLevelPoint()) one(next->Object(), "the next-level point");
  return targets;
}

void CheckReachable(const LevelUnderCheck& u, engine::Diagnostics& d) {
  OpenEverything(u);
  const CharacterMovement* keeper = u.scene.FindComponent<CharacterMovement>(true);
  if (!keeper) {
    u.report.Fault(d, &u.level.Object(), "the scene has no keeper (CharacterMovement) to walk from");
    return;
  }
  engine::NavMeshSystem& navigation = u.scene.GetSystem<engine::NavMeshSystem>();
  if (!navigation.Build()) {
    u.report.Fault(d, &u.level.Object(),
                   "no navigation mesh could be built for " + u.Name() + ": " + navigation.LastError());
    return;
  }
  const engine::Vec3 keeperAt = keeper->GetTransform().Position();
  engine::Vec3 start;
  if (!navigation.SamplePosition(keeperAt, kReachTolerance, start)) {
    u.report.Fault(d, &keeper->Object(),
                   "the keeper's start " + At(keeperAt) + " is not on the walkable floor of " + u.Name());
    return;
  }
  for (const Target& target : TargetsOf(u)) {
    std::string offFloor;
    std::string cutOff;
    auto add = [](std::string& list, const std::string& point) {
      list += (list.empty() ? "" : ", ") + point;
    };
    for (const auto& [name, position] : target.points) {
      const std::string point = (name.empty() ? "" : name + " ") + "at " + At(position);
      engine::Vec3 on;
      if (!navigation.SamplePosition(position, kReachTolerance, on)) {
        add(offFloor, point);
      } else if (!navigation.IsReachable(start, on)) {
        add(cutOff, point);
      }
    }
    if (!offFloor.empty()) {
      u.report.Fault(d, target.object,
                     target.what + " " + offFloor + ": no walkable floor within " +
                         fmt::format("{:g}", kReachTolerance) + " m");
    }
    if (!cutOff.empty()) {
      u.report.Fault(
          d, target.object,
          target.what + " " + cutOff + ": cannot be walked to from the keeper's start " + At(keeperAt));
    }
  }
}

// --- the pass over the level scenes ---

// Where a LevelData's own fields are written: its own file, or inline in the root's Levels list.
void DataSite(const GameSettings& settings, const LevelData& data, size_t index, std::string& file,
              std::string& pointer) {
  if (!data.AssetPath().empty()) {
    file = data.AssetPath();
    pointer.clear();
  } else {
    file = settings.AssetPath();
    pointer = "/Levels/" + std::to_string(index);
  }
}

void CheckLevelScene(const DataCheckContext& context, const SceneFileJson& file, LevelSceneFaults& faults) {
  std::unique_ptr<HeadlessScene> probe = Build(context, file);
  if (!probe) return;
  const LevelManager* manager = probe->scene.FindComponent<LevelManager>(true);
  // Scenes without a level manager (the loading screen, test scenes) have no level to wire.
  if (!manager) return;
  {
    ObjectSites sites(context.assets);
    sites.AddScene(file, probe->scene);
    const Reporter r{sites};
    CheckManagers(file, r, faults.wiring, probe->scene);
    for (const Level* placed : probe->scene.FindComponents<Level>(true)) {
      if (placed == manager->level.Get()) continue;
      r.Fault(faults.wiring, &placed->Object(),
              "Level: placed in the scene, but LevelManager.level does not name it: the level manager builds "
              "each level from its LevelTemplate beside it");
    }
  }
  const DataManager* data = probe->scene.FindComponent<DataManager>(true);
  const GameSettings* settings = data ? data->GameSettings() : nullptr;  // an asset: outlives the scene
  probe.reset();  // one scene at a time: its managers register themselves as the instances
  if (!settings) return;

  int32_t entry = 1;  // a new game starts at player level 1
  std::string entryWhy = "a new game starts at player level 1";
  for (size_t i = 0; i < settings->Levels.size(); ++i) {
    const LevelData* levelData = settings->Levels[i];
    if (!levelData) continue;  // reported by the references rule
    std::string dataFile;
    std::string dataPointer;
    DataSite(*settings, *levelData, i, dataFile, dataPointer);

    const std::unique_ptr<HeadlessScene> built = Build(context, file);
    if (!built) return;
    ObjectSites sites(context.assets);
    sites.AddScene(file, built->scene);
    if (DataManager* builtData = built->scene.FindComponent<DataManager>(true))
      builtData->SetCurrentLevel(levelData);
    const LevelManager* builtManager = built->scene.FindComponent<LevelManager>(true);
    Level* level = builtManager ? builtManager->level.Get() : nullptr;
    if (!level) {
      // As the level manager does: a copy of the level's template.
      if (!levelData->LevelTemplate) {
        faults.wiring.Error(dataFile, dataPointer + "/LevelTemplate",
                            "LevelTemplate is not set, and " + file.file + " has no level of its own");
      } else if (engine::SceneObject* root = engine::Instantiate(built->scene, *levelData->LevelTemplate)) {
        sites.AddCopy(*levelData->LevelTemplate, *root);
        level = root->GetComponent<Level>();
        if (!level) {
          faults.wiring.Error(levelData->LevelTemplate->Path(), "/root",
                              "the level template has no Level on its root object");
        }
      }
    }
    if (level) {
      const LevelUnderCheck u{*settings,    *levelData,     i, dataFile, dataPointer, *level,
                              built->scene, Reporter{sites}};
      CheckLevelWiring(u, faults.wiring);
      CheckCreatureNames(u, faults.creatureNames);
      CheckRareGardens(u, faults.rareGardens);
      CheckFirstArea(u, entry, entryWhy, faults.firstArea);
      CheckReachable(u, faults.reachable);
    }
    std::string why;
    const int32_t next = LevelEndPlayerLevel(*levelData, level, entry, why);
    entryWhy = "level " + std::to_string(i + 1) + " ends at player level " + std::to_string(next) +
               (why.empty() ? "" : ": " + why);
    entry = next;
  }
}

}  // namespace

const LevelSceneFaults& LevelSceneChecks(const DataCheckContext& context) {
  if (!context.levelScenes) {
    auto faults = std::make_shared<LevelSceneFaults>();
    for (const SceneFileJson& file : context.scenes) CheckLevelScene(context, file, *faults);
    context.levelScenes = std::move(faults);
  }
  return *context.levelScenes;
}
