/*
 * Parses the text of a debug start, spawns the developer tools into scenes, and writes the chosen
 * start into the save. ParseDebugStart turns the text into a DebugStart, EnableDebugTools supplies
 * the DebugManager and hooks the scene loader, and ApplyDebugStart feeds the first to the second.
 * The start must be applied before the game reads its save, since it reaches the game only as
 * saved progress. Functions that can fail return false or null and describe the reason in `error`.
 */
#include "services/DebugTools.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdio>
#include <limits>
#include <utility>

#include "core/CatalogueTypes.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Diagnostics.h"
#include "engine/data/Instantiate.h"
#include "engine/services/SaveStore.h"
#include "progression/TwMissionsManager.h"
#include "services/DebugManager.h"

namespace debugtools {

namespace {

constexpr int64_t kMaxValue = std::numeric_limits<int32_t>::max();
constexpr const char* kForm = "level=L,mission=M[,money=N][,xp=X]";

// A whole decimal number from 0 to `max`, digits only.
bool ParseCount(std::string_view text, int64_t max, int32_t& out) {
  // Twelve digits fit easily in 64 bits, so the conversion below cannot overflow and larger
  // numbers are refused by the comparison with `max`. Leading zeros count towards the twelve.
  if (text.empty() || text.size() > 12) return false;
  for (char c : text) {
    // Needed besides from_chars, which would accept a minus sign for a signed type.
    if (c < '0' || c > '9') return false;
  }
  int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || value > max) return false;
  out = static_cast<int32_t>(value);
  return true;
}

}  // namespace

bool ParseDebugStart(std::string_view text, DebugStart& out, std::string& error) {
  if (text.empty()) {
    error = fmt::format("expected {}, got an empty text", kForm);
    return false;
  }
  DebugStart start;
  bool hasLevel = false;
  bool hasMission = false;
  size_t begin = 0;
  // The bound is <= so that a trailing comma is noticed: in "level=1," the second pass begins at
  // the text's end, finds an empty part and reports it. Without a trailing comma the loop leaves
  // through the break at its end.
  while (begin <= text.size()) {
    const size_t comma = std::min(text.find(',', begin), text.size());
    const std::string_view part = text.substr(begin, comma - begin);
    begin = comma + 1;
    const size_t equals = part.find('=');
    if (part.empty() || equals == std::string_view::npos || equals == 0) {
      error = fmt::format("expected {}, got the part '{}'", kForm, part);
      return false;
    }
    const std::string_view key = part.substr(0, equals);
    // Everything after the first '=' belongs to the value, so "level=1=2" yields "1=2" and fails
    // as a number.
    const std::string_view value = part.substr(equals + 1);
    int32_t number = 0;
    // The required fields are plain integers whose 0 is also a valid choice, so separate flags
    // record that they were given. Money and XP are optionals and show it themselves, which leaves
    // `seen` null for them.
    bool* seen = nullptr;
    bool alreadyGiven = false;
    int64_t max = kMaxValue;
    if (key == "level") {
      seen = &hasLevel;
      max = kMaxStartLevel;
    } else if (key == "mission") {
      seen = &hasMission;
    } else if (key == "money") {
      alreadyGiven = start.money.has_value();
    } else if (key == "xp") {
      alreadyGiven = start.xp.has_value();
    } else {
      error = fmt::format("unknown field '{}' (the fields are level, mission, money, xp)", key);
      return false;
    }
    // Tested before the number is parsed, so a repeated field is reported as such even when its
    // second value is malformed.
    if (alreadyGiven || (seen && *seen)) {
      error = fmt::format("{} is given twice", key);
      return false;
    }
    if (!ParseCount(value, max, number)) {
      error = fmt::format("{}: expected a whole number from 0 to {}, got '{}'", key, max, value);
      return false;
    }
    if (key == "level") {
      start.level = number;
    } else if (key == "mission") {
      start.mission = number;
    } else if (key == "money") {
      start.money = number;
    } else {
      start.xp = number;
    }
    if (seen) *seen = true;
    if (comma == text.size()) break;
  }
  if (!hasLevel) {
    error = fmt::format("level is missing (the 0-based level counter): expected {}", kForm);
    return false;
  }
  if (!hasMission) {
    error = fmt::format("mission is missing (the mission index in that level): expected {}", kForm);
    return false;
  }
  // Assigned only once the whole text has passed, so a failed parse leaves the caller's `out`
  // untouched.
  out = start;
  return true;
}

DebugManager* SpawnDebugTools(engine::Scene& scene, engine::AssetDatabase& assets, std::string& error) {
  engine::Diagnostics d;
  const engine::Template* tools = assets.LoadTemplate(kTemplatePath, d);
  // A template that comes back with errors in the diagnostics is refused as well as a null one.
  if (!tools || !d.Ok()) {
    error = fmt::format("the developer tools cannot be loaded:\n{}", d.Format());
    return nullptr;
  }
  engine::SceneObject* root = engine::Instantiate(scene, *tools);
  DebugManager* debug = root ? root->GetComponent<DebugManager>() : nullptr;
  if (!debug) {
    error = fmt::format("{} has no DebugManager on its root", kTemplatePath);
    return nullptr;
  }
  // The game manager's start-up runs the tools first of all (on its first frame).
  if (GameManager* game = scene.FindComponent<GameManager>(/*includeInactive=*/true)) {
    game->debugManager.Reset(debug);
  }
  return debug;
}

// Call it once per run: a second call would wrap the loader again, and each later load would then
// spawn two sets of tools.
DebugManager* EnableDebugTools(engine::Scene& scene, engine::AssetDatabase& assets, std::string& error) {
  DebugManager* debug = SpawnDebugTools(scene, assets, error);
  if (!debug) return nullptr;
  engine::Services& services = scene.MutableServices();
  // The previous loader moves into the new one, which runs it first and then spawns the tools. It
  // calls SpawnDebugTools, not EnableDebugTools, so the wrapping does not deepen with each load.
  // `assets` is held by reference and must outlive the loader.
  services.sceneLoader = [load = std::move(services.sceneLoader), &assets](engine::Scene& s,
                                                                           const std::string& name) {
    if (!load || !load(s, name)) return false;
    std::string spawnError;
    // A failed spawn is only printed: the scene itself has loaded, so the game carries on without
    // the tools.
    if (!SpawnDebugTools(s, assets, spawnError)) {
      std::fprintf(stderr, "debug tools: not in the scene '%s': %s\n", name.c_str(), spawnError.c_str());
    }
    return true;
  };
  return debug;
}

// Every check comes before BeginBatch, so a start refused by one of them leaves the save as it
// was, although the fields of `debug` may already have changed.
bool ApplyDebugStart(DebugManager& debug, const DebugStart& start, std::string& error) {
  LevelManager* levels = LevelManager::Instance();
  Tidewell::TwMissionsManager* missions = Tidewell::TwMissionsManager::Instance();
  GameManager* game = GameManager::Instance();
  engine::SaveStore* store = debug.GetServices().saveStore;
  Tidewell::TwGameCurrency* money = game ? game->Money() : nullptr;
  if (!levels || !missions || !game || !store) {
    error =
        "the scene has no level manager, missions manager or game manager, or the game has no save: "
        "there is nothing to start from";
    return false;
  }
  // Checked here because SaveSimulation silently skips a missing currency, and the requested money
  // would be lost without a message.
  if (start.money && !money) {
    error = fmt::format("money={}: the game manager has no money to set", *start.money);
    return false;
  }
  if (store->IsReadOnly()) {
    error = "the save can be read but not written: " + store->LastError();
    return false;
  }
  debug.levelIndex = start.level;
  debug.missionIndex = start.mission;
  // An amount left out switches its flag off, so the 0 passed as a stand-by is not written over
  // the saved amount.
  debug.toLoadMoney = start.money.has_value();
  debug.SetStartMoney(start.money.value_or(0));
  debug.toLoadXp = start.xp.has_value();
  debug.SetStartXp(start.xp.value_or(0));

  // The mission is saved against the chosen level's missions: SimulateGame records them.
  debug.SimulateGame();
  if (!debug.CurrentLevel()) {
    error = fmt::format("level={}: the game data has no level to play", start.level);
    return false;
  }
  const LevelMissionsData* levelMissions = debug.CurrentLevelMissions();
  const size_t count = levelMissions ? levelMissions->Missions.size() : 0;
  // An index equal to the count is accepted and means that all missions are done: with 3 missions,
  // 0 to 3 pass and 4 is refused.
  if (static_cast<size_t>(start.mission) > count) {
    error = fmt::format("mission={}: level {} has {} missions: expected 0 to {} ({}: every mission done)",
                        start.mission, start.level, count, count, count);
    return false;
  }

  // The save keys of a level's pads, zones and gardens hold no level: another level's would be read as
  // the chosen level's own. A save already in another level is left alone.
  if (store->HasKey(levels->keyLevel)) {
    const int32_t saved = store->LoadOr(levels->keyLevel, int32_t{0});
    // Compares the levels played, not the counters, so a different counter that leads to the same
    // level is allowed.
    if (levels->GetLevelToLoad(saved) != levels->GetLevelToLoad(start.level)) {
      error = fmt::format(
          "level={}: the save holds the progress of level counter {} (a different level, whose "
          "pads, zones and gardens the chosen one would take as its own): start from a new save",
          start.level, saved);
      return false;
    }
  }

  // The batch groups the separate saves of the modules, and the commit gives one result for them
  // together.
  store->BeginBatch();
  debug.SaveSimulation();
  if (store->CommitBatch() != engine::SaveResult::Ok) {
    error = "the save could not be written: " + store->LastError();
    return false;
  }
  // Read back: a module's failed write is only reported to the game, which has not started yet.
  if (store->LoadOr(levels->keyLevel, int32_t{-1}) != start.level ||
      (start.money && store->LoadOr(money->savingKey, int32_t{-1}) != *start.money)) {
    // The reads fall back to -1, which no parsed start can equal, so a missing key ends here just
    // like a wrong value.
    error = "the save did not take the start: " + store->LastError();
    return false;
  }
  return true;
}

}  // namespace debugtools
