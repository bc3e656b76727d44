#include "checks/DataChecks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>

#include "catching/DraggableAnimal.h"
#include "checks/SceneChecks.h"
#include "core/CatalogueTypes.h"
#include "core/UnusedTypesData.h"
#include "engine/EngineTypes.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundSetup.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Registry.h"
#include "engine/data/Template.h"
#include "progression/MissionType.h"
#include "services/SoundManager.h"
#include "shop/ShrinkedAnimal.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kAnimalTypeCount = static_cast<int32_t>(AnimalType::BeeRare) + 1;
constexpr int32_t kAreaTypeCount = static_cast<int32_t>(AreaType::Area4) + 1;

// A place in the data: a file and a JSON pointer inside it.
struct Site {
  std::string file;
  std::string pointer;

  Site Field(std::string_view name) const { return {file, pointer + "/" + std::string(name)}; }
  Site Index(size_t i) const { return {file, pointer + "/" + std::to_string(i)}; }
  // Where the fields of `asset`, written at this site, live: its own file, or here when it is inline.
  Site Of(const engine::DataAsset& asset) const {
    return asset.AssetPath().empty() ? *this : Site{asset.AssetPath(), ""};
  }
};

std::string AreaName(int64_t value) {
  if (value >= 0 && value < kAreaTypeCount) return "Area" + std::to_string(value + 1);
  return "AreaType(" + std::to_string(value) + ")";
}

std::string AnimalName(AnimalType type) {
  const auto value = static_cast<int32_t>(type);
  if (value >= 0 && value < kAnimalTypeCount) return AnimalTypeName(type);
  return "AnimalType(" + std::to_string(value) + ")";
}

void Fault(engine::Diagnostics& d, const Site& site, const std::string& message) {
  d.Error(site.file, site.pointer, message);
}

// The root site of one GameSettings asset.
Site SettingsSite(const GameSettings& settings) {
  return {settings.AssetPath(), ""};
}

// Calls `fn(level, site)` for each level of each root; null levels are skipped.
template <class F>
void ForEachLevel(const DataCheckContext& c, F fn) {
  for (const GameSettings* settings : c.settings) {
    const Site root = SettingsSite(*settings);
    for (size_t i = 0; i < settings->Levels.size(); ++i) {
      if (const LevelData* level = settings->Levels[i])
        fn(*settings, *level, root.Field("Levels").Index(i).Of(*level));
    }
  }
}

// The first catalogue entry of `type` and its index; null when the type is not catalogued.
const AnimalEntry* FindEntry(const AnimalEntryData& catalogue, AnimalType type, size_t& index) {
  for (size_t i = 0; i < catalogue.Animals.size(); ++i) {
    if (catalogue.Animals[i].Type == type) {
      index = i;
      return &catalogue.Animals[i];
    }
  }
  return nullptr;
}

// True when the root object of `t` (following a root that is itself a copy of another template)
// carries a component of the registered type `wanted` or one derived from it.
bool TemplateRootHas(const engine::Template& t, const engine::TypeInfo& wanted) {
  engine::AssetDatabase& db = t.Assets();
  const engine::TypeRegistry& registry = db.Registry();
  const engine::Template* current = &t;
  std::unordered_set<const engine::Template*> seen;
  while (current && seen.insert(current).second) {
    const nlohmann::json& root = current->RootJson();
    if (!root.is_object()) return false;
    if (auto components = root.find("components"); components != root.end() && components->is_array()) {
      for (const nlohmann::json& component : *components) {
        const auto type = component.is_object() ? component.find("$type") : component.end();
        if (type == component.end() || !type->is_string()) continue;
        const engine::TypeInfo* info = registry.Find(type->get<std::string>());
        if (info && info->IsA(wanted)) return true;
      }
    }
    const auto inner = root.find("template");
    if (inner == root.end() || !inner->is_string() || inner->get<std::string>().rfind('@', 0) != 0)
      return false;
    engine::Diagnostics ignored;  // its own faults were reported when it was loaded
    current = db.LoadTemplate(inner->get<std::string>().substr(1), ignored);
  }
  return false;
}

// --- rules ---

// The references the game follows from the root: set, and to the kind of thing it expects.
void CheckReferences(const DataCheckContext& c, engine::Diagnostics& d) {
  const engine::TypeRegistry& registry = c.assets.Registry();
  const engine::TypeInfo* draggable = registry.Of<DraggableAnimal>();
  const engine::TypeInfo* shrunk = registry.Of<ShrinkedAnimal>();
  for (const GameSettings* settings : c.settings) {
    const Site root = SettingsSite(*settings);
    if (!settings->AnimalsData)
      Fault(d, root.Field("AnimalsData"), "no creature catalogue (AnimalEntryData)");
    if (!settings->XpSystem) Fault(d, root.Field("XpSystem"), "no experience table (ExperienceLevelsData)");
    if (!settings->RopesData) Fault(d, root.Field("RopesData"), "no rope catalogue (RopesData)");
    for (size_t i = 0; i < settings->Levels.size(); ++i) {
      const LevelData* level = settings->Levels[i];
      const Site site = root.Field("Levels").Index(i);
      if (!level) {
        Fault(d, site, "no level (LevelData) here");
      } else if (!level->MissionsData) {
        Fault(d, site.Of(*level).Field("MissionsData"), "the level has no missions (LevelMissionsData)");
      }
    }
    for (size_t i = 0; i < settings->Weapons.size(); ++i) {
      if (!settings->Weapons[i]) Fault(d, root.Field("Weapons").Index(i), "no weapon (WeaponData) here");
    }
    if (!settings->AnimalsData) continue;
    const Site catalogue = root.Field("AnimalsData").Of(*settings->AnimalsData);
    const std::vector<AnimalEntry>& animals = settings->AnimalsData->Animals;
    for (size_t i = 0; i < animals.size(); ++i) {
      const AnimalEntry& entry = animals[i];
      const Site site = catalogue.Field("Animals").Index(i);
      if (entry.WildZoneTemplate && draggable && !TemplateRootHas(*entry.WildZoneTemplate, *draggable)) {
        Fault(d, site.Field("WildZoneTemplate"),
              "template " + entry.WildZoneTemplate->Path() + " has no DraggableAnimal on its root object");
      }
      if (entry.ShopTemplate && shrunk && !TemplateRootHas(*entry.ShopTemplate, *shrunk)) {
        Fault(d, site.Field("ShopTemplate"),
              "template " + entry.ShopTemplate->Path() + " has no ShrinkedAnimal on its root object");
      }
      size_t ignored = 0;
      if (!FindEntry(*settings->AnimalsData, entry.TypeRare, ignored)) {
        Fault(d, site.Field("TypeRare"),
              "rare variant " + AnimalName(entry.TypeRare) + " is not in the creature catalogue");
      }
    }
  }
}

// Every creature type has exactly one catalogue entry.
void CheckCatalogueListsEachTypeOnce(const DataCheckContext& c, engine::Diagnostics& d) {
  for (const GameSettings* settings : c.settings) {
    if (!settings->AnimalsData) continue;
    const Site catalogue = SettingsSite(*settings).Field("AnimalsData").Of(*settings->AnimalsData);
    const std::vector<AnimalEntry>& animals = settings->AnimalsData->Animals;
    std::vector<size_t> firstAt(kAnimalTypeCount, animals.size());
    for (size_t i = 0; i < animals.size(); ++i) {
      const auto value = static_cast<int32_t>(animals[i].Type);
      const Site site = catalogue.Field("Animals").Index(i).Field("Type");
      if (value < 0 || value >= kAnimalTypeCount) {
        Fault(d, site, AnimalName(animals[i].Type) + " is not a creature type");
      } else if (firstAt[static_cast<size_t>(value)] < animals.size()) {
        Fault(d, site,
              "creature type " + AnimalName(animals[i].Type) + " is listed twice (first at /Animals/" +
                  std::to_string(firstAt[static_cast<size_t>(value)]) + ")");
      } else {
        firstAt[static_cast<size_t>(value)] = i;
      }
    }
    for (int32_t value = 0; value < kAnimalTypeCount; ++value) {
      if (firstAt[static_cast<size_t>(value)] < animals.size()) continue;
      Fault(d, catalogue.Field("Animals"),
            "creature type " + AnimalName(static_cast<AnimalType>(value)) + " is not listed");
    }
  }
}

// AreasData[i] describes the area of value i.
void CheckAreaIndex(const DataCheckContext& c, engine::Diagnostics& d) {
  ForEachLevel(c, [&](const GameSettings&, const LevelData& level, const Site& site) {
    for (size_t i = 0; i < level.AreasData.size(); ++i) {
      const auto value = static_cast<int64_t>(level.AreasData[i].AreaType);
      const Site at = site.Field("AreasData").Index(i).Field("AreaType");
      if (static_cast<int64_t>(i) >= kAreaTypeCount) {
        Fault(d, at, "a level has at most " + std::to_string(kAreaTypeCount) + " wild areas");
      } else if (value != static_cast<int64_t>(i)) {
        Fault(d, at,
              "entry " + std::to_string(i) + " must describe " + AreaName(static_cast<int64_t>(i)) +
                  ", not " + AreaName(value));
      }
    }
  });
}

// The areas a level's missions name are among the level's wild areas.
void CheckMissionAreas(const DataCheckContext& c, engine::Diagnostics& d) {
  ForEachLevel(c, [&](const GameSettings&, const LevelData& level, const Site& site) {
    if (!level.MissionsData) return;
    const Site missions = site.Field("MissionsData").Of(*level.MissionsData).Field("Missions");
    const auto areas = static_cast<int64_t>(level.AreasData.size());
    const std::string levelName = site.file + (site.pointer.empty() ? "" : " at " + site.pointer);
    auto check = [&](AreaType area, const Site& at) {
      const auto value = static_cast<int64_t>(area);
      if (value >= 0 && value < areas) return;
      Fault(d, at,
            AreaName(value) + " is not a wild area of level " + levelName + " (it has " +
                std::to_string(areas) + (areas == 1 ? " area)" : " areas)"));
    };
    for (size_t i = 0; i < level.MissionsData->Missions.size(); ++i) {
      const Tidewell::MissionData& mission = level.MissionsData->Missions[i];
      const Site m = missions.Index(i);
      check(mission.AreaType, m.Field("AreaType"));
      for (size_t j = 0; j < mission.SpawnedCostumersRequestedAnimals.size(); ++j) {
        check(mission.SpawnedCostumersRequestedAnimals[j],
              m.Field("SpawnedCostumersRequestedAnimals").Index(j));
      }
      for (size_t j = 0; j < mission.ValidateCostumersInShop.size(); ++j) {
        check(mission.ValidateCostumersInShop[j], m.Field("ValidateCostumersInShop").Index(j));
      }
    }
  });
}

// Each creature living in a level's wild area can be spawned wild, shrunk into the shop and upgraded.
void CheckAreaCreatures(const DataCheckContext& c, engine::Diagnostics& d) {
  ForEachLevel(c, [&](const GameSettings& settings, const LevelData& level, const Site& site) {
    if (!settings.AnimalsData) return;
    const Site catalogue = SettingsSite(settings).Field("AnimalsData").Of(*settings.AnimalsData);
    for (size_t i = 0; i < level.AreasData.size(); ++i) {
      const AnimalType type = level.AreasData[i].AnimalType;
      size_t index = 0;
      const AnimalEntry* entry = FindEntry(*settings.AnimalsData, type, index);
      if (!entry) {
        Fault(d, site.Field("AreasData").Index(i).Field("AnimalType"),
              AnimalName(type) + " is not in the creature catalogue");
        continue;
      }
      const std::string where = AnimalName(type) + " lives in " + AreaName(static_cast<int64_t>(i)) + " of " +
                                site.file + " but has no ";
      const Site at = catalogue.Field("Animals").Index(index);
      if (!entry->WildZoneTemplate) Fault(d, at.Field("WildZoneTemplate"), where + "wild template");
      if (!entry->ShopTemplate) Fault(d, at.Field("ShopTemplate"), where + "shop template");
      if (!entry->ShrinkUpgrades) Fault(d, at.Field("ShrinkUpgrades"), where + "shrink-upgrade ladder");
    }
  });
}

// --- creature names ---

// Lower-case words, split at anything that is not a letter or a digit ("T-REXES" -> "t", "rexes").
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c)) {
      word += static_cast<char>(std::tolower(c));
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

struct NamePattern {
  AnimalType type;
  std::vector<std::string> words;
};

// Every name and plural, the longest first.
const std::vector<NamePattern>& NamePatterns() {
  static const std::vector<NamePattern> patterns = [] {
    std::vector<NamePattern> all;
    for (int32_t value = 0; value < kAnimalTypeCount; ++value) {
      const auto type = static_cast<AnimalType>(value);
      for (const std::string& name : {CreatureDisplayName(type), CreaturePluralName(type)}) {
        all.push_back({type, Words(name)});
      }
    }
    std::stable_sort(all.begin(), all.end(), [](const NamePattern& a, const NamePattern& b) {
      return a.words.size() > b.words.size();
    });
    return all;
  }();
  return patterns;
}

// The creatures of one level: those of its wild areas and their rare variants, in area order.
std::vector<AnimalType> CreaturesOfLevel(const GameSettings& settings, const LevelData& level) {
  std::vector<AnimalType> types;
  auto add = [&](AnimalType type) {
    if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
  };
  for (const AreaData& area : level.AreasData) {
    add(area.AnimalType);
    size_t ignored = 0;
    if (const AnimalEntry* entry =
            settings.AnimalsData ? FindEntry(*settings.AnimalsData, area.AnimalType, ignored) : nullptr) {
      add(entry->TypeRare);
    }
  }
  return types;
}

// Whether `rare` is the catalogue's rare variant of `type` (a rare creature roams its ordinary kind's area).
bool IsRareVariantOf(const GameSettings& settings, AnimalType rare, AnimalType type) {
  size_t ignored = 0;
  const AnimalEntry* entry = settings.AnimalsData ? FindEntry(*settings.AnimalsData, type, ignored) : nullptr;
  return entry && entry->TypeRare == rare && rare != type;
}

// The missions' texts name creatures of their level, and a mission that counts a wild area names the
// creature that lives there.
void CheckMissionTexts(const DataCheckContext& c, engine::Diagnostics& d) {
  for (const GameSettings* settings : c.settings) {
    const Site root = SettingsSite(*settings);
    for (size_t i = 0; i < settings->Levels.size(); ++i) {
      const LevelData* level = settings->Levels[i];
      if (!level || !level->MissionsData) continue;
      const Site site = root.Field("Levels").Index(i).Of(*level);
      const Site missions = site.Field("MissionsData").Of(*level->MissionsData).Field("Missions");
      for (size_t m = 0; m < level->MissionsData->Missions.size(); ++m) {
        const Tidewell::MissionData& mission = level->MissionsData->Missions[m];
        if (!mission.ToEnableMissionText) continue;
        const bool countsArea = mission.Type == Tidewell::MissionType::CatchAnimal ||
                                mission.Type == Tidewell::MissionType::DropAnimal;
        const AreaData* area = level->GetAreaData(mission.AreaType);
        for (const AnimalType named : CreaturesNamedIn(mission.MissionText)) {
          const std::string text = "\"" + mission.MissionText + "\" names " + CreatureDisplayName(named);
          const std::string why = CreatureNotOfLevel(*settings, i, named);
          if (!why.empty()) {
            Fault(d, missions.Index(m).Field("MissionText"), text + ", " + why);
          } else if (countsArea && area && named != area->AnimalType &&
                     !IsRareVariantOf(*settings, named, area->AnimalType)) {
            Fault(d, missions.Index(m).Field("MissionText"),
                  text + ", but the mission counts " + AreaName(static_cast<int64_t>(mission.AreaType)) +
                      ", where " + CreatureDisplayName(area->AnimalType) + " lives");
          }
        }
      }
    }
  }
}

// --- ranges ---

// The words of a member name, lower case: "_delayBetweenPay" -> delay, between, pay; "RespawnInSec" ->
// respawn, in, sec.
std::vector<std::string> NameWords(std::string_view name) {
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    const bool upper = std::isupper(c) != 0;
    // A capital starts a word, except inside a run of capitals ("XP", "UI") that a capital ends.
    const bool startsWord = upper && !word.empty() &&
                            (!std::isupper(static_cast<unsigned char>(name[i - 1])) ||
                             (i + 1 < name.size() && std::islower(static_cast<unsigned char>(name[i + 1]))));
    if (!std::isalnum(c) || startsWord) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
      if (!std::isalnum(c)) continue;
    }
    word += static_cast<char>(std::tolower(c));
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// What a member holds when its name says it is an amount that cannot be negative ("a price"); null
// when the name says nothing of the kind.
const char* AmountKind(std::string_view member) {
  struct Word {
    const char* word;
    const char* kind;
  };
  static constexpr Word kWords[] = {
      {"price", "a price"},       {"cost", "a price"},       {"reward", "a reward"},
      {"amount", "an amount"},    {"count", "a count"},      {"customers", "a count"},
      {"particles", "a count"},   {"collisions", "a count"}, {"animals", "a count"},
      {"capacity", "a capacity"}, {"size", "a size"},        {"duration", "a duration"},
      {"durtaion", "a duration"}, {"delay", "a duration"},   {"time", "a duration"},
      {"lifetime", "a duration"}, {"sec", "a duration"},     {"seconds", "a duration"},
      {"cooldown", "a duration"},
  };
  for (const std::string& w : NameWords(member)) {
    for (const Word& known : kWords) {
      if (w == known.word) return known.kind;
    }
  }
  return nullptr;
}

// Every number under a member named as a price, count, capacity, size or duration is at least 0,
// wherever it is written: data assets, component fields in templates and scenes, instance changes.
void CheckAmountsOf(const nlohmann::json& j, const Site& at, engine::Diagnostics& d) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      const Site member = at.Field(it.key());
      if (it->is_number() && it->get<double>() < 0) {
        if (const char* kind = AmountKind(it.key()))
          Fault(d, member, it->dump() + ": " + kind + " cannot be negative");
      }
      CheckAmountsOf(*it, member, d);
    }
  } else if (j.is_array()) {
    for (size_t i = 0; i < j.size(); ++i) CheckAmountsOf(j[i], at.Index(i), d);
  }
}

void CheckAmountsNotNegative(const DataCheckContext& c, engine::Diagnostics& d) {
  for (const SceneFileJson& file : c.files) CheckAmountsOf(file.json, Site{file.file, ""}, d);
  // A mission's Value is how many it counts (or the player level it waits for).
  ForEachLevel(c, [&](const GameSettings&, const LevelData& level, const Site& site) {
    if (!level.MissionsData) return;
    const Site missions = site.Field("MissionsData").Of(*level.MissionsData).Field("Missions");
    for (size_t i = 0; i < level.MissionsData->Missions.size(); ++i) {
      const int32_t value = level.MissionsData->Missions[i].Value;
      if (value < 0)
        Fault(d, missions.Index(i).Field("Value"),
              std::to_string(value) + ": a mission's target cannot be negative");
    }
  });
}

// Calls `fn(object, site)` for every object with "$type": `type` in the files, inline ones too.
template <class F>
void ForEachTyped(const DataCheckContext& c, std::string_view type, F fn) {
  const std::function<void(const nlohmann::json&, const Site&)> walk = [&](const nlohmann::json& j,
                                                                           const Site& at) {
    if (j.is_object()) {
      if (const auto t = j.find("$type"); t != j.end() && t->is_string() && *t == type) fn(j, at);
      for (auto it = j.begin(); it != j.end(); ++it) walk(*it, at.Field(it.key()));
    } else if (j.is_array()) {
      for (size_t i = 0; i < j.size(); ++i) walk(j[i], at.Index(i));
    }
  };
  for (const SceneFileJson& file : c.files) walk(file.json, Site{file.file, ""});
}

// The array at `key` of `j`, or null.
const nlohmann::json* ArrayAt(const nlohmann::json& j, std::string_view key) {
  const auto it = j.is_object() ? j.find(key) : j.end();
  return it != j.end() && it->is_array() ? &*it : nullptr;
}

// Along `rungs`, the number at `member` of each rung (the rung itself for "") never goes down
// (strictly: always goes up); rungs without a number there are skipped.
void CheckRising(const nlohmann::json& rungs, const Site& at, std::string_view member, const char* what,
                 bool strictly, engine::Diagnostics& d) {
  const nlohmann::json* previous = nullptr;
  size_t previousAt = 0;
  for (size_t i = 0; i < rungs.size(); ++i) {
    const nlohmann::json* now = &rungs[i];
    if (!member.empty()) {
      const auto it = now->is_object() ? now->find(member) : now->end();
      now = it != rungs[i].end() ? &*it : nullptr;
    }
    if (!now || !now->is_number()) continue;
    if (previous && (now->get<double>() < previous->get<double>() ||
                     (strictly && now->get<double>() == previous->get<double>()))) {
      const Site place = member.empty() ? at.Index(i) : at.Index(i).Field(member);
      Fault(d, place,
            std::string(what) + (strictly ? " rises" : " does not go down") + " along the list: " +
                now->dump() + " after " + previous->dump() + " at " + at.Index(previousAt).pointer);
    }
    previous = now;
    previousAt = i;
  }
}

// An upgrade ladder's values and prices, and the rope catalogue's levels and prices, do not go down.
void CheckUpgradeLaddersRise(const DataCheckContext& c, engine::Diagnostics& d) {
  ForEachTyped(c, "UpgradeLevelsDataSO", [&](const nlohmann::json& j, const Site& at) {
    const auto ladder = j.find("UpgradeLevels");
    const nlohmann::json* rungs = ladder != j.end() ? ArrayAt(*ladder, "levels") : nullptr;
    if (!rungs) return;
    const Site site = at.Field("UpgradeLevels").Field("levels");
    CheckRising(*rungs, site, "Value", "an upgrade's value", false, d);
    CheckRising(*rungs, site, "Cost", "an upgrade's price", false, d);
  });
  ForEachTyped(c, "RopesData", [&](const nlohmann::json& j, const Site& at) {
    if (const nlohmann::json* ropes = ArrayAt(j, "Ropes")) {
      CheckRising(*ropes, at.Field("Ropes"), "Level", "a rope's level", false, d);
      CheckRising(*ropes, at.Field("Ropes"), "Price", "a rope's price", false, d);
    }
  });
}

// The experience table's thresholds start at 0 or more and each is above the one before.
void CheckXpThresholdsRise(const DataCheckContext& c, engine::Diagnostics& d) {
  ForEachTyped(c, "ExperienceLevelsData", [&](const nlohmann::json& j, const Site& at) {
    const nlohmann::json* thresholds = ArrayAt(j, "LevelMaxXP");
    if (!thresholds || thresholds->empty()) return;
    const Site site = at.Field("LevelMaxXP");
    const nlohmann::json& first = thresholds->front();
    if (first.is_number() && first.get<double>() < 0)
      Fault(d, site.Index(0), first.dump() + ": an experience threshold cannot be negative");
    CheckRising(*thresholds, site, "", "an experience threshold", true, d);
  });
}

// A rule whose faults come from the one build of the level scenes that the scene rules share.
std::function<void(const DataCheckContext&, engine::Diagnostics&)> FromLevelScenes(
    engine::Diagnostics LevelSceneFaults::*faults) {
  return [faults](const DataCheckContext& c, engine::Diagnostics& d) {
    d.Append((LevelSceneChecks(c).*faults).All());
  };
}

// --- component types placed nowhere ---

constexpr const char* kUnusedTypesFile = "data/unused_types.json";

// Every "$type" a scene or template file names, wherever it sits in the file.
void CollectPlacedTypes(const nlohmann::json& j, std::unordered_set<std::string>& out) {
  if (j.is_object()) {
    const auto type = j.find("$type");
    if (type != j.end() && type->is_string()) out.insert(type->get<std::string>());
    for (const auto& item : j.items()) CollectPlacedTypes(item.value(), out);
  } else if (j.is_array()) {
    for (const auto& item : j) CollectPlacedTypes(item, out);
  }
}

// A component type of the game (not of the engine layer, which offers more than one game needs) that
// can be made from data must be placed by some scene or template, itself or through a type derived
// from it (a base's code runs in the derived one), unless the list in data/unused_types.json names it
// with a reason. A listed type that is placed after all, or that does not exist, is a fault too, so the
// list stays true.
void CheckUnusedComponentTypes(const DataCheckContext& c, engine::Diagnostics& d) {
  const engine::TypeRegistry& registry = c.assets.Registry();
  engine::TypeRegistry engineOnly;
  engine::RegisterEngineTypes(engineOnly);

  std::unordered_set<std::string> placedNames;
  for (const SceneFileJson& file : c.files) {
    if (file.json.is_object() && (file.json.contains("$scene") || file.json.contains("$template"))) {
      CollectPlacedTypes(file.json, placedNames);
    }
  }
  std::vector<const engine::TypeInfo*> placed;
  for (const std::string& name : placedNames) {
    if (const engine::TypeInfo* type = registry.Find(name)) placed.push_back(type);
  }
  const auto isPlaced = [&placed](const engine::TypeInfo& type) {
    return std::any_of(placed.begin(), placed.end(),
                       [&type](const engine::TypeInfo* p) { return p->IsA(type); });
  };

  // The list, when the assets have one (a folder without it allows nothing).
  std::map<std::string, size_t> listed;  // type name -> entry index
  bool hasList = false;
  for (const SceneFileJson& file : c.files) {
    if (file.file != kUnusedTypesFile) continue;
    engine::Diagnostics loading;  // its load faults were reported when the file was loaded
    if (const UnusedTypesData* list = c.assets.Load<UnusedTypesData>(file.file, loading)) {
      hasList = true;
      for (size_t i = 0; i < list->Types.size(); ++i) {
        const UnusedTypeEntry& entry = list->Types[i];
        const Site site = Site{kUnusedTypesFile, "/Types"}.Index(i);
        const engine::TypeInfo* type = registry.Find(entry.Type);
        if (!listed.emplace(entry.Type, i).second) {
          Fault(d, site.Field("Type"), "'" + entry.Type + "' is listed twice");
        } else if (!type || type->Kind() != engine::TypeKind::Component) {
          Fault(d, site.Field("Type"), "'" + entry.Type + "' is not a component type of the game");
        } else if (isPlaced(*type)) {
          Fault(d, site.Field("Type"),
                "'" + entry.Type + "' is placed in a scene or template: take it off the list");
        }
        if (entry.Reason.empty()) {
          Fault(d, site.Field("Reason"), "say why '" + entry.Type + "' is placed nowhere");
        }
      }
    }
  }

  for (const engine::TypeInfo* type : registry.Types()) {
    if (type->Kind() != engine::TypeKind::Component || !type->IsRegistered() || !type->CanCreate()) continue;
    if (engineOnly.Find(type->Name()) || listed.count(type->Name()) || isPlaced(*type)) continue;
    Fault(d, {kUnusedTypesFile, hasList ? "/Types" : ""},
          "component type '" + type->Name() +
              "' is placed in no scene or template: place it where the game needs it, or list it here with a "
              "reason");
  }
}

// Every file holding a SoundBank: each recipe sound (SoundBank's own checks), and the game's bank
// (data/sounds.json) has a recipe for every cue the game plays.
void CheckSounds(const DataCheckContext& c, engine::Diagnostics& d) {
  for (const SceneFileJson& file : c.files) {
    if (!file.json.is_object() || file.json.value("$type", "") != "SoundBank") continue;
    engine::Diagnostics ignored;  // its load faults were reported when it was read
    const auto* bank = dynamic_cast<const engine::SoundBank*>(c.assets.LoadAsset(file.file, ignored));
    if (!bank) continue;
    engine::ValidateSoundBank(*bank, file.file, d);
    if (file.file != engine::kSoundBankPath) continue;
    for (const char* cue : SoundCues::kAll) {
      if (!bank->Find(cue))
        d.Error(file.file, "/Cues", std::string("the game plays the cue '") + cue + "': give it a recipe");
    }
  }
}

}  // namespace

const std::vector<DataCheckRule>& DataCheckRules() {
  static const std::vector<DataCheckRule> rules = {
      {"references-resolve", "the references the game follows are set and point at the right kind of thing",
       CheckReferences},
      {"catalogue-lists-each-type-once", "every creature type has exactly one catalogue entry",
       CheckCatalogueListsEachTypeOnce},
      {"area-entry-matches-its-index", "a level's AreasData[i] describes the area of value i",
       CheckAreaIndex},
      {"mission-areas-exist", "the areas a level's missions name are wild areas of that level",
       CheckMissionAreas},
      {"area-creatures-are-complete",
       "every creature of a level's wild areas has a wild template, a shop template and a shrink-upgrade "
       "ladder",
       CheckAreaCreatures},
      {"mission-texts-name-their-creatures",
       "a mission's text names creatures of its level, and a catching mission the creature of its wild area",
       CheckMissionTexts},
      {"amounts-not-negative",
       "prices, rewards, counts, capacities, sizes and durations are not negative, and neither are the "
       "missions' targets",
       CheckAmountsNotNegative},
      {"upgrade-ladders-rise",
       "along an upgrade ladder (ropes, stack, speed, the machine's yields) values and prices do not go "
       "down; nor do the rope catalogue's levels and prices",
       CheckUpgradeLaddersRise},
      {"xp-thresholds-rise", "each experience threshold is above the one before", CheckXpThresholdsRise},
      {"scene-wiring",
       "a level scene has the managers its parts call, and each level's gardens, stations and popup are "
       "wired",
       FromLevelScenes(&LevelSceneFaults::wiring)},
      {"names-this-levels-creatures",
       "a level's signs, labels and icons name only its own creatures, and a garden's, pad's or wild area's "
       "only the creature it holds",
       FromLevelScenes(&LevelSceneFaults::creatureNames)},
      {"rare-garden-has-a-rare-variant",
       "a rare garden's wild area holds a creature with a rare variant (else the garden holds the ordinary "
       "one)",
       FromLevelScenes(&LevelSceneFaults::rareGardens)},
      {"first-area-catchable-on-arrival",
       "a level's Area1 creature can be caught at the player level with which the previous level ends",
       FromLevelScenes(&LevelSceneFaults::firstArea)},
      {"reachable-from-the-keeper",
       "every pad, garden, station, wild area, portal part, the portal and the next-level point can be "
       "walked "
       "to from the keeper's start (a closed gate counts as open)",
       FromLevelScenes(&LevelSceneFaults::reachable)},
      {"component-types-placed",
       "every component type of the game is placed in some scene or template, or listed with a reason in "
       "data/unused_types.json",
       CheckUnusedComponentTypes},
      {"sounds-are-playable",
       "every sound recipe is within range (lengths, pitches, gains, notes) and the game's bank has every "
       "cue "
       "the game plays",
       CheckSounds},
  };
  return rules;
}

std::vector<std::string> DataFiles(const fs::path& root) {
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->path().extension() == ".json" && !it->is_directory(ec)) {
      files.push_back(it->path().lexically_relative(root).generic_string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

DataCheckContext CollectDataCheckInputs(engine::AssetDatabase& assets,
                                        const std::vector<std::string>& files) {
  DataCheckContext context{assets, {}, {}, {}, nullptr};
  for (const std::string& file : files) {
    std::string key;
    std::string error;
    nlohmann::json j;
    if (!assets.ResolvePath(file, key, error) || !assets.ReadJson(key, j, error) || !j.is_object()) continue;
    context.files.push_back({key, j});
    if (const auto type = j.find("$type"); type != j.end() && *type == "GameSettings") {
      engine::Diagnostics reported;  // loading has reported this file's faults already
      if (const auto* settings = assets.Load<GameSettings>(key, reported))
        context.settings.push_back(settings);
    } else if (j.contains("$scene")) {
      context.scenes.push_back({key, std::move(j)});
    }
  }
  return context;
}

void RunDataChecks(const DataCheckContext& context, engine::Diagnostics& d) {
  for (const DataCheckRule& rule : DataCheckRules()) {
    // Places with a fault already (a file that failed to load, an earlier rule) get no second one; a
    // rule may report several faults at one place (the types missing from one list).
    std::unordered_set<std::string> faulted;
    for (const engine::Diagnostic& earlier : d.All()) faulted.insert(earlier.file + '\n' + earlier.pointer);
    engine::Diagnostics found;
    rule.check(context, found);
    for (const engine::Diagnostic& fault : found.All()) {
      if (faulted.count(fault.file + '\n' + fault.pointer)) continue;
      d.Error(fault.file, fault.pointer, fault.message + " [" + rule.name + "]");
    }
  }
}

std::vector<AnimalType> CreaturesNamedIn(std::string_view text) {
  const std::vector<std::string> words = Words(text);
  std::vector<AnimalType> named;
  for (size_t at = 0; at < words.size();) {
    size_t length = 0;
    for (const NamePattern& name : NamePatterns()) {
      if (at + name.words.size() <= words.size() &&
          std::equal(name.words.begin(), name.words.end(), words.begin() + static_cast<std::ptrdiff_t>(at))) {
        named.push_back(name.type);
        length = name.words.size();
        break;
      }
    }
    at += length > 0 ? length : 1;
  }
  return named;
}

std::string CreatureNotOfLevel(const GameSettings& settings, size_t levelIndex, AnimalType type) {
  const LevelData* level = levelIndex < settings.Levels.size() ? settings.Levels[levelIndex] : nullptr;
  if (!level) return {};
  const std::vector<AnimalType> own = CreaturesOfLevel(settings, *level);
  if (std::find(own.begin(), own.end(), type) != own.end()) return {};
  std::string elsewhere;
  size_t others = 0;
  for (size_t i = 0; i < settings.Levels.size(); ++i) {
    if (i == levelIndex || !settings.Levels[i]) continue;
    const std::vector<AnimalType> theirs = CreaturesOfLevel(settings, *settings.Levels[i]);
    if (std::find(theirs.begin(), theirs.end(), type) == theirs.end()) continue;
    elsewhere += (others++ ? ", " : "") + std::to_string(i + 1);
  }
  std::string ownNames;
  for (const AreaData& area : level->AreasData) {
    ownNames += (ownNames.empty() ? "" : ", ") + CreatureDisplayName(area.AnimalType);
  }
  return (others == 0 ? std::string("a creature of no level")
                      : (others == 1 ? "a creature of level " : "a creature of levels ") + elsewhere) +
         ", not of level " + std::to_string(levelIndex + 1) + " (its wild areas hold " +
         (ownNames.empty() ? std::string("nothing") : ownNames) + ")";
}
