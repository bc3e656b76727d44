// keeper-sim: runs a scene (MainScene unless --scene) headless, one fixed step (0.02 s) per frame, as
// fast as the machine allows, played by the autoplayer with the player's inputs only. Prints a
// progress bar on a terminal and a summary at the end (--json: one JSON object on stdout).
//   keeper-sim --minutes 10 --seed 3 --json
//   keeper-sim --save my.db --minutes 60      continues (and leaves) a save of your own
//   keeper-sim --benchmark                    per-step timings, split into bot, scene and checks
// Exit codes: 0 the run completed with no errors, 1 it completed with errors or the scene has faults,
// 2 bad command line (also an assets folder or scene that does not exist), 3 the save cannot be used
// (busy, not this game's, a newer format, no permission: it is left as it is).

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
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "bot/Autoplayer.h"
#include "bot/RunObserver.h"
#include "core/GameManager.h"
#include "core/GameTypes.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "core/TwGameCurrency.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/AssetsFolder.h"
#include "engine/data/Diagnostics.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/services/AdsSdk.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/SqliteSaveStore.h"
#include "progression/ExperienceSystem.h"
#include "progression/TwMissionsManager.h"
#include "progression/Zone.h"
#include "shop/CharacterStack.h"
#include "shop/CustomersManager.h"
#include "shop/CustomersQueue.h"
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
  bool json = false;
  bool quiet = false;
  bool benchmark = false;
  bool trace = false;
  std::string report;
  std::string assets;
  std::string scene = "MainScene";
  double pauseEvery = 0;  // game seconds between a pause and resume of the app; 0: never
};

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
  j["sold"] = c.sold;
  j["money_collected"] = c.moneyCollected;
  j["money"] = money ? money->CurrentAmount() : 0;
  j["player_level"] = xp ? xp->CurrentLevel() : 0;
  j["customers_spawned"] = c.customersSpawned;
  j["max_customers_in_shop"] = c.maxCustomersInShop;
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

// The file options given: "" when sound, else the message naming the option.
std::string CheckFileOptions(const Options& o, bool saveGiven, bool reportGiven) {
  for (const auto& [option, path, given] :
       {std::tuple{"--save", &o.save, saveGiven}, std::tuple{"--report", &o.report, reportGiven}}) {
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
  cli.add_option("--minutes", minutes, "minutes of game time to simulate (0 to 1440)")->capture_default_str();
  cli.add_option("--seed", seed, "seed of the scene's random source (0 to 2^64-1)")->capture_default_str();
  CLI::Option* save = cli.add_option(
      "--save", o.save, "the save file to continue and keep (default: a fresh one, removed after)");
  cli.add_flag("--bot,!--no-bot", o.bot, "let the autoplayer play (default on)");
  cli.add_flag("--json", o.json, "print the summary as one JSON object on stdout");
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
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e) == 0 ? kClean : kUsage;
  } catch (const std::exception& e) {
    // The parser's own conversions can throw past its error type (a flag given a number too large).
    std::fprintf(stderr, "keeper-sim: bad command line: %s\nRun with --help for more information.\n", e.what());
    return kUsage;
  }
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
  if (const std::string bad = CheckFileOptions(o, save->count() > 0, report->count() > 0); !bad.empty()) {
    std::fprintf(stderr, "keeper-sim: %s\n", bad.c_str());
    return kUsage;
  }
  return -1;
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
  for (const auto& [option, path] : {std::pair{"--save", &o.save}, std::pair{"--report", &o.report}}) {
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

  engine::Services services;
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

  std::unique_ptr<bot::Autoplayer> player;
  if (o.bot) player = std::make_unique<bot::Autoplayer>(scene);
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
  const bool clean = observer.Errors().empty() && reportWritten;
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
