#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/data/Diagnostics.h"

namespace engine {
class AssetDatabase;
}
class GameSettings;

// The data validator's checks beyond loading: rules about how the loaded data fits together (the
// catalogue, the levels, their missions), each fault reported with the file and JSON pointer of the
// place to fix. keeper-data runs them after loading every file; tests run them on broken copies.
//
// A rule is a named function over everything the validator read. To add one, append it to
// DataCheckRules() in DataChecks.cpp; scene wiring rules read `scenes` (the parsed scene files, whose
// pointers are the ones a designer edits).

// A scene file as read from disk.
struct SceneFileJson {
  std::string file;  // relative to assets/
  nlohmann::json json;
};

// What the rules look at. The assets come from `assets`, which has loaded them already.
struct DataCheckContext {
  engine::AssetDatabase& assets;
  std::vector<const GameSettings*> settings;  // every root data asset (GameSettings) among the files
  std::vector<SceneFileJson> scenes;          // every scene file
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

// Runs every rule over the context. A place that already has a fault in `d` (from loading or an
// earlier rule) gets no second one.
void RunDataChecks(const DataCheckContext& context, engine::Diagnostics& d);
