// The game's central save end to end: the shipped MainScene on a real SQLite file, GameManager::Save
// with every module the game has so far. Goal: <= 2 ms per save.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/GameManager.h"
#include "core/GameTypes.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/services/SqliteSaveStore.h"

namespace {

namespace fs = std::filesystem;

void BM_CentralSave(benchmark::State& state) {
  std::string dir = (fs::temp_directory_path() / "keeper-save-bench-XXXXXX").string();
  // mkdtemp writes the generated name over the trailing X characters in place, so dir holds the
  // real path from here on.
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("no temp dir");
    return;
  }
  {
    RegisterGameTypes(engine::TypeRegistry::Global());
    engine::AssetDatabase assets(fs::path(KEEPER_SOURCE_DIR) / "assets");
    engine::SqliteSaveStore store(fs::path(dir) / "save.db");
    engine::Application application;
    engine::Services services;
    services.assets = &assets;
    services.saveStore = &store;
    services.application = &application;
    // Declared after the store and the other services it is given, so it is destroyed before them
    // when the block ends.
    engine::Scene scene(services);
    engine::Diagnostics diagnostics;
    if (!engine::LoadSceneByName(scene, assets, "MainScene", diagnostics)) {
      state.SkipWithError(diagnostics.Format().c_str());
      return;
    }
    scene.AdvanceFixedSteps(2);
    GameManager* game = GameManager::Instance();
    if (!game || !game->IsInitialized()) {
      state.SkipWithError("the game manager did not start");
      return;
    }
    game->savingCooldown = 0;
    // Only Save is timed: loading the scene and stepping it happen once per run, before the loop.
    for (auto _ : state) game->Save();
  }
  // Comes after the inner block, whose end has already destroyed the scene and the store that used
  // the database file.
  fs::remove_all(dir);
}
BENCHMARK(BM_CentralSave)->Unit(benchmark::kMicrosecond);

}  // namespace
