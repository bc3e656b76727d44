#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/AssetDatabase.h"
#include "services/DebugTools.h"

namespace sim {

// A run's exit codes (keeper-sim's).
constexpr int kClean = 0;        // the run completed with no errors
constexpr int kFaults = 1;       // it completed with errors, or the scene or sound bank has faults
constexpr int kUsage = 2;        // a bad command line
constexpr int kSaveRefused = 3;  // the save cannot be used (it is left as it is)

constexpr double kFixedStep = 0.02;   // seconds of game time per frame
constexpr double kTimelineEvery = 5;  // game seconds between timeline rows

// One headless run of a scene, played by the bot as fast as the machine allows.
struct RunOptions {
  std::filesystem::path assetsFolder;  // an existing assets folder
  std::string scene = "MainScene";     // assets/scenes/NAME.json, which exists
  double minutes = 1;                  // game time
  uint64_t seed = 1;
  std::string save;  // the save to continue and keep; empty: a fresh one in a temp folder, removed after
  bool bot = true;
  bool botAds = false;    // the bot takes the rides rewarded videos pay for
  double pauseEvery = 0;  // game seconds between a pause and resume of the app; 0: never
  std::vector<engine::AssetOverride> overrides;  // data values changed for the run
  bool debug = false;                            // the developer tools in the scene
  std::optional<debugtools::DebugStart> start;   // with debug: written into the save before the first step
  // What the run writes.
  bool json = false;       // the summary as one JSON object on stdout (and nothing else there)
  bool quiet = false;      // no progress bar and no text summary
  bool benchmark = false;  // per-step timings: frame, bot, scene, checks
  bool trace = false;      // the bot's tasks and taps on stderr
  std::string report;      // the summary with the run's details, to this JSON file
  std::string timeline;    // a CSV sampled every kTimelineEvery game seconds
  std::string audioOut;    // the run's sound as a WAV file (and its cue log beside it)
  bool music = true;       // with audioOut: the background loop too
};

// The whole run: the services wired, the scene loaded, the steps, the summary and the files asked for.
// Returns the exit code. Messages go to stderr as "keeper-sim: ...".
int Run(const RunOptions& options);

}  // namespace sim
