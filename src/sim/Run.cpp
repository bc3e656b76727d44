#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/SoundSetup.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/services/SqliteSaveStore.h"
#include "sim/Report.h"
#include "sim/RunOptions.h"
#include "sim/Session.h"
#include "sim/Timeline.h"
#include "sim/Trace.h"

namespace sim {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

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
  const fs::path& SavePath() const { return savePath_; }  // the analytics log goes beside it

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

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The folders of the files to write must exist: -1 when they do, else the exit code.
int CheckFolders(const RunOptions& o) {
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
  return -1;
}

// The faults of a scene that did not load, one per line (tools read them as the summary's errors).
std::vector<std::string> FaultLines(const engine::Diagnostics& faults, const std::string& scene) {
  std::vector<std::string> lines;
  std::string all = faults.Format();
  for (size_t start = 0; start < all.size();) {
    const size_t end = std::min(all.find('\n', start), all.size());
    if (end > start) lines.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  if (lines.empty()) lines.push_back("the scene '" + scene + "' could not be loaded");
  return lines;
}

// The scene loaded and set up for the run: -1 when it may start, else the exit code.
int LoadScene(Session& session, const RunOptions& o, const SummaryOutput& summaryOut) {
  engine::Diagnostics faults;
  if (!session.Load(o.scene, faults)) {
    std::fprintf(stderr, "%s", faults.Format().c_str());
    std::fprintf(stderr, "keeper-sim: the scene '%s' has faults (%zu); nothing was run\n", o.scene.c_str(),
                 faults.Count());
    if (o.json) {
      summaryOut.Print(
          Summary(o.seed, RunResult{}, session.Scene(), session.Observer(), FaultLines(faults, o.scene)));
    }
    return kFaults;
  }
  // --debug: the tools in this scene and in every one a level end loads; --start once, before the first
  // step, so that the game loads it as the saved progress.
  if (o.debug) {
    std::string error;
    DebugManager* debug = debugtools::EnableDebugTools(session.Scene(), session.Assets(), error);
    if (!debug) {
      std::fprintf(stderr, "keeper-sim: --debug: %s\n", error.c_str());
      return kFaults;
    }
    if (o.start && !debugtools::ApplyDebugStart(*debug, *o.start, error)) {
      std::fprintf(stderr, "keeper-sim: --start: %s; nothing was run\n", error.c_str());
      return kUsage;
    }
  }
  // The level's navigation mesh is baked here, at load, rather than inside the first timed step.
  if (auto* nav = session.Scene().FindSystem<engine::NavMeshSystem>()) nav->BuildIfDue();
  return -1;
}

// The step loop: o.minutes of game time, one fixed step a frame, with the timeline, the trace, the
// pauses and the progress bar along.
RunResult Play(Session& session, const RunOptions& o, Timeline& timeline, bool progressBar) {
  engine::Scene& scene = session.Scene();
  const bot::RunObserver& observer = session.Observer();
  RunResult result;
  const int64_t steps = static_cast<int64_t>(std::llround(o.minutes * 60.0 / kFixedStep));
  result.stepMs.reserve(static_cast<size_t>(steps));
  if (o.benchmark) {
    result.botMs.reserve(static_cast<size_t>(steps));
    result.sceneMs.reserve(static_cast<size_t>(steps));
    result.checkMs.reserve(static_cast<size_t>(steps));
  }
  const int64_t pauseSteps =
      o.pauseEvery > 0 ? std::max<int64_t>(1, std::llround(o.pauseEvery / kFixedStep)) : 0;
  TraceState trace;
  ProgressBar bar(progressBar);
  const double simulatedTotal = static_cast<double>(steps) * kFixedStep;
  const int64_t timelineSteps = std::llround(kTimelineEvery / kFixedStep);
  timeline.Sample(scene, observer, session.Player());
  const auto traceBot = [&] {
    if (o.trace) Trace(scene, *session.Player(), trace);
  };
  FrameTimes times;
  const Clock::time_point runStart = Clock::now();
  for (int64_t i = 0; i < steps; ++i) {
    session.Frame(true, traceBot, &times);
    result.stepMs.push_back(static_cast<float>(Ms(times.end - times.start)));
    if (o.benchmark) {
      result.botMs.push_back(static_cast<float>(Ms(times.bot - times.start)));
      result.sceneMs.push_back(static_cast<float>(Ms(times.scene - times.bot)));
      result.checkMs.push_back(static_cast<float>(Ms(times.end - times.scene)));
    }
    ++result.steps;
    if (result.steps % timelineSteps == 0) timeline.Sample(scene, observer, session.Player());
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
  return result;
}

// The report of a finished run: the summary (printed, and with its details in o.report), the
// benchmark, the recording. False when any of the files could not be written.
bool Report(const RunOptions& o, const RunResult& result, Session& session, const SummaryOutput& summaryOut,
            const engine::Mixer* mixer) {
  const nlohmann::ordered_json summary = Summary(o.seed, result, session.Scene(), session.Observer());
  bool written = true;
  if (!o.report.empty()) {
    nlohmann::ordered_json report = summary;
    report["details"] = Details(session.Observer());
    std::ofstream out(o.report);
    out << report.dump(2) << "\n";
    out.close();
    if (!out) {
      std::fprintf(stderr, "keeper-sim: --report: cannot write %s\n", o.report.c_str());
      written = false;
    }
  }
  if (o.json) {
    summaryOut.Print(summary);
  } else if (!o.quiet) {
    PrintText(summary);
  }
  if (o.benchmark) PrintBenchmark(result, o.json ? stderr : stdout);
  std::fflush(stdout);
  if (mixer) {
    std::string audioError;
    written = engine::WriteRecording(*mixer, o.audioOut, audioError) && written;
    if (!audioError.empty()) std::fprintf(stderr, "keeper-sim: --audio-out: %s\n", audioError.c_str());
  }
  return written;
}

}  // namespace

int Run(const RunOptions& o) {
  if (const int code = CheckFolders(o); code >= 0) return code;
  // Decided before stdout is handed to the log lines.
  const bool progressBar = !o.quiet && isatty(STDOUT_FILENO) == 1;
  const SummaryOutput summaryOut(o.json);
  RunFolder folder(o.save);
  if (!folder.Ok()) {
    std::fprintf(stderr, "keeper-sim: could not make a temporary folder for the run's save\n");
    return kFaults;
  }

  // Wiring: the assets and services first (the session's scene goes before them and the mixer).
  // Sound only for --audio-out: a plain run needs none and stays as fast as it was.
  std::unique_ptr<engine::Mixer> mixer;
  Session session({.assetsFolder = o.assetsFolder, .savePath = folder.SavePath(), .seed = o.seed});
  std::string error;
  if (!session.Assets().SetOverrides(o.overrides, error)) {
    std::fprintf(stderr, "keeper-sim: --set %s\n", error.c_str());
    return kUsage;
  }
  Timeline timeline;
  if (!timeline.Open(o.timeline)) {
    std::fprintf(stderr, "keeper-sim: --timeline: cannot write %s\n", o.timeline.c_str());
    return kUsage;
  }
  // Before anything reads it: a save the store refuses must not be played as an empty one.
  if (!session.Store().Prepare()) {
    std::fprintf(stderr, "keeper-sim: %s Nothing was started.\n", session.Store().RefusalReason().c_str());
    return kSaveRefused;
  }
  if (!o.audioOut.empty()) {
    mixer = std::make_unique<engine::Mixer>();
    engine::Diagnostics soundFaults;
    if (!engine::LoadSoundBank(session.Assets(), *mixer, soundFaults)) {
      std::fprintf(stderr, "%skeeper-sim: the sound bank has faults; nothing was run\n",
                   soundFaults.Format().c_str());
      return kFaults;
    }
    mixer->SetRecording(true);
    if (!o.music) mixer->SetOverride(1, 0);
    session.Services().SetAudio(mixer.get());
  }
  session.OpenScene();
  if (const int code = LoadScene(session, o, summaryOut); code >= 0) return code;
  if (o.bot) session.StartBot(bot::BotOptions{.watchAds = o.botAds});

  // The loop.
  const RunResult result = Play(session, o, timeline, progressBar);
  timeline.Finish(session.Scene(), session.Observer(), session.Player());
  const bool timelineWritten = timeline.Close();
  if (!timelineWritten) std::fprintf(stderr, "keeper-sim: --timeline: cannot write %s\n", o.timeline.c_str());

  // The player leaves: the game saves as it does on quitting (its failures are errors of the run).
  session.Quit();
  const bool written = Report(o, result, session, summaryOut, mixer.get());
  return session.Observer().Errors().empty() && written && timelineWritten ? kClean : kFaults;
}

}  // namespace sim
