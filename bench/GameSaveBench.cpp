// The game's central save end to end: the shipped MainScene on a real SQLite file, GameManager::Save
// with every module the game has so far, of a game past its tutorial (the autoplayer plays it until
// customers come in: before that the central save is refused and returns at once). The counters say
// what was saved: the game time played, the level counter, the money and the size of the save file.
// Goal: <= 2 ms per save.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bot/Autoplayer.h"
#include "core/GameManager.h"
#include "core/GameTypes.h"
#include "core/LevelManager.h"
#include "core/TwGameCurrency.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/services/ServiceSet.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMaxPlaySteps = 50 * 60 * 5;  // five minutes of game time at most to leave the tutorial
constexpr int kPlayOnSteps = 50 * 30;       // then half a minute more: customers in the shop

void BM_CentralSave(benchmark::State& state) {
  std::string dir = (fs::temp_directory_path() / "keeper-save-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("no temp dir");
    return;
  }
  {
    RegisterGameTypes(engine::TypeRegistry::Global());
    engine::AssetDatabase assets(fs::path(KEEPER_SOURCE_DIR) / "assets");
    const fs::path savePath = fs::path(dir) / "save.db";
    engine::ServiceSet services(assets, {.kind = engine::RunKind::Headless, .savePath = savePath});
    engine::Input& input = *services.GetInput();
    engine::Scene scene(services.Get(), 1);
    services.SetClock(&scene);
    engine::Diagnostics diagnostics;
    if (!engine::LoadSceneByName(scene, assets, "MainScene", diagnostics)) {
      state.SkipWithError(diagnostics.Format().c_str());
      return;
    }
    bot::Autoplayer player(scene);
    auto play = [&](int steps) {
      for (int i = 0; i < steps; ++i) {
        input.BeginFrame();
        player.Frame();
        scene.AdvanceFixedSteps(1);
      }
    };
    GameManager* game = nullptr;
    for (int i = 0; i < kMaxPlaySteps; ++i) {
      play(1);
      game = GameManager::Instance();
      if (game && game->IsInitialized() && !game->IsTutorialPhase()) break;
    }
    if (!game || !game->IsInitialized() || game->IsTutorialPhase()) {
      state.SkipWithError("the game did not leave its tutorial phase");
      return;
    }
    play(kPlayOnSteps);
    game = GameManager::Instance();
    if (!game || game->IsTutorialPhase()) {
      state.SkipWithError("the game went back to its tutorial phase");
      return;
    }
    game->savingCooldown = 0;
    game->Save();
    std::error_code ec;
    if (!fs::exists(savePath, ec)) {
      state.SkipWithError("the central save wrote nothing");
      return;
    }
    for (auto _ : state) game->Save();
    const LevelManager* levels = LevelManager::Instance();
    const Tidewell::TwGameCurrency* money = game->Money();
    state.counters["game_seconds"] = scene.GetTime().Now();
    state.counters["level_index"] = levels ? levels->CurrentLevelIndex() : -1;
    state.counters["money"] = money ? money->CurrentAmount() : -1;
    state.counters["save_bytes"] = static_cast<double>(fs::file_size(savePath, ec));
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_CentralSave)->Unit(benchmark::kMicrosecond);

}  // namespace
