/*
 * Turns the measurements and counters of a simulation run into JSON and text. Summary gathers the
 * step timings, the observer's counters and the game's state at the moment of the call into one
 * ordered object, and Details builds the extra part for the report file. PrintText works from that
 * summary alone, so its keys and value types are a contract between the two functions.
 * PrintBenchmark skips the JSON and reads the raw timings, sharing Stats with Summary.
 */
#include "sim/Report.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/TwGameCurrency.h"
#include "engine/core/Scene.h"
#include "progression/ExperienceSystem.h"
#include "progression/TwMissionsManager.h"

namespace sim {

StepStats Stats(std::vector<float> ms) {
  StepStats s;
  // No samples give all zeros; front(), back() and size() - 1 below need at least one.
  if (ms.empty()) return s;
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) {
    return ms[static_cast<size_t>(std::llround(q * static_cast<double>(ms.size() - 1)))];
  };
  s.min = ms.front();
  s.median = at(0.5);
  s.p99 = at(0.99);
  s.max = ms.back();
  double sum = 0;
  for (float v : ms) sum += v;
  s.mean = sum / static_cast<double>(ms.size());
  return s;
}

double PeakRssMb() {
  rusage usage{};
  // A failed query is reported as 0 rather than as an error.
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

namespace {

// Game-time seconds, or null for a moment never reached (negative).
nlohmann::ordered_json When(double t) {
  // A default-constructed JSON value is null. Zero is a real moment and stays a number.
  return t < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(t);
}

// One entry per level played in the run, oldest first.
nlohmann::ordered_json Levels(const bot::RunObserver& observer) {
  // Made an array explicitly, so a run without levels gives [] and not null.
  nlohmann::ordered_json levels = nlohmann::ordered_json::array();
  for (const bot::LevelRecord& l : observer.Levels()) {
    // The inner pairs each begin with a string, which makes the JSON library build an object from
    // the braces.
    levels.push_back({{"level_index", l.levelIndex},
                      {"entered", l.entered},
                      {"left", When(l.endedAt)},
                      {"missions_completed", l.missionsCompleted},
                      {"missions_jumped", l.missionsJumped},
                      {"sold", l.sold},
                      {"money_collected", l.moneyCollected},
                      {"longest_stall_seconds", l.longestStall},
                      {"first_sold", When(l.firstSold)},
                      {"gate_open", When(l.gateOpen)}});
  }
  return levels;
}

}  // namespace

nlohmann::ordered_json Summary(uint64_t seed, const RunResult& r, engine::Scene& scene,
                               const bot::RunObserver& observer, const std::vector<std::string>& loadFaults) {
  const bot::RunCounters& c = observer.Counters();
  const StepStats s = Stats(r.stepMs);
  const LevelManager* levels = LevelManager::Instance();
  const GameManager* gm = GameManager::Instance();
  const Tidewell::TwGameCurrency* money = gm ? gm->Money() : nullptr;
  // Without a GameManager or its money, the currency is looked up in the scene itself.
  if (!money) money = scene.FindComponent<Tidewell::TwGameCurrency>(true);
  const auto* missions = Tidewell::TwMissionsManager::Instance();
  const ExperienceSystem* xp = ExperienceSystem::Instance();

  nlohmann::ordered_json j;
  j["seed"] = seed;
  j["level_index"] = levels ? levels->CurrentLevelIndex() : 0;
  j["simulated_seconds"] = r.simulated;
  j["wall_seconds"] = r.wall;
  // 600 simulated seconds in 2 real ones give 300; a run that took no time gives 0 instead of a
  // division by zero.
  j["speed_ratio"] = r.wall > 0 ? r.simulated / r.wall : 0.0;
  j["fixed_steps"] = r.steps;
  j["step_ms"] = {{"min", s.min}, {"median", s.median}, {"p99", s.p99}, {"max", s.max}};
  j["missions_completed"] = c.missionsCompleted;
  j["missions_jumped"] = c.missionsJumped;
  // -1 means there is no mission manager, which keeps that case apart from a mission index of 0.
  j["mission_index"] = missions ? missions->CurrentMissionIndex() : -1;
  j["creatures_caught"] = c.creaturesCaught;
  j["creatures_dropped"] = c.creaturesDropped;
  j["shrunk_created"] = c.shrunkCreated;
  j["stacked"] = c.stacked;
  j["placed_in_gardens"] = c.placedInGardens;
  j["workers_hired"] = c.workersHired;
  j["worker_deliveries"] = c.workerDeliveries;
  j["sold"] = c.sold;
  j["money_collected"] = c.moneyCollected;
  j["money"] = money ? money->CurrentAmount() : 0;
  j["player_level"] = xp ? xp->CurrentLevel() : 0;
  j["customers_spawned"] = c.customersSpawned;
  j["max_customers_in_shop"] = c.maxCustomersInShop;
  j["bike_rides"] = c.bikeRides;
  j["longest_stall_seconds"] = observer.LongestStallSeconds();
  // A peak for the whole process up to this call, so loading and setup count as well as the steps.
  j["peak_rss_mb"] = PeakRssMb();
  j["levels"] = Levels(observer);
  // Copied so that the observer's errors can follow the load faults. The key is present even when
  // there are none, as PrintText relies on it.
  std::vector<std::string> errors = loadFaults;
  errors.insert(errors.end(), observer.Errors().begin(), observer.Errors().end());
  j["errors"] = errors;
  return j;
}

// Holds only what the summary lacks; the caller stores it under a key of its own in the report
// file.
nlohmann::ordered_json Details(const bot::RunObserver& observer) {
  const bot::RunCounters& c = observer.Counters();
  nlohmann::ordered_json j;
  // Game-time seconds of the session's moments (null: never reached).
  const bot::RunMoments& m = observer.Moments();
  j["pacing"] = {{"first_caught", When(m.firstCaught)},       {"first_sold", When(m.firstSold)},
                 {"customers_on", When(m.customersOn)},       {"first_upgrade", When(m.firstUpgrade)},
                 {"player_level_2", When(m.playerLevel2)},    {"gate_open", When(m.gateOpen)},
                 {"portal_complete", When(m.portalComplete)}, {"next_level", When(m.nextLevel)}};
  nlohmann::ordered_json left = nlohmann::ordered_json::array();
  for (const bot::LevelRecord& l : observer.LevelsLeft()) {
    // The time goes in without When, because a level in this list has been left and so has a
    // moment.
    left.push_back({{"level_index", l.levelIndex},
                    {"mission_index", l.missionIndex},
                    {"mission_count", l.missionCount},
                    {"left_at_seconds", l.endedAt}});
  }
  j["levels_left"] = left;
  nlohmann::ordered_json jumped = nlohmann::ordered_json::array();
  // Two numbers in braces become a JSON array here, not an object.
  for (const auto& [level, mission] : observer.JumpedMissions()) jumped.push_back({level, mission});
  j["jumped"] = jumped;  // [level counter, mission index] of each mission passed over
  j["coins_requested"] = c.coinsRequested;
  j["coins_spawned"] = c.coinsSpawned;
  j["longest_stall_from"] = observer.LongestStallFrom();
  return j;
}

// The summary is const, so operator[] cannot add a missing key, and reading one is undefined
// behaviour. A key renamed in Summary or Levels has to be renamed here too. Values of 64 bits are
// cast to long long to match %lld, whatever type int64_t is on the platform.
void PrintText(const nlohmann::ordered_json& j) {
  std::printf("keeper-sim: %.0f s simulated in %.2f s (x%.0f), %lld fixed steps, median step %.4f ms\n",
              j["simulated_seconds"].get<double>(), j["wall_seconds"].get<double>(),
              j["speed_ratio"].get<double>(), static_cast<long long>(j["fixed_steps"].get<int64_t>()),
              j["step_ms"]["median"].get<double>());
  std::printf("  level %d, mission %d (%lld done, %lld jumped), player level %d, money %d (%lld collected)\n",
              j["level_index"].get<int>(), j["mission_index"].get<int>(),
              static_cast<long long>(j["missions_completed"].get<int64_t>()),
              static_cast<long long>(j["missions_jumped"].get<int64_t>()), j["player_level"].get<int>(),
              j["money"].get<int>(), static_cast<long long>(j["money_collected"].get<int64_t>()));
  std::printf("  caught %lld, dropped %lld, shrunk %lld, stacked %lld, in gardens %lld, sold %lld\n",
              static_cast<long long>(j["creatures_caught"].get<int64_t>()),
              static_cast<long long>(j["creatures_dropped"].get<int64_t>()),
              static_cast<long long>(j["shrunk_created"].get<int64_t>()),
              static_cast<long long>(j["stacked"].get<int64_t>()),
              static_cast<long long>(j["placed_in_gardens"].get<int64_t>()),
              static_cast<long long>(j["sold"].get<int64_t>()));
  std::printf("  workers hired %lld, their deliveries %lld\n",
              static_cast<long long>(j["workers_hired"].get<int64_t>()),
              static_cast<long long>(j["worker_deliveries"].get<int64_t>()));
  std::printf("  longest stall %.1f s, peak memory %.1f MB\n", j["longest_stall_seconds"].get<double>(),
              j["peak_rss_mb"].get<double>());
  // Writes a moment as minutes and seconds, or "-" for the null that When gives. Rounding comes
  // before the split, so 59.6 becomes 1:00 and not 0:60; 125.4 gives 2:05. Minutes are not folded
  // into hours: 3725 gives 62:05.
  const auto clock = [](const nlohmann::ordered_json& t) {
    if (!t.is_number()) return std::string("-");
    const auto s = static_cast<long long>(std::llround(t.get<double>()));
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    return std::string(text);
  };
  for (const auto& l : j["levels"]) {
    // The strings clock returns are temporaries that live until this whole call ends, so their
    // c_str() pointers hold long enough.
    std::printf(
        "  level %d from %s to %s: %lld missions (%lld jumped), sold %lld, %lld collected, first sale %s, "
        "gate %s, longest stall %.1f s\n",
        l["level_index"].get<int>(), clock(l["entered"]).c_str(), clock(l["left"]).c_str(),
        static_cast<long long>(l["missions_completed"].get<int64_t>()),
        static_cast<long long>(l["missions_jumped"].get<int64_t>()),
        static_cast<long long>(l["sold"].get<int64_t>()),
        static_cast<long long>(l["money_collected"].get<int64_t>()), clock(l["first_sold"]).c_str(),
        clock(l["gate_open"]).c_str(), l["longest_stall_seconds"].get<double>());
  }
  const auto& errors = j["errors"];
  if (errors.empty()) {
    std::printf("  no errors\n");
  } else {
    std::printf("  %zu errors:\n", errors.size());
    for (const auto& e : errors) std::printf("    %s\n", e.get<std::string>().c_str());
  }
}

// The caller picks the stream, which lets the table go to stderr when stdout carries JSON.
void PrintBenchmark(const RunResult& r, FILE* out) {
  // Each row is sorted and measured by itself. The parts of one step add up to its frame time, and
  // so do the means apart from rounding, but the medians, p99 and maxima need not: the slowest bot
  // step and the slowest scene step can be different steps.
  const auto line = [&](const char* name, const std::vector<float>& ms) {
    const StepStats s = Stats(ms);
    std::fprintf(out, "  %-6s min %.4f  median %.4f  mean %.4f  p99 %.4f  max %.4f ms\n", name, s.min,
                 s.median, s.mean, s.p99, s.max);
  };
  std::fprintf(out, "keeper-sim: per fixed step (one frame each), %lld steps\n",
               static_cast<long long>(r.steps));
  line("frame", r.stepMs);
  // The three parts are recorded only in a benchmark run; without one these rows would show zeros.
  line("bot", r.botMs);
  line("scene", r.sceneMs);
  line("checks", r.checkMs);
}

}  // namespace sim
