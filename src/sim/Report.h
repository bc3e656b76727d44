#pragma once

#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bot/RunObserver.h"

namespace engine {
class Scene;
}

namespace sim {

// What the step loop measured.
struct RunResult {
  double simulated = 0;  // seconds of game time
  double wall = 0;       // seconds of real time
  int64_t steps = 0;
  std::vector<float> stepMs;                   // each frame, milliseconds
  std::vector<float> botMs, sceneMs, checkMs;  // its parts, with the benchmark only
};

struct StepStats {
  double min = 0, median = 0, p99 = 0, max = 0, mean = 0;
};
StepStats Stats(std::vector<float> ms);

// This process's peak resident memory, MB.
double PeakRssMb();

// The run's summary (keeper-sim --json): the seed, the counters, the game's state at the end, the step
// timings and the errors, `loadFaults` (the scene's, when it did not load) first.
nlohmann::ordered_json Summary(uint64_t seed, const RunResult& r, engine::Scene& scene,
                               const bot::RunObserver& observer,
                               const std::vector<std::string>& loadFaults = {});
// What --report adds to the summary: the session's moments, the levels left, the missions passed over,
// the coins ledger and where the longest stall began.
nlohmann::ordered_json Details(const bot::RunObserver& observer);

// The summary as text on stdout.
void PrintText(const nlohmann::ordered_json& summary);
// The benchmark's per-step timings: frame, bot, scene, checks.
void PrintBenchmark(const RunResult& r, FILE* out);

}  // namespace sim
