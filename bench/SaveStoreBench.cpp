// The save store's cost for the game's central save (DESIGN 4.8): one batch of about 40 mixed keys,
// committed to a real SQLite file. Goal: <= 2 ms per central save.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/services/SqliteSaveStore.h"

namespace {

namespace fs = std::filesystem;
using engine::SaveIntList;
using engine::SaveIntMap;
using engine::SaveIntQueue;
using engine::SaveResult;
using engine::SaveStore;

// Owns a temporary directory for one benchmark. If mkdtemp fails the path stays empty and the
// destructor removes nothing.
class BenchDir {
 public:
  BenchDir() {
    std::string pattern = (fs::temp_directory_path() / "keeper-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
      path_ = pattern;
    }
  }
  ~BenchDir() {
    std::error_code ec;
    if (!path_.empty()) {
      // The overload with an error code reports a failed removal there instead of throwing out of
      // the destructor.
      fs::remove_all(path_, ec);
    }
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Counts the writes of WriteCentralSave: 5 up to portalParts, 8 for the zones, 10 up to
// machineYields, 12 gardens, 4 areas and bikeUsed. It is only reported as a counter, so it must be
// changed by hand along with them.
constexpr int kCentralSaveKeys = 40;

// Shaped like GameManager.Save: version, experience, money, level and zones, missions, weapon, stack,
// movement, analytics, the shrink machine with its gardens, the bike. Returns the failed writes.
int WriteCentralSave(SaveStore& store, int32_t round) {
  int failed = 0;
  // Only Failed is counted; any other result passes as a successful write.
  auto check = [&](SaveResult r) { failed += r == SaveResult::Failed ? 1 : 0; };
  check(store.Save("version", "0.1.0"));
  check(store.Save("experience", 1200 + round));
  check(store.Save("money", 35000 + round));
  check(store.Save("levelIndex", 1));
  check(store.Save("portalParts", SaveIntList{0, 1, 3}));
  for (int zone = 0; zone < 4; ++zone) {
    check(store.Save("zone" + std::to_string(zone) + "_milestone", zone + round % 3));
    check(store.Save("zone" + std::to_string(zone) + "_sold", 10 * zone + round));
  }
  check(store.Save("missionIndex", 7));
  check(store.Save("weapon", "lasso_gold"));
  check(store.Save("ropesAmountLevel", 3));
  check(store.Save("stackCapacityLevel", 4));
  check(store.Save("moveSpeedLevel", 2));
  check(store.Save("playtimeSec", 5400 + round));
  check(store.Save("levelTimeSec", 610 + round));
  check(store.Save("machineGarden", SaveIntList{0, 0, 1, 2, 2, 2, 3, 5, 5, 6, 7, 7}));
  check(store.Save("machineQueue", SaveIntQueue{1, 1, 4, 2, 0, 3}));
  check(store.Save("machineYields",
                   SaveIntMap{{0, 1}, {1, 2}, {2, 2}, {3, 1}, {4, 3}, {5, 1}, {6, 2}, {7, 4}}));
  for (int garden = 0; garden < 12; ++garden) {
    // Garden 7 becomes "_shrinked13_0" (7 / 4 = 1, 7 % 4 = 3); in round 1 its value is (49 + 1) %
    // 20 = 10.
    check(store.Save("_shrinked" + std::to_string(garden / 4) + std::to_string(garden % 4) + "_0",
                     (garden * 7 + round) % 20));
  }
  for (int area = 0; area < 4; ++area) {
    check(store.Save("_shrinkedRare_" + std::to_string(area), area % 2 == 0));
  }
  check(store.Save("bikeUsed", true));
  return failed;
}

void BM_SaveStoreCentralSave(benchmark::State& state) {
  // Declared before the store, so the store is destroyed first and the directory is removed after
  // it.
  BenchDir dir;
  engine::SqliteSaveStore store(dir.Path() / "save.db");
  WriteCentralSave(store, 0);  // creates the file outside the timing
  // Starts past the untimed round 0 and grows with each batch, so counters such as money get a new
  // value every time.
  int32_t round = 1;
  for (auto _ : state) {
    store.BeginBatch();
    const int failed = WriteCentralSave(store, round++);
    // The commit is part of the timed work. After a failed write it is skipped, and the run ends
    // with the store's error.
    if (failed != 0 || store.CommitBatch() != SaveResult::Ok) {
      state.SkipWithError(store.LastError().c_str());
      break;
    }
  }
  state.counters["keys"] = kCentralSaveKeys;
}
BENCHMARK(BM_SaveStoreCentralSave)->Unit(benchmark::kMicrosecond);

// Start-up: open the save (with its integrity check) and read the central save's keys back.
void BM_SaveStoreOpenAndLoad(benchmark::State& state) {
  BenchDir dir;
  const fs::path file = dir.Path() / "save.db";
  {
    // The block closes this store before timing starts, so each iteration opens a finished file.
    engine::SqliteSaveStore store(file);
    WriteCentralSave(store, 0);
  }
  for (auto _ : state) {
    // Constructed and destroyed in each iteration, so the time covers opening, reading and
    // closing.
    engine::SqliteSaveStore store(file);
    // Every loaded value or size goes into the sum, which DoNotOptimize keeps alive so that the
    // reads count as used.
    int64_t sum = store.LoadOr("money", 0) + store.LoadOr("experience", 0) + store.LoadOr("playtimeSec", 0);
    sum += static_cast<int64_t>(store.LoadOr("machineGarden", SaveIntList{}).size());
    sum += static_cast<int64_t>(store.LoadOr("machineYields", SaveIntMap{}).size());
    sum += static_cast<int64_t>(store.LoadOr("weapon", "").size());
    for (int garden = 0; garden < 12; ++garden) {
      sum += store.LoadOr("_shrinked" + std::to_string(garden / 4) + std::to_string(garden % 4) + "_0", 0);
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SaveStoreOpenAndLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
