#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/CatalogueEnums.h"
#include "core/CreatureNames.h"
#include "engine/data/Diagnostics.h"

namespace engine {
class AssetDatabase;
}
class GameSettings;
struct LevelSceneFaults;

// The data validator's checks beyond loading: rules about how the loaded data fits together (the
// catalogue, the levels, their missions), each fault reported with the file and JSON pointer of the
// place to fix. keeper-data runs them after loading every file; tests run them on broken copies.
//
// A rule is a named function over everything the validator read. To add one, append it to
// DataCheckRules() in DataChecks.cpp; scene wiring rules read `scenes` (the parsed scene files, whose
// pointers are the ones a designer edits); the rules that need a level built share one build of each
// level (SceneChecks.h).

// A data file (asset, template or scene) as read from disk.
struct SceneFileJson {
  std::string file;  // relative to assets/
  nlohmann::json json;
};

// What the rules look at. The assets come from `assets`, which has loaded them already.
struct DataCheckContext {
  engine::AssetDatabase& assets;
  std::vector<const GameSettings*> settings;  // every root data asset (GameSettings) among the files
  std::vector<SceneFileJson> scenes;          // every scene file
  std::vector<SceneFileJson> files;           // every file that could be read, scenes too
  // The level scenes' faults, built by the first scene rule that asks (LevelSceneChecks) and kept here.
  mutable std::shared_ptr<const LevelSceneFaults> levelScenes;
};

struct DataCheckRule {
  std::string name;         // short id, shown with each fault: "[catalogue-lists-each-type-once]"
  std::string description;  // one line for tools
  std::function<void(const DataCheckContext&, engine::Diagnostics&)> check;
};

// The rules, in the order they run.
const std::vector<DataCheckRule>& DataCheckRules();

// Every *.json file under `root`, relative to it and sorted (reports come out in a stable order).
std::vector<std::string> DataFiles(const std::filesystem::path& root);

// Reads `files` (relative to the database's root) into a context: GameSettings assets are loaded
// through `assets` (already-reported load faults are not repeated) and scene files parsed. Files that
// cannot be read are left out: loading reports them.
DataCheckContext CollectDataCheckInputs(engine::AssetDatabase& assets, const std::vector<std::string>& files);

// The creatures a player-facing text names, in the order they appear: the creatures' names and plurals
// ("ladybug", "small caterpillars", "t-rexes") as whole words in any case, the longest name first, so
// "SMALL CATERPILLARS" names CaterpillarSmall and not Caterpillar, and "RARE MANTIS" MantisRare.
std::vector<AnimalType> CreaturesNamedIn(std::string_view text);
// "" when `type` lives in a wild area of settings.Levels[levelIndex] or is the rare variant of one that
// does; otherwise the reason for a fault message: "a creature of level 1, not of level 2 (its wild areas
// hold small caterpillar, mantis)".
std::string CreatureNotOfLevel(const GameSettings& settings, size_t levelIndex, AnimalType type);

// Runs every rule over the context. A place that already has a fault in `d` (from loading or an
// earlier rule) gets no second one.
void RunDataChecks(const DataCheckContext& context, engine::Diagnostics& d);
