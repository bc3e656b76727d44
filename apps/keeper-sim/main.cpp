// keeper-sim: runs a scene (MainScene unless --scene) headless, one fixed step (0.02 s) per frame, as
// fast as the machine allows, played by the autoplayer with the player's inputs only. Prints a
// progress bar on a terminal and a summary at the end (--json: one JSON object on stdout).
// The run itself (the services wired, the step loop, the summary) is the sim library (src/sim/); this
// file reads the command line into its options and runs batches of seeds.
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
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "Batch.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/AssetsFolder.h"
#include "services/DebugTools.h"
#include "sim/RunOptions.h"

namespace fs = std::filesystem;

namespace {

using sim::kClean;
using sim::kFaults;
using sim::kUsage;
constexpr double kMaxMinutes = 24 * 60;
constexpr size_t kMaxBatchSeeds = 10000;

// The command line: one run (the assets folder found later), or a batch of seeds.
struct Options : sim::RunOptions {
  std::string assets;             // --assets as given
  std::string minutesText = "1";  // as given, handed on to the runs of a batch
  std::vector<std::string> sets;  // --set FILE:/pointer=VALUE, as given
  std::vector<uint64_t> seeds;    // --seeds: a batch of runs
  int jobs = 0;                   // runs at a time (0: one per core)
  std::string out;                // the batch's folder
  std::string reportDir;          // the batch's folder, with the report written into it
  std::string compare;            // a baseline batch for the report
};

// --minutes: a finite number from 0 to kMaxMinutes, written in full ("lots", "nan", "5x" are not).
bool ParseMinutes(const std::string& text, double& out) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0 || value > kMaxMinutes)
    return false;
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

// The command line into `o`: -1 when the run may start, else the exit code (help, or a bad command line).
// Reads nothing but the arguments.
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
  cli.add_flag("--json", o.json,
               "print the summary (with --seeds: the aggregate) as one JSON object on stdout");
  cli.add_flag("--quiet", o.quiet, "no progress bar and no text summary");
  cli.add_flag("--benchmark", o.benchmark,
               "report per-step timings: frame, bot, scene, checks (on stderr with --json)");
  CLI::Option* report =
      cli.add_option("--report", o.report,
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
  CLI::Option* audio = cli.add_option(
      "--audio-out", o.audioOut,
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
    std::fprintf(stderr, "keeper-sim: bad command line: %s\nRun with --help for more information.\n",
                 e.what());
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
  if (const std::string bad = CheckFileOptions(o, save->count() > 0, report->count() > 0,
                                               timeline->count() > 0, audio->count() > 0);
      !bad.empty()) {
    std::fprintf(stderr, "keeper-sim: %s\n", bad.c_str());
    return kUsage;
  }
  if (start->count() > 0) {
    const char* bad = !o.debug ? "--start: needs --debug (the start is one of the developer tools)"
                      : save->count() == 0
                          ? "--start: needs --save PATH (the start is written into that save)"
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
    for (const auto& [name, option] :
         {std::pair{"--jobs", jobs}, std::pair{"--out", out}, std::pair{"--report-dir", reportDir},
          std::pair{"--compare", compare}}) {
      if (option->count() > 0) return usage(std::string(name) + ": only with --seeds");
    }
    return -1;
  }
  std::string error;
  if (!ParseSeedList(seeds, o.seeds, error)) return usage("--seeds: " + error);
  for (const auto& [name, option] :
       {std::pair{"--seed", cli.get_option("--seed")}, std::pair{"--save", save},
        std::pair{"--report", report}, std::pair{"--timeline", timeline},
        std::pair{"--trace", cli.get_option("--trace")},
        std::pair{"--benchmark", cli.get_option("--benchmark")}, std::pair{"--start", start},
        std::pair{"--audio-out", cli.get_option("--audio-out")}}) {
    if (option->count() > 0)
      return usage(std::string(name) + ": not with --seeds (each seed's run has its own)");
  }
  if (o.out.empty() && o.reportDir.empty()) return usage("--seeds: expected --out DIR or --report-dir DIR");
  if (!o.out.empty() && !o.reportDir.empty() && fs::path(o.out) != fs::path(o.reportDir)) {
    return usage("--out and --report-dir: name one folder (the report goes beside the summaries)");
  }
  if (o.out.empty()) o.out = o.reportDir;
  if (compare->count() > 0 && o.reportDir.empty()) return usage("--compare: only with --report-dir");
  if (compare->count() > 0 && o.compare.empty())
    return usage("--compare: expected a folder, got an empty name");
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
    std::fprintf(stderr,
                 "keeper-sim: --report-dir: there is no report tool at %s (it is in the source tree, beside "
                 "assets/)%s\n",
                 tool.string().c_str(), kept.c_str());
    return kFaults;
  }
  if (access(kPython, X_OK) != 0) {
    std::fprintf(stderr,
                 "keeper-sim: --report-dir: %s is missing: install python3 and python3-matplotlib "
                 "(./dev setup)%s\n",
                 kPython, kept.c_str());
    return kFaults;
  }
  std::vector<std::string> args = {tool.string(), o.out};
  if (!o.compare.empty()) args.insert(args.end(), {"--compare", o.compare});
  std::string error;
  const int code = keepersim::RunTool(kPython, args, error);
  if (code == 0) return kClean;
  if (code == 3) {
    std::fprintf(stderr,
                 "keeper-sim: --report-dir: matplotlib is missing for %s: install python3-matplotlib "
                 "(./dev setup)%s\n",
                 kPython, kept.c_str());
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
    std::fprintf(stderr, "keeper-sim: --out: cannot make the folder %s: %s\n", o.out.c_str(),
                 ec.message().c_str());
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
    std::vector<std::string> args = {"--seed",     std::to_string(seed),  "--json",    "--quiet",
                                     "--timeline", timeline.string(),     "--minutes", o.minutesText,
                                     "--assets",   assetsFolder.string(), "--scene",   o.scene};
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
  if (const int code = ParseCommandLine(static_cast<int>(args.size()), args.data(), o); code >= 0)
    return code;
  std::string error;
  o.assetsFolder = engine::FindAssetsFolder(o.assets, fs::path(KEEPER_SOURCE_DIR) / "assets", error);
  if (o.assetsFolder.empty()) {
    std::fprintf(stderr, "keeper-sim: %s\n", error.c_str());
    return kUsage;
  }
  {
    std::error_code ec;
    if (!fs::is_regular_file(o.assetsFolder / "scenes" / (o.scene + ".json"), ec)) {
      std::fprintf(stderr, "keeper-sim: --scene: there is no scene %s in %s\n", o.scene.c_str(),
                   (o.assetsFolder / "scenes").string().c_str());
      return kUsage;
    }
  }
  if (!o.seeds.empty()) return RunSeeds(o, o.assetsFolder, args[0]);
  return sim::Run(o);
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
