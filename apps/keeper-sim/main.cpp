// keeper-sim: runs a scene (MainScene unless --scene) headless, one fixed step (0.02 s) per frame, as
// fast as the machine allows, played by the autoplayer with the player's inputs only. Prints a
// progress bar on a terminal and a summary at the end (--json: one JSON object on stdout).
//   keeper-sim --minutes 10 --seed 3 --json
//   keeper-sim --save my.db --minutes 60      continues (and leaves) a save of your own
//   keeper-sim --benchmark                    per-step timings, split into bot, scene and checks
//   keeper-sim --seeds 1-20 --minutes 40 --out runs    the seeds in parallel: runs/seed-S.json, their
//                                             timelines and runs/aggregate.json (--report-dir: and a report)
//   keeper-sim --set data/Animals.json:/Animals/0/AnimalData/Price=10   a data value changed for the run
//   keeper-sim --debug --save s.db --start level=1,mission=3,money=500   the developer tools in the scene,
//                                             and the run started from that point (written into s.db)
//   keeper-sim --minutes 1 --audio-out run.wav  the run's sound, mixed in game time, and its cue log
//                                             (run.wav.cues)
// Exit codes: 0 the run completed with no errors, 1 it completed with errors (a recording that could not
// be written among them) or the scene or sound bank has faults,
// 2 bad command line (also an assets folder or scene that does not exist), 3 the save cannot be used
// (busy, not this game's, a newer format, no permission: it is left as it is). With --seeds: 0 every
// seed's run exited 0, 1 any did not (or the report could not be made), 2 bad command line.

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <system_error>
#include <tuple>
#include <thread>
#include <vector>

#include "Batch.h"
#include "bot/Autoplayer.h"
#include "bot/RunObserver.h"
#include "core/GameManager.h"
#include "core/GameTypes.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "core/TwGameCurrency.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundSetup.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/AssetsFolder.h"
#include "engine/data/Diagnostics.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/services/AdsSdk.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/SqliteSaveStore.h"
#include "progression/ExperienceSystem.h"
#include "progression/TwMissionsManager.h"
#include "progression/Zone.h"
#include "services/DebugTools.h"
#include "shop/CharacterStack.h"
#include "shop/CustomersManager.h"
#include "shop/CustomersQueue.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkedAnimal.h"
#include "shop/ShrinkedArea.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kClean = 0;
constexpr int kFaults = 1;
constexpr int kUsage = 2;
constexpr int kSaveRefused = 3;
constexpr double kMaxMinutes = 24 * 60;
constexpr double kFixedStep = 0.02;

struct Options {
  double minutes = 1;
  uint64_t seed = 1;
  std::string save;
  bool bot = true;
  bool botAds = false;  // the bot takes the rides rewarded videos pay for
  bool json = false;
  bool quiet = false;
  bool benchmark = false;
  bool trace = false;
  std::string report;
  std::string assets;
  std::string scene = "MainScene";
  double pauseEvery = 0;  // game seconds between a pause and resume of the app; 0: never
  std::string minutesText = "1";     // as given, handed on to the runs of a batch
  std::string timeline;              // a CSV of the run sampled every kTimelineEvery game seconds
  std::vector<std::string> sets;     // --set FILE:/pointer=VALUE, as given
  std::vector<engine::AssetOverride> overrides;
  std::vector<uint64_t> seeds;       // --seeds: a batch of runs
  int jobs = 0;                      // runs at a time (0: one per core)
  std::string out;                   // the batch's folder
  std::string reportDir;             // the batch's folder, with the report written into it
  std::string compare;               // a baseline batch for the report
  bool debug = false;                // the developer tools in the scene
  std::optional<debugtools::DebugStart> start;  // --start, parsed
  std::string audioOut;              // the run's sound as a WAV file (and its cue log beside it)
  bool music = true;                 // with --audio-out: the background loop too
};

constexpr double kTimelineEvery = 5;    // game seconds between timeline rows
constexpr size_t kMaxBatchSeeds = 10000;

// A fresh folder for a run's save and analytics, removed at the end unless the run was given --save.
class RunFolder {
 public:
  explicit RunFolder(const std::string& save) {
    if (!save.empty()) {
      savePath_ = save;
      return;
    }
    std::string pattern = (fs::temp_directory_path() / "keeper-sim-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    temp_ = pattern;
    savePath_ = temp_ / "save.db";
  }
  ~RunFolder() {
    std::error_code ec;
    if (!temp_.empty()) fs::remove_all(temp_, ec);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  bool Ok() const { return !savePath_.empty(); }
  const fs::path& SavePath() const { return savePath_; }
  fs::path AnalyticsPath() const {
    const fs::path parent = savePath_.parent_path();
    return (parent.empty() ? fs::path(".") : parent) / "analytics.jsonl";
  }

 private:
  fs::path temp_;
  fs::path savePath_;
};

// With --json, stdout carries the summary alone: from here on whatever else writes to it (the game's
// and the engine's log lines, a library's) goes to stderr, and the summary to the stdout this started
// with. Without --json, or when the descriptors cannot be duplicated, everything stays where it was.
class SummaryOutput {
 public:
  explicit SummaryOutput(bool separate) {
    if (!separate) return;
    std::fflush(stdout);
    const int original = dup(STDOUT_FILENO);
    if (original < 0) return;
    if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0 || (out_ = fdopen(original, "w")) == nullptr) {
      dup2(original, STDOUT_FILENO);
      close(original);
    }
  }
  ~SummaryOutput() {
    if (out_) std::fclose(out_);
  }
  SummaryOutput(const SummaryOutput&) = delete;
  SummaryOutput& operator=(const SummaryOutput&) = delete;

  FILE* Out() const { return out_ ? out_ : stdout; }
  void Print(const nlohmann::ordered_json& j) const {
    std::fprintf(Out(), "%s\n", j.dump(2).c_str());
    std::fflush(Out());
  }

 private:
  FILE* out_ = nullptr;
};

struct StepStats {
  double min = 0, median = 0, p99 = 0, max = 0, mean = 0;
};

StepStats Stats(std::vector<float> ms) {
  StepStats s;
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
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// One line, redrawn in place: simulated time, share done, speed over real time.
class ProgressBar {
 public:
  explicit ProgressBar(bool enabled) : enabled_(enabled), last_(Clock::now()) {}
  void Update(double simulated, double total, double wall, bool force = false) {
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    if (!force && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    constexpr int kWidth = 30;
    const double share = total > 0 ? std::min(1.0, simulated / total) : 1.0;
    const int filled = static_cast<int>(share * kWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kWidth - filled), '.');
    const double ratio = wall > 0 ? simulated / wall : 0;
    std::printf("\r[%s] %3d%%  %.0f / %.0f s simulated  x%.0f ", bar.c_str(), static_cast<int>(share * 100),
                simulated, total, ratio);
    std::fflush(stdout);
  }
  void Clear() {
    if (!enabled_) return;
    std::printf("\r\033[K");
    std::fflush(stdout);
  }

 private:
  bool enabled_;
  Clock::time_point last_;
};

struct RunResult {
  double simulated = 0;
  double wall = 0;
  int64_t steps = 0;
  std::vector<float> stepMs;
  std::vector<float> botMs, sceneMs, checkMs;  // --benchmark only
};

struct TraceState {
  std::string task;
  int64_t taps = 0;
  double nextStatus = 0;
};

std::string Where(const engine::Vec3& p) {
  char text[48];
  std::snprintf(text, sizeof text, "(%.1f,%.1f)", p.x, p.z);
  return text;
}

// The --trace status line's second half: what the bot sees in more detail, and what it cannot see (the
// gardens' fill and queues, the zones, the XP, the stack's kinds, the customers).
std::string GameDetail(engine::Scene& scene, const bot::WorldView& v) {
  std::string d;
  const LevelManager* levels = LevelManager::Instance();
  if (const Level* level = levels ? levels->CurrentLevel() : nullptr) {
    for (const auto& g : level->ShrinkedAreas()) {
      if (!g || !g->Object().ActiveInHierarchy()) continue;
      const auto landed = static_cast<int32_t>(g->ShrinkedAnimals().size());
      const CustomersQueue* queue = g->CustomerQueue();
      d += " " + g->Object().Name() + " " + AnimalTypeName(g->AnimalType()) + " " + std::to_string(landed) + "+" +
           std::to_string(g->CurrentAmount() - landed) + "/" + std::to_string(g->Capacity()) + " queue " +
           std::to_string(queue ? queue->QueueCount() : 0) + ";";
    }
  }
  for (const Zone* zone : scene.FindComponents<Zone>()) {
    if (!zone->IsInitialized()) continue;
    d += " " + zone->Object().Name() + " m" + std::to_string(zone->MilestoneIndex()) + " " +
         std::to_string(zone->CurrentMilestoneSellCounter()) + "/" + std::to_string(zone->CurrentMilestoneSellTarget()) +
         (zone->IsUpgradeAvailable() ? " UP" : "") + ";";
  }
  if (const ExperienceSystem* xp = ExperienceSystem::Instance()) {
    d += " xp " + std::to_string(xp->CurrentXp()) + " level " + std::to_string(xp->CurrentLevel()) + ";";
  }
  d += " stations";
  for (const bot::Spot& p : v.upgradeStations) d += " " + Where(p.position);
  d += ";";
  if (!v.keeperCanMove) d += " keeper held;";
  d += " points " + std::to_string(v.interactionPoints.size()) + ";";
  for (const bot::Spot& p : v.interactionPoints) d += " " + Where(p.position);
  if (!v.dropPoints.empty()) d += " drop at " + Where(v.dropPoints.front().position);
  if (v.draggingPortalPart) d += " dragging a portal part";
  for (AnimalType kind : v.draggedTypes) d += std::string(" dragging ") + AnimalTypeName(kind);
  for (const bot::Spot& c : v.catchable) {
    if (c.portalPart) d += " part at " + Where(c.position);
  }
  if (v.exitPoint) d += " way out at " + Where(v.exitPoint->position);
  d += " keeper " + Where(v.keeper);
  const GameManager* gm = GameManager::Instance();
  if (const CharacterStack* stack = gm ? gm->CharacterStack() : nullptr) {
    d += " stack";
    for (int32_t i = 0; i < stack->Count(); ++i) {
      const ShrinkedAnimal* a = stack->AnimalAt(i);
      d += std::string(" ") + (a ? AnimalTypeName(a->AnimalType()) : "-");
    }
    d += ";";
  }
  if (const CustomersManager* customers = CustomersManager::Instance()) {
    d += " customers " + std::to_string(customers->Customers().size()) +
         (customers->IsSpawnBrainEnabled() ? " (spawning)" : " (not spawning)");
  }
  return d;
}

// One stderr line per change of the bot's task and per tap, with the game time.
void Trace(engine::Scene& scene, const bot::Autoplayer& player, TraceState& state) {
  const double t = scene.GetTime().Now();
  if (player.CurrentTask() != state.task) {
    state.task = player.CurrentTask();
    std::fprintf(stderr, "%9.2f  task %s\n", t, state.task.c_str());
  }
  if (player.Taps() != state.taps) {
    state.taps = player.Taps();
    std::string others;
    for (const bot::TapTarget& b : player.LastView().buttons) others += " " + b.name;
    std::fprintf(stderr, "%9.2f  tap  %s (tappable:%s)\n", t, player.LastTap().c_str(), others.c_str());
  }
  if (t >= state.nextStatus) {
    // What the bot sees, every ten seconds, then the game's side.
    state.nextStatus = t + 10;
    const bot::WorldView& v = player.LastView();
    int open = 0, full = 0;
    for (const bot::GardenSpot& g : v.gardens) (g.full ? full : open) += 1;
    std::fprintf(stderr,
                 "%9.2f  seen dragged %d%s, catchable %zu, pen %zu, stack %d%s, gardens %d open + %d full, "
                 "coins %zu, pads %zu, stations %zu, buttons %zu, money %d, waypoint %s, mission %d \"%s\"\n",
                 t, v.dragged, v.ropesFull ? " (ropes full)" : "", v.catchable.size(), v.penCreatures.size(),
                 v.stackCount, v.stackFull ? " (full)" : "", open, full, v.coins.size(),
                 v.purchasablePads.size(), v.upgradeStations.size(), v.buttons.size(), v.money,
                 v.waypoint ? "shown" : "none", v.missionIndex, v.missionText.c_str());
    std::fprintf(stderr, "%9.2f  game%s\n", t, GameDetail(scene, v).c_str());
  }
}

// --timeline: one CSV row every kTimelineEvery game seconds (and at the end) of what the economy holds,
// read through const queries only.
class Timeline {
 public:
  bool Open(const std::string& path) {
    if (path.empty()) return true;
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) return false;
    out_ << "t,level_index,money,money_earned,xp,player_level,mission_index,sold,stack,pen,gardens_amount,"
            "gardens_capacity,customers,stalled,bot_task\n";
    return static_cast<bool>(out_);
  }
  bool Enabled() const { return out_.is_open(); }
  void Sample(engine::Scene& scene, const bot::RunObserver& observer, const bot::Autoplayer* player) {
    if (!Enabled()) return;
    const double t = scene.GetTime().Now();
    const LevelManager* levels = LevelManager::Instance();
    const GameManager* gm = GameManager::Instance();
    const Tidewell::TwGameCurrency* money = gm ? gm->Money() : nullptr;
    if (!money) money = scene.FindComponent<Tidewell::TwGameCurrency>(true);
    const ExperienceSystem* xp = ExperienceSystem::Instance();
    const auto* missions = Tidewell::TwMissionsManager::Instance();
    const CharacterStack* stack = gm ? gm->CharacterStack() : nullptr;
    const ShrinkManager* machine = ShrinkManager::Instance();
    const CustomersManager* customers = CustomersManager::Instance();
    int64_t gardensAmount = 0, gardensCapacity = 0;
    if (const Level* level = levels ? levels->CurrentLevel() : nullptr) {
      for (const auto& g : level->ShrinkedAreas()) {
        if (!g || !g->Object().ActiveInHierarchy()) continue;
        gardensAmount += g->CurrentAmount();
        gardensCapacity += g->Capacity();
      }
    }
    const bot::RunCounters& c = observer.Counters();
    char row[512];
    std::snprintf(row, sizeof row, "%.2f,%d,%lld,%lld,%d,%d,%d,%lld,%d,%zu,%lld,%lld,%zu,%.2f,", t,
                  levels ? levels->CurrentLevelIndex() : 0,
                  static_cast<long long>(money ? money->CurrentAmount() : 0),
                  static_cast<long long>(c.moneyCollected), xp ? xp->CurrentXp() : 0, xp ? xp->CurrentLevel() : 0,
                  missions ? missions->CurrentMissionIndex() : -1, static_cast<long long>(c.sold),
                  stack ? stack->Count() : 0, machine ? machine->ShrinkedAnimals().size() : 0,
                  static_cast<long long>(gardensAmount), static_cast<long long>(gardensCapacity),
                  customers ? customers->Customers().size() : 0, observer.StalledSeconds());
    out_ << row << CsvField(player ? player->CurrentTask() : "") << "\n";
    lastT_ = t;
  }
  // The last row, unless the last sample was taken at this moment.
  void Finish(engine::Scene& scene, const bot::RunObserver& observer, const bot::Autoplayer* player) {
    if (Enabled() && scene.GetTime().Now() != lastT_) Sample(scene, observer, player);
  }
  bool Close() {
    if (!Enabled()) return true;
    out_.close();
    return static_cast<bool>(out_);
  }

 private:
  static std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char ch : text) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return quoted + "\"";
  }
  std::ofstream out_;
  double lastT_ = -1;
};

// Game-time seconds, or null for a moment never reached (negative).
nlohmann::ordered_json When(double t) {
  return t < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(t);
}

// One entry per level played in the run, oldest first.
nlohmann::ordered_json Levels(const bot::RunObserver& observer) {
  nlohmann::ordered_json levels = nlohmann::ordered_json::array();
  for (const bot::LevelRecord& l : observer.Levels()) {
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

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

nlohmann::ordered_json Summary(const Options& o, const RunResult& r, engine::Scene& scene,
                               const bot::RunObserver& observer,
                               const std::vector<std::string>& loadFaults = {}) {
  const bot::RunCounters& c = observer.Counters();
  const StepStats s = Stats(r.stepMs);
  const LevelManager* levels = LevelManager::Instance();
  const GameManager* gm = GameManager::Instance();
  const Tidewell::TwGameCurrency* money = gm ? gm->Money() : nullptr;
  if (!money) money = scene.FindComponent<Tidewell::TwGameCurrency>(true);
  const auto* missions = Tidewell::TwMissionsManager::Instance();
  const ExperienceSystem* xp = ExperienceSystem::Instance();

  nlohmann::ordered_json j;
  j["seed"] = o.seed;
  j["level_index"] = levels ? levels->CurrentLevelIndex() : 0;
  j["simulated_seconds"] = r.simulated;
  j["wall_seconds"] = r.wall;
  j["speed_ratio"] = r.wall > 0 ? r.simulated / r.wall : 0.0;
  j["fixed_steps"] = r.steps;
  j["step_ms"] = {{"min", s.min}, {"median", s.median}, {"p99", s.p99}, {"max", s.max}};
  j["missions_completed"] = c.missionsCompleted;
  j["missions_jumped"] = c.missionsJumped;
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
  j["peak_rss_mb"] = PeakRssMb();
  j["levels"] = Levels(observer);
  std::vector<std::string> errors = loadFaults;
  errors.insert(errors.end(), observer.Errors().begin(), observer.Errors().end());
  j["errors"] = errors;
  return j;
}

// What --report adds to the summary: the session's moments, the levels left, the missions passed over,
// the coins ledger and where the longest stall began.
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
    left.push_back({{"level_index", l.levelIndex},
                    {"mission_index", l.missionIndex},
                    {"mission_count", l.missionCount},
                    {"left_at_seconds", l.endedAt}});
  }
  j["levels_left"] = left;
  nlohmann::ordered_json jumped = nlohmann::ordered_json::array();
  for (const auto& [level, mission] : observer.JumpedMissions()) jumped.push_back({level, mission});
  j["jumped"] = jumped;  // [level counter, mission index] of each mission passed over
  j["coins_requested"] = c.coinsRequested;
  j["coins_spawned"] = c.coinsSpawned;
  j["longest_stall_from"] = observer.LongestStallFrom();
  return j;
}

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
  const auto clock = [](const nlohmann::ordered_json& t) {
    if (!t.is_number()) return std::string("-");
    const auto s = static_cast<long long>(std::llround(t.get<double>()));
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    return std::string(text);
  };
  for (const auto& l : j["levels"]) {
    std::printf("  level %d from %s to %s: %lld missions (%lld jumped), sold %lld, %lld collected, first sale %s, "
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

void PrintBenchmark(const RunResult& r, FILE* out) {
  const auto line = [&](const char* name, const std::vector<float>& ms) {
    const StepStats s = Stats(ms);
    std::fprintf(out, "  %-6s min %.4f  median %.4f  mean %.4f  p99 %.4f  max %.4f ms\n", name, s.min,
                 s.median, s.mean, s.p99, s.max);
  };
  std::fprintf(out, "keeper-sim: per fixed step (one frame each), %lld steps\n",
               static_cast<long long>(r.steps));
  line("frame", r.stepMs);
  line("bot", r.botMs);
  line("scene", r.sceneMs);
  line("checks", r.checkMs);
}

// The command line into `o`: -1 when the run may start, else the exit code (help, or a bad command line).
// Reads nothing but the arguments.
// --minutes: a finite number from 0 to kMaxMinutes, written in full ("lots", "nan", "5x" are not).
bool ParseMinutes(const std::string& text, double& out) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0 || value > kMaxMinutes) return false;
  out = value;
  return true;
}

// --seed: a whole number from 0 to 2^64-1 in decimal, or in hexadecimal after "0x".
bool ParseSeed(const std::string& text, uint64_t& out) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* begin = text.data() + (hex ? 2 : 0);
  const char* end = text.data() + text.size();
  uint64_t value = 0;
  const auto [ptr, ec] = std::from_chars(begin, end, value, hex ? 16 : 10);
  if (begin == end || ec != std::errc() || ptr != end) return false;
  out = value;
  return true;
}

// --seeds: "1-20", "3,7,10-12": seeds as ParseSeed reads them, in the order given, each once.
bool ParseSeedList(const std::string& text, std::vector<uint64_t>& out, std::string& error) {
  out.clear();
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string part = text.substr(start, comma - start);
    const size_t dash = part.find('-', 1);
    uint64_t first = 0, last = 0;
    if (!ParseSeed(part.substr(0, dash), first) ||
        (dash != std::string::npos && !ParseSeed(part.substr(dash + 1), last))) {
      error = "expected seeds as 1-20 or 3,7,10-12, got '" + text + "'";
      return false;
    }
    if (dash == std::string::npos) last = first;
    if (last < first) {
      error = "the range '" + part + "' goes down";
      return false;
    }
    if (last - first >= kMaxBatchSeeds) {
      error = "more than " + std::to_string(kMaxBatchSeeds) + " seeds in '" + text + "'";
      return false;
    }
    for (uint64_t seed = first;; ++seed) {
      if (std::find(out.begin(), out.end(), seed) == out.end()) out.push_back(seed);
      if (out.size() > kMaxBatchSeeds) {
        error = "more than " + std::to_string(kMaxBatchSeeds) + " seeds in '" + text + "'";
        return false;
      }
      if (seed == last) break;
    }
    start = comma + 1;
  }
  return true;
}

// The file options given: "" when sound, else the message naming the option.
std::string CheckFileOptions(const Options& o, bool saveGiven, bool reportGiven, bool timelineGiven,
                             bool audioGiven) {
  for (const auto& [option, path, given] :
       {std::tuple{"--save", &o.save, saveGiven}, std::tuple{"--report", &o.report, reportGiven},
        std::tuple{"--timeline", &o.timeline, timelineGiven},
        std::tuple{"--audio-out", &o.audioOut, audioGiven}}) {
    if (!given) continue;
    if (path->empty()) return std::string(option) + ": expected a file name, got an empty one";
    std::error_code ec;
    if (fs::is_directory(*path, ec)) return std::string(option) + ": " + *path + " is a folder, not a file";
  }
  if (o.scene.empty()) return "--scene: expected a scene name, got an empty one";
  return {};
}

int ParseCommandLine(int argc, char** argv, Options& o) {
  CLI::App cli{"keeper-sim: the game headless, played by the autoplayer"};
  // Numbers are read here, not by the parser: it lets a negative seed wrap and names no range.
  std::string minutes = "1";
  std::string seed = "1";
  std::string seeds;
  cli.add_option("--minutes", minutes, "minutes of game time to simulate (0 to 1440)")->capture_default_str();
  cli.add_option("--seed", seed, "seed of the scene's random source (0 to 2^64-1)")->capture_default_str();
  CLI::Option* save = cli.add_option(
      "--save", o.save, "the save file to continue and keep (default: a fresh one, removed after)");
  cli.add_flag("--bot,!--no-bot", o.bot, "let the autoplayer play (default on)");
  cli.add_flag("--bot-ads", o.botAds,
               "the bot also takes what rewarded videos pay for (headless, videos pay at once)");
  cli.add_flag("--json", o.json, "print the summary (with --seeds: the aggregate) as one JSON object on stdout");
  cli.add_flag("--quiet", o.quiet, "no progress bar and no text summary");
  cli.add_flag("--benchmark", o.benchmark,
               "report per-step timings: frame, bot, scene, checks (on stderr with --json)");
  CLI::Option* report = cli.add_option("--report", o.report,
                 "write the summary with the run's details (pacing, levels left, jumped missions, coins) "
                 "to this JSON file");
  cli.add_flag("--trace", o.trace, "print the bot's changes of task and its taps on stderr");
  cli.add_option("--assets", o.assets, "the assets folder (default: $KEEPER_ASSETS, else the source tree's)");
  cli.add_option("--scene", o.scene, "the scene to run: assets/scenes/NAME.json")->capture_default_str();
  cli.add_option("--pause-every", o.pauseEvery,
                 "pause and resume the game every SECONDS of game time, as a player who leaves the app "
                 "and comes back (0: never)")
      ->check(CLI::Range(0.0, kMaxMinutes * 60));
  CLI::Option* timeline = cli.add_option(
      "--timeline", o.timeline,
      "write a CSV of the run (money, earnings, XP, sales, stack, pen, gardens, customers, the bot's task) "
      "sampled every 5 game seconds to this file");
  CLI::Option* audio = cli.add_option("--audio-out", o.audioOut,
                 "write the run's sound (mixed in game time) to this WAV file, and its cue log to FILE.cues");
  cli.add_flag("--music,!--no-music", o.music, "with --audio-out: mix the background loop in (default on)");
  cli.add_option("--set", o.sets,
                 "FILE:/json/pointer=VALUE: the value at the pointer of assets/FILE replaced by VALUE (JSON) "
                 "for the run, the file left as it is (repeatable)");
  cli.add_flag("--debug", o.debug, "add the developer tools to the scene");
  std::string startText;
  CLI::Option* start = cli.add_option(
      "--start", startText,
      "with --debug and --save: write level=L,mission=M[,money=N][,xp=X] into the save before the run "
      "(L: the 0-based level counter)");
  CLI::Option* seedsOption = cli.add_option(
      "--seeds", seeds, "run these seeds (1-20, 3,7,10-12) in parallel processes, each summary into --out");
  CLI::Option* jobs = cli.add_option("--jobs", o.jobs, "with --seeds: runs at a time (default: one per core)")
                          ->check(CLI::Range(1, 1024));
  CLI::Option* out = cli.add_option(
      "--out", o.out, "with --seeds: the folder for seed-S.json, seed-S.timeline.csv and aggregate.json");
  CLI::Option* reportDir = cli.add_option(
      "--report-dir", o.reportDir, "with --seeds: --out this folder, and the HTML report of the batch in it");
  CLI::Option* compare = cli.add_option(
      "--compare", o.compare, "with --report-dir: a baseline batch's folder, its curves beside the new ones");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e) == 0 ? kClean : kUsage;
  } catch (const std::exception& e) {
    // The parser's own conversions can throw past its error type (a flag given a number too large).
    std::fprintf(stderr, "keeper-sim: bad command line: %s\nRun with --help for more information.\n", e.what());
    return kUsage;
  }
  o.minutesText = minutes;
  if (!ParseMinutes(minutes, o.minutes)) {
    std::fprintf(stderr, "keeper-sim: --minutes: expected minutes from 0 to %.0f, got '%s'\n", kMaxMinutes,
                 minutes.c_str());
    return kUsage;
  }
  if (!ParseSeed(seed, o.seed)) {
    std::fprintf(stderr, "keeper-sim: --seed: expected a whole number from 0 to %llu, got '%s'\n",
                 static_cast<unsigned long long>(UINT64_MAX), seed.c_str());
    return kUsage;
  }
  if (const std::string bad = CheckFileOptions(o, save->count() > 0, report->count() > 0, timeline->count() > 0,
                                                audio->count() > 0);
      !bad.empty()) {
    std::fprintf(stderr, "keeper-sim: %s\n", bad.c_str());
    return kUsage;
  }
  if (start->count() > 0) {
    const char* bad = !o.debug          ? "--start: needs --debug (the start is one of the developer tools)"
                      : save->count() == 0 ? "--start: needs --save PATH (the start is written into that save)"
                                           : nullptr;
    debugtools::DebugStart parsed;
    std::string error;
    if (!bad && !debugtools::ParseDebugStart(startText, parsed, error)) {
      std::fprintf(stderr, "keeper-sim: --start: %s\n", error.c_str());
      return kUsage;
    }
    if (bad) {
      std::fprintf(stderr, "keeper-sim: %s\n", bad);
      return kUsage;
    }
    o.start = parsed;
  }
  for (const std::string& text : o.sets) {
    engine::AssetOverride override;
    std::string error;
    if (!engine::ParseAssetOverride(text, override, error)) {
      std::fprintf(stderr, "keeper-sim: --set: %s\n", error.c_str());
      return kUsage;
    }
    o.overrides.push_back(std::move(override));
  }
  const auto usage = [](const std::string& message) {
    std::fprintf(stderr, "keeper-sim: %s\n", message.c_str());
    return kUsage;
  };
  if (seedsOption->count() == 0) {
    for (const auto& [name, option] : {std::pair{"--jobs", jobs}, std::pair{"--out", out},
                                       std::pair{"--report-dir", reportDir}, std::pair{"--compare", compare}}) {
      if (option->count() > 0) return usage(std::string(name) + ": only with --seeds");
    }
    return -1;
  }
  std::string error;
  if (!ParseSeedList(seeds, o.seeds, error)) return usage("--seeds: " + error);
  for (const auto& [name, option] :
       {std::pair{"--seed", cli.get_option("--seed")}, std::pair{"--save", save}, std::pair{"--report", report},
        std::pair{"--timeline", timeline}, std::pair{"--trace", cli.get_option("--trace")},
        std::pair{"--benchmark", cli.get_option("--benchmark")}, std::pair{"--start", start},
        std::pair{"--audio-out", cli.get_option("--audio-out")}}) {
    if (option->count() > 0) return usage(std::string(name) + ": not with --seeds (each seed's run has its own)");
  }
  if (o.out.empty() && o.reportDir.empty()) return usage("--seeds: expected --out DIR or --report-dir DIR");
  if (!o.out.empty() && !o.reportDir.empty() && fs::path(o.out) != fs::path(o.reportDir)) {
    return usage("--out and --report-dir: name one folder (the report goes beside the summaries)");
  }
  if (o.out.empty()) o.out = o.reportDir;
  if (compare->count() > 0 && o.reportDir.empty()) return usage("--compare: only with --report-dir");
  if (compare->count() > 0 && o.compare.empty()) return usage("--compare: expected a folder, got an empty name");
  return -1;
}

// --report-dir: the batch's HTML report, by the report tool of the source tree the assets folder is in.
int WriteReport(const Options& o, const fs::path& assetsFolder) {
  constexpr const char* kPython = "/usr/bin/python3";  // Debian's, whatever comes first on PATH
  std::error_code ec;
  fs::path assets = fs::weakly_canonical(assetsFolder, ec);
  if (ec) assets = fs::absolute(assetsFolder).lexically_normal();
  if (assets.filename().empty()) assets = assets.parent_path();
  const fs::path tool = assets.parent_path() / "tools" / "balance_report.py";
  const std::string kept = "; the summaries are in " + o.out;
  if (!fs::is_regular_file(tool, ec)) {
    std::fprintf(stderr, "keeper-sim: --report-dir: there is no report tool at %s (it is in the source tree, beside "
                 "assets/)%s\n", tool.string().c_str(), kept.c_str());
    return kFaults;
  }
  if (access(kPython, X_OK) != 0) {
    std::fprintf(stderr, "keeper-sim: --report-dir: %s is missing: install python3 and python3-matplotlib "
                 "(./dev setup)%s\n", kPython, kept.c_str());
    return kFaults;
  }
  std::vector<std::string> args = {tool.string(), o.out};
  if (!o.compare.empty()) args.insert(args.end(), {"--compare", o.compare});
  std::string error;
  const int code = keepersim::RunTool(kPython, args, error);
  if (code == 0) return kClean;
  if (code == 3) {
    std::fprintf(stderr, "keeper-sim: --report-dir: matplotlib is missing for %s: install python3-matplotlib "
                 "(./dev setup)%s\n", kPython, kept.c_str());
  } else if (code < 0) {
    std::fprintf(stderr, "keeper-sim: --report-dir: %s%s\n", error.c_str(), kept.c_str());
  } else {
    std::fprintf(stderr, "keeper-sim: --report-dir: the report tool exited with %d%s\n", code, kept.c_str());
  }
  return kFaults;
}

int CoreCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  return std::max(1u, std::thread::hardware_concurrency());
}

// --seeds: each seed run by a child process of this binary, then the aggregate and the report.
int RunSeeds(const Options& o, const fs::path& assetsFolder, const char* argv0) {
  {
    engine::AssetDatabase check(assetsFolder);
    std::string error;
    if (!check.SetOverrides(o.overrides, error)) {
      std::fprintf(stderr, "keeper-sim: --set %s\n", error.c_str());
      return kUsage;
    }
  }
  std::error_code ec;
  if (!o.compare.empty() && !fs::is_directory(o.compare, ec)) {
    std::fprintf(stderr, "keeper-sim: --compare: there is no folder %s\n", o.compare.c_str());
    return kUsage;
  }
  if (fs::exists(o.out, ec) && !fs::is_directory(o.out, ec)) {
    std::fprintf(stderr, "keeper-sim: --out: %s is not a folder\n", o.out.c_str());
    return kUsage;
  }
  fs::create_directories(o.out, ec);
  if (ec || !fs::is_directory(o.out)) {
    std::fprintf(stderr, "keeper-sim: --out: cannot make the folder %s: %s\n", o.out.c_str(), ec.message().c_str());
    return kUsage;
  }
  keepersim::BatchPlan plan;
  plan.self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) plan.self = argv0;
  plan.seeds = o.seeds;
  plan.jobs = o.jobs > 0 ? o.jobs : CoreCount();
  plan.out = o.out;
  plan.minutes = o.minutes;
  plan.overrides = o.sets;
  plan.progress = !o.quiet && isatty(STDERR_FILENO) == 1;
  plan.childArgs = [&](uint64_t seed, const fs::path& timeline) {
    std::vector<std::string> args = {"--seed", std::to_string(seed), "--json", "--quiet", "--timeline",
                                     timeline.string(), "--minutes", o.minutesText, "--assets",
                                     assetsFolder.string(), "--scene", o.scene};
    if (!o.bot) args.emplace_back("--no-bot");
    if (o.debug) args.emplace_back("--debug");
    if (o.botAds) args.emplace_back("--bot-ads");
    if (o.pauseEvery > 0) {
      char text[40];
      std::snprintf(text, sizeof text, "%.17g", o.pauseEvery);
      args.insert(args.end(), {"--pause-every", text});
    }
    for (const std::string& set : o.sets) args.insert(args.end(), {"--set", set});
    // The run's details (the pacing moments above all) go beside the summary; the batch folds them in.
    args.insert(args.end(), {"--report", keepersim::ReportFileFor(timeline).string()});
    return args;
  };
  nlohmann::ordered_json aggregate;
  int code = keepersim::RunBatch(plan, aggregate);
  if (o.json) std::printf("%s\n", aggregate.dump(2).c_str());
  std::fflush(stdout);
  if (!o.reportDir.empty()) code = std::max(code, WriteReport(o, assetsFolder));
  return code;
}

int Run(int argc, char** argv) {
  // "./dev sim -- --minutes 5" hands the separator on; it means nothing here.
  std::vector<char*> args(argv, argv + argc);
  if (args.size() > 1 && std::string(args[1]) == "--") args.erase(args.begin() + 1);

  Options o;
  if (const int code = ParseCommandLine(static_cast<int>(args.size()), args.data(), o); code >= 0) return code;
  std::string error;
  const fs::path assetsFolder =
      engine::FindAssetsFolder(o.assets, fs::path(KEEPER_SOURCE_DIR) / "assets", error);
  if (assetsFolder.empty()) {
    std::fprintf(stderr, "keeper-sim: %s\n", error.c_str());
    return kUsage;
  }
  {
    std::error_code ec;
    if (!fs::is_regular_file(assetsFolder / "scenes" / (o.scene + ".json"), ec)) {
      std::fprintf(stderr, "keeper-sim: --scene: there is no scene %s in %s\n", o.scene.c_str(),
                   (assetsFolder / "scenes").string().c_str());
      return kUsage;
    }
  }
  if (!o.seeds.empty()) return RunSeeds(o, assetsFolder, args[0]);
  for (const auto& [option, path] :
       {std::pair{"--save", &o.save}, std::pair{"--report", &o.report}, std::pair{"--timeline", &o.timeline},
        std::pair{"--audio-out", &o.audioOut}}) {
    const fs::path parent = fs::path(*path).parent_path();
    std::error_code ec;
    if (!path->empty() && !parent.empty() && !fs::is_directory(parent, ec)) {
      std::fprintf(stderr, "keeper-sim: %s: the folder %s does not exist\n", option, parent.string().c_str());
      return kUsage;
    }
  }
  // Decided before stdout is handed to the log lines.
  const bool progressBar = !o.quiet && isatty(STDOUT_FILENO) == 1;
  const SummaryOutput summaryOut(o.json);
  RunFolder folder(o.save);
  if (!folder.Ok()) {
    std::fprintf(stderr, "keeper-sim: could not make a temporary folder for the run's save\n");
    return kFaults;
  }

  // Everything the scene's components may use while it unloads is declared before it.
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  RegisterGameTypes(registry);
  engine::AssetDatabase assets(assetsFolder, registry);
  if (!assets.SetOverrides(o.overrides, error)) {
    std::fprintf(stderr, "keeper-sim: --set %s\n", error.c_str());
    return kUsage;
  }
  Timeline timeline;
  if (!timeline.Open(o.timeline)) {
    std::fprintf(stderr, "keeper-sim: --timeline: cannot write %s\n", o.timeline.c_str());
    return kUsage;
  }
  engine::SqliteSaveStore saveStore(folder.SavePath());
  // Before anything reads it: a save the store refuses must not be played as an empty one.
  if (!saveStore.Prepare()) {
    std::fprintf(stderr, "keeper-sim: %s Nothing was started.\n", saveStore.RefusalReason().c_str());
    return kSaveRefused;
  }
  const engine::Scene* clockOf = nullptr;
  engine::JsonLinesAnalytics analyticsFile(folder.AnalyticsPath(),
                                           [&clockOf] { return clockOf ? clockOf->GetTime().Now() : 0.0; });
  engine::RecordingAnalytics recorder;
  engine::TeeAnalytics analytics(analyticsFile, recorder);
  engine::ScriptedAds ads(engine::ScriptedAdsMode::RewardAtOnce);  // headless: every ad plays out at once
  engine::Input input;
  engine::Application application;

  // Sound only for --audio-out: a plain run needs none and stays as fast as it was.
  std::unique_ptr<engine::Mixer> mixer;
  if (!o.audioOut.empty()) {
    mixer = std::make_unique<engine::Mixer>();
    engine::Diagnostics soundFaults;
    if (!engine::LoadSoundBank(assets, *mixer, soundFaults)) {
      std::fprintf(stderr, "%skeeper-sim: the sound bank has faults; nothing was run\n",
                   soundFaults.Format().c_str());
      return kFaults;
    }
    mixer->SetRecording(true);
    if (!o.music) mixer->SetOverride(1, 0);
  }

  engine::Services services;
  services.audio = mixer.get();
  services.assets = &assets;
  services.saveStore = &saveStore;
  services.analytics = &analytics;
  services.ads = &ads;
  services.input = &input;
  services.application = &application;
  engine::InstallSceneLoader(services, assets);

  engine::Scene scene(services, o.seed);
  clockOf = &scene;
  bot::RunObserver observer(scene, recorder);
  RunResult result;
  engine::Diagnostics faults;
  const bool loaded = engine::LoadSceneByName(scene, assets, o.scene, faults);
  if (!loaded || !faults.Ok()) {
    std::fprintf(stderr, "%s", faults.Format().c_str());
    std::fprintf(stderr, "keeper-sim: the scene '%s' has faults (%zu); nothing was run\n", o.scene.c_str(),
                 faults.Count());
    if (o.json) {
      // Tools read the summary whatever happened: the faults are its errors.
      std::vector<std::string> lines;
      std::string all = faults.Format();
      for (size_t start = 0; start < all.size();) {
        const size_t end = std::min(all.find('\n', start), all.size());
        if (end > start) lines.push_back(all.substr(start, end - start));
        start = end + 1;
      }
      if (lines.empty()) lines.push_back("the scene '" + o.scene + "' could not be loaded");
      summaryOut.Print(Summary(o, result, scene, observer, lines));
    }
    return kFaults;
  }

  // --debug: the tools in this scene and in every one a level end loads; --start once, before the first
  // step, so that the game loads it as the saved progress.
  if (o.debug) {
    DebugManager* debug = debugtools::EnableDebugTools(scene, assets, error);
    if (!debug) {
      std::fprintf(stderr, "keeper-sim: --debug: %s\n", error.c_str());
      scene.Unload();
      return kFaults;
    }
    if (o.start && !debugtools::ApplyDebugStart(*debug, *o.start, error)) {
      std::fprintf(stderr, "keeper-sim: --start: %s; nothing was run\n", error.c_str());
      scene.Unload();
      return kUsage;
    }
  }
  // The level's navigation mesh is baked here, at load, rather than inside the first timed step.
  if (auto* nav = scene.FindSystem<engine::NavMeshSystem>()) nav->BuildIfDue();

  std::unique_ptr<bot::Autoplayer> player;
  if (o.bot) player = std::make_unique<bot::Autoplayer>(scene, bot::BotOptions{.watchAds = o.botAds});
  const int64_t steps = static_cast<int64_t>(std::llround(o.minutes * 60.0 / kFixedStep));
  result.stepMs.reserve(static_cast<size_t>(steps));
  if (o.benchmark) {
    result.botMs.reserve(static_cast<size_t>(steps));
    result.sceneMs.reserve(static_cast<size_t>(steps));
    result.checkMs.reserve(static_cast<size_t>(steps));
  }
  const int64_t pauseSteps = o.pauseEvery > 0 ? std::max<int64_t>(1, std::llround(o.pauseEvery / kFixedStep)) : 0;
  TraceState trace;
  ProgressBar bar(progressBar);
  const double simulatedTotal = static_cast<double>(steps) * kFixedStep;
  const int64_t timelineSteps = std::llround(kTimelineEvery / kFixedStep);
  timeline.Sample(scene, observer, player.get());
  const Clock::time_point runStart = Clock::now();
  for (int64_t i = 0; i < steps; ++i) {
    const Clock::time_point t0 = Clock::now();
    input.BeginFrame();
    if (player) {
      player->Frame();
      if (o.trace) Trace(scene, *player, trace);
    }
    const Clock::time_point t1 = Clock::now();
    scene.AdvanceFixedSteps(1);
    const Clock::time_point t2 = Clock::now();
    observer.AfterFrame();
    const Clock::time_point t3 = Clock::now();
    result.stepMs.push_back(static_cast<float>(Ms(t3 - t0)));
    if (o.benchmark) {
      result.botMs.push_back(static_cast<float>(Ms(t1 - t0)));
      result.sceneMs.push_back(static_cast<float>(Ms(t2 - t1)));
      result.checkMs.push_back(static_cast<float>(Ms(t3 - t2)));
    }
    ++result.steps;
    if (result.steps % timelineSteps == 0) timeline.Sample(scene, observer, player.get());
    if (pauseSteps > 0 && result.steps % pauseSteps == 0) {
      scene.NotifyApplicationPause(true);
      scene.NotifyApplicationPause(false);
    }
    if ((i & 63) == 0) {
      bar.Update(static_cast<double>(result.steps) * kFixedStep, simulatedTotal,
                 std::chrono::duration<double>(Clock::now() - runStart).count());
    }
  }
  result.wall = std::chrono::duration<double>(Clock::now() - runStart).count();
  result.simulated = static_cast<double>(result.steps) * kFixedStep;
  bar.Update(result.simulated, simulatedTotal, result.wall, true);
  bar.Clear();
  timeline.Finish(scene, observer, player.get());
  bool timelineWritten = timeline.Close();
  if (!timelineWritten) std::fprintf(stderr, "keeper-sim: --timeline: cannot write %s\n", o.timeline.c_str());

  // The player leaves: the game saves as it does on quitting (its failures are errors of the run).
  scene.NotifyApplicationQuit();
  observer.Finish();

  const nlohmann::ordered_json summary = Summary(o, result, scene, observer);
  bool reportWritten = true;
  if (!o.report.empty()) {
    nlohmann::ordered_json report = summary;
    report["details"] = Details(observer);
    std::ofstream out(o.report);
    out << report.dump(2) << "\n";
    out.close();
    if (!out) {
      std::fprintf(stderr, "keeper-sim: --report: cannot write %s\n", o.report.c_str());
      reportWritten = false;
    }
  }
  if (o.json) {
    summaryOut.Print(summary);
  } else if (!o.quiet) {
    PrintText(summary);
  }
  if (o.benchmark) PrintBenchmark(result, o.json ? stderr : stdout);
  std::fflush(stdout);
  bool audioWritten = true;
  if (mixer) {
    std::string audioError;
    audioWritten = engine::WriteRecording(*mixer, o.audioOut, audioError);
    if (!audioError.empty()) std::fprintf(stderr, "keeper-sim: --audio-out: %s\n", audioError.c_str());
  }
  const bool clean = observer.Errors().empty() && reportWritten && timelineWritten && audioWritten;
  scene.Unload();  // while the observer, the stores and the assets still exist
  return clean ? kClean : kFaults;
}

}  // namespace

// The command line alone, for the parser's fuzz and replay tests: the exit code it leads to, or -1 when
// the run would start.
int KeeperSimParseCommandLine(int argc, char** argv) {
  Options o;
  return ParseCommandLine(argc, argv, o);
}

#ifndef KEEPER_SIM_NO_MAIN
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "keeper-sim: stopped by an unexpected error: %s\n", e.what());
    return kFaults;
  }
}
#endif
