/*
 * Runs a batch of seeds as parallel child processes from a single thread and turns their output
 * into files and statistics. RunBatch keeps up to plan.jobs children alive: Start spawns one with
 * its stdout on a pipe, and a poll loop gathers the text until the pipe ends, then reaps the
 * child, judges its exit code and stores its summary. Once no child is left, the summaries are put
 * back in plan order and Aggregate reduces them to spreads through Columns. RunTool shares only
 * the argv building; it spawns one program and blocks until it exits.
 */
#include "Batch.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <system_error>

// POSIX leaves this declaration to the program; passing it to posix_spawn gives the children this
// process's environment.
extern char** environ;

namespace keepersim {

std::filesystem::path ReportFileFor(const std::filesystem::path& timeline) {
  std::string name = timeline.filename().string();
  const std::string suffix = ".timeline.csv";
  // The comparison is strict, so a file named just ".timeline.csv" keeps its name, and a name
  // without the suffix is extended: "run.csv" gives "run.csv.report.json".
  if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
    name.erase(name.size() - suffix.size());
  }
  return timeline.parent_path() / (name + ".report.json");
}

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Linear-interpolated quantile of sorted values.
double Quantile(const std::vector<double>& sorted, double q) {
  // Needs at least one value, since size() - 1 would wrap on an empty vector. For 10, 20, 30, 40
  // and q = 0.25, pos is 0.75, so the result lies between the first two: 10 + 10 * 0.75 = 17.5.
  const double pos = static_cast<double>(sorted.size() - 1) * q;
  const auto lo = static_cast<size_t>(std::floor(pos));
  const auto hi = static_cast<size_t>(std::ceil(pos));
  return sorted[lo] + (sorted[hi] - sorted[lo]) * (pos - static_cast<double>(lo));
}

// Sorts its own copy, so the caller's order stays. The values must not be empty; Columns meets
// that by creating a name only together with its first value.
nlohmann::ordered_json Spread(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {{"median", Quantile(values, 0.5)},
          {"min", values.front()},
          {"max", values.back()},
          {"p25", Quantile(values, 0.25)},
          {"p75", Quantile(values, 0.75)}};
}

// Values by name, names in the order first seen.
class Columns {
 public:
  void Add(const std::string& name, double value) {
    auto it = std::find_if(columns_.begin(), columns_.end(), [&](const auto& c) { return c.first == name; });
    // insert returns the new element, so both paths leave `it` on the column to extend. The linear
    // search is the price of keeping first-seen order.
    if (it == columns_.end()) it = columns_.insert(columns_.end(), {name, {}});
    it->second.push_back(value);
  }
  void AddTo(nlohmann::ordered_json& j) const {
    for (const auto& [name, values] : columns_) j[name] = Spread(values);
  }

 private:
  std::vector<std::pair<std::string, std::vector<double>>> columns_;
};

// Plain data with no destructor: whoever drops a Child from the running list must first close fd
// and wait for pid.
struct Child {
  uint64_t seed = 0;
  pid_t pid = -1;
  int fd = -1;  // its stdout
  std::string out;
};

fs::path SeedFile(const fs::path& dir, uint64_t seed, const char* suffix) {
  return dir / ("seed-" + std::to_string(seed) + suffix);
}

// The last lines of a file, for a failed run's message.
std::string Tail(const fs::path& file, size_t lines) {
  std::ifstream in(file);
  std::vector<std::string> all;
  for (std::string line; std::getline(in, line);) all.push_back(line);
  std::string tail;
  // The size test keeps the unsigned subtraction from wrapping: 12 lines with 8 wanted start at
  // index 4, 3 lines start at 0. A file that cannot be opened gives an empty tail.
  for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i)
    tail += "    " + all[i] + "\n";
  return tail;
}

// The result points into `program` and `args`, so both must stay alive and unchanged until the
// spawn call returns. The closing null pointer marks the end of the list.
std::vector<char*> Argv(const std::string& program, std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// Starts the run of one seed, its stdout into a pipe and its stderr into `log`. False, with the reason.
bool Start(const BatchPlan& plan, uint64_t seed, const fs::path& log, Child& child, std::string& error) {
  int fds[2];
  // Close-on-exec keeps these descriptors, and the read ends of children already running, out of
  // the new program. The copy made on its stdout below does not carry the flag.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  std::vector<std::string> args = plan.childArgs(seed, SeedFile(plan.out, seed, ".timeline.csv"));
  const std::string program = plan.self.string();
  std::vector<char*> argv = Argv(program, args);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  // posix_spawn returns the error number instead of setting errno, hence strerror(rc) below.
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child holds its own copy of the write end. If this one stayed open, read would never
  // report the end of the output and the batch would wait forever.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    error = "cannot start " + program + ": " + std::strerror(rc);
    return false;
  }
  // From here the read end belongs to `child`; RunBatch closes it when the output ends.
  child = Child{seed, pid, fds[0], {}};
  return true;
}

// "[#####.....] 3/20 seeds done, 4 running, 12 s", redrawn in place on stderr.
class BatchBar {
 public:
  explicit BatchBar(bool enabled) : enabled_(enabled), start_(Clock::now()) {}
  void Draw(size_t done, size_t total, size_t running) {
    if (!enabled_) return;
    constexpr size_t kWidth = 30;
    // Integer division rounds down: 3 of 20 fills 3 * 30 / 20 = 4 cells and leaves 26 dots. `done`
    // must not exceed `total`, or the dot count would wrap.
    const size_t filled = total ? done * kWidth / total : kWidth;
    std::string bar(filled, '#');
    bar.append(kWidth - filled, '.');
    const double wall = std::chrono::duration<double>(Clock::now() - start_).count();
    std::fprintf(stderr, "\r[%s] %zu/%zu seeds done, %zu running, %.0f s ", bar.c_str(), done, total, running,
                 wall);
    std::fflush(stderr);
  }
  void Clear() {
    if (!enabled_) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
  }

 private:
  bool enabled_;
  Clock::time_point start_;
};

bool WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  // Closing before the test flushes the buffer, so a write that fails only at that point still
  // returns false, as does a failed open.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

nlohmann::ordered_json Aggregate(const std::vector<uint64_t>& seeds,
                                 const std::vector<nlohmann::ordered_json>& summaries, double minutes,
                                 const std::vector<std::string>& overrides) {
  Columns counters;
  struct LevelColumns {
    size_t seedsEntered = 0;
    Columns fields;
  };
  // The ordered map makes the levels come out by ascending index, whatever order the summaries
  // list them in.
  std::map<int64_t, LevelColumns> levels;
  for (const nlohmann::ordered_json& s : summaries) {
    for (const auto& [key, value] : s.items()) {
      // The seed is an identifier, so a median of it would mean nothing. A counter absent or null
      // in some summaries is spread over the remaining ones.
      if (key != "seed" && value.is_number()) counters.Add(key, value.get<double>());
    }
    if (!s.contains("levels") || !s["levels"].is_array()) continue;
    std::vector<int64_t> entered;
    for (const auto& l : s["levels"]) {
      if (!l.is_object() || !l.contains("level_index") || !l["level_index"].is_number_integer()) continue;
      const int64_t index = l["level_index"].get<int64_t>();
      LevelColumns& level = levels[index];
      // A summary may list a level more than once. Two entries for level 2 in one seed raise
      // seedsEntered by 1 but add two values to each numeric field's column.
      if (std::find(entered.begin(), entered.end(), index) == entered.end()) {
        entered.push_back(index);
        ++level.seedsEntered;
      }
      for (const auto& [key, value] : l.items()) {
        if (key != "level_index" && value.is_number()) level.fields.Add(key, value.get<double>());
      }
      if (l.contains("entered") && l["entered"].is_number() && l.contains("left") && l["left"].is_number()) {
        level.fields.Add("duration", l["left"].get<double>() - l["entered"].get<double>());
      }
    }
  }
  nlohmann::ordered_json j;
  j["seeds"] = seeds;
  j["minutes"] = minutes;
  j["overrides"] = overrides;
  // Created up front so that a batch without counters writes {} and not null.
  j["counters"] = nlohmann::ordered_json::object();
  counters.AddTo(j["counters"]);
  j["levels"] = nlohmann::ordered_json::array();
  for (const auto& [index, level] : levels) {
    nlohmann::ordered_json e = {{"level_index", index}, {"seeds_entered", level.seedsEntered}};
    level.fields.AddTo(e);
    j["levels"].push_back(std::move(e));
  }
  return j;
}

int RunBatch(const BatchPlan& plan, nlohmann::ordered_json& aggregate) {
  bool clean = true;
  std::vector<uint64_t> done;  // the seeds whose summaries were written, in the order of plan.seeds
  // Runs finish in any order, so summaries are kept by seed. Seeds must be distinct: the seed also
  // names the output files, and a repeat would make two runs write to the same ones.
  std::map<uint64_t, nlohmann::ordered_json> summaries;
  std::vector<std::string> messages;  // printed after the bar is cleared
  std::vector<Child> running;
  size_t next = 0, finished = 0;
  BatchBar bar(plan.progress);
  // Clears the bar first so the message starts on an empty line. Every call also makes the batch
  // return 1.
  const auto report = [&](const std::string& message) {
    bar.Clear();
    std::fprintf(stderr, "keeper-sim: %s", message.c_str());
    std::fflush(stderr);
    clean = false;
  };
  while (next < plan.seeds.size() || !running.empty()) {
    // plan.jobs must be at least 1; with 0 nothing would start and the outer loop would never end.
    // A failed start takes no slot, so the next seed is tried at once.
    while (next < plan.seeds.size() && running.size() < static_cast<size_t>(plan.jobs)) {
      const uint64_t seed = plan.seeds[next++];
      Child child;
      std::string error;
      if (Start(plan, seed, SeedFile(plan.out, seed, ".log"), child, error)) {
        running.push_back(std::move(child));
      } else {
        report("seed " + std::to_string(seed) + ": " + error + "\n");
        ++finished;
      }
    }
    bar.Draw(finished, plan.seeds.size(), running.size());
    std::vector<pollfd> fds;
    fds.reserve(running.size());
    for (const Child& c : running) fds.push_back({c.fd, POLLIN, 0});
    // Empty only when the loop above used up the seeds on failed starts, so the outer condition
    // then ends the batch.
    if (fds.empty()) continue;
    // The 250 ms limit lets the bar's clock advance while the children are silent. After a timeout
    // or a signal revents is still 0 and the loop below reads nothing.
    if (poll(fds.data(), fds.size(), 250) < 0 && errno != EINTR) {
      report(std::string("waiting for the runs: ") + std::strerror(errno) + "\n");
      break;
    }
    // Goes backwards because a finished child is erased from `running`: that shifts only entries
    // already handled, so fds[i] and running[i] keep matching.
    for (size_t i = fds.size(); i-- > 0;) {
      // Tests for any event, not just POLLIN, because a closed pipe can report a hang-up alone.
      if (fds[i].revents == 0) continue;
      Child& c = running[i];
      char chunk[1 << 16];
      // One read per ready child and round, so it does not block; output beyond 65536 bytes is
      // picked up in later rounds.
      const ssize_t n = read(c.fd, chunk, sizeof chunk);
      if (n > 0) {
        c.out.append(chunk, static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // End of its stdout: the run is over.
      close(c.fd);
      int status = 0;
      // Blocks until the child has really exited, which may be slightly after its stdout closed,
      // and fills in the status used below.
      while (waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
      }
      ++finished;
      const std::string name = "seed " + std::to_string(c.seed);
      const fs::path log = SeedFile(plan.out, c.seed, ".log");
      const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      // With exceptions off, empty or cut-off output parses to a discarded value, which is not an
      // object and so counts as no summary.
      nlohmann::ordered_json summary =
          nlohmann::ordered_json::parse(c.out, nullptr, /*allow_exceptions=*/false);
      const bool haveSummary = summary.is_object();
      // Copied here because `summary` is moved into the map before the errors are reported.
      const nlohmann::ordered_json errors =
          haveSummary && summary.contains("errors") ? summary["errors"] : nlohmann::ordered_json::array();
      // The summary with the run's details when the run wrote them, else the summary it printed.
      std::string text = c.out;
      const fs::path detailed = SeedFile(plan.out, c.seed, ".report.json");
      if (haveSummary) {
        std::ifstream in(detailed);
        const nlohmann::ordered_json withDetails =
            nlohmann::ordered_json::parse(in, nullptr, /*allow_exceptions=*/false);
        if (withDetails.is_object()) text = withDetails.dump(2) + "\n";
      }
      std::error_code removed;
      fs::remove(detailed, removed);
      if (haveSummary && !WriteText(SeedFile(plan.out, c.seed, ".json"), text)) {
        report(name + ": cannot write " + SeedFile(plan.out, c.seed, ".json").string() + "\n");
      } else if (haveSummary) {
        // The aggregate uses the printed summary, not the detailed text saved to disk. A seed
        // whose file could not be written is left out of it.
        summaries[c.seed] = std::move(summary);
      }
      // The log is kept for every outcome but this one, since the messages below point to it.
      if (code == 0 && haveSummary) {
        std::error_code ec;
        fs::remove(log, ec);
      } else if (code == 1 && haveSummary) {
        const std::string first = errors.is_array() && !errors.empty() && errors[0].is_string()
                                      ? ": " + errors[0].get<std::string>()
                                      : "";
        report(name + ": the run reported " + std::to_string(errors.is_array() ? errors.size() : 0) +
               " errors" + first + " (its log: " + log.string() + ")\n");
      } else {
        const std::string how = WIFSIGNALED(status)
                                    ? "was stopped by signal " + std::to_string(WTERMSIG(status))
                                    : "exited with " + std::to_string(code);
        report(name + ": the run " + how + (haveSummary ? "" : " without a summary") +
               "; the end of its log (" + log.string() + "):\n" + Tail(log, 8));
      }
      // Must come last: `c` refers to this element and is no longer valid after the erase.
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  bar.Clear();

  std::vector<nlohmann::ordered_json> ordered;
  // Restores the plan's order and fills both vectors together, so that done[i] names the seed of
  // ordered[i]. Runs that reported errors but gave a summary are included.
  for (uint64_t seed : plan.seeds) {
    if (const auto it = summaries.find(seed); it != summaries.end()) {
      done.push_back(seed);
      ordered.push_back(it->second);
    }
  }
  aggregate = Aggregate(done, ordered, plan.minutes, plan.overrides);
  const fs::path file = plan.out / "aggregate.json";
  if (!WriteText(file, aggregate.dump(2) + "\n")) report("cannot write " + file.string() + "\n");
  return clean ? 0 : 1;
}

int RunTool(const std::string& program, const std::vector<std::string>& arguments, std::string& error) {
  std::vector<std::string> args = arguments;
  std::vector<char*> argv = Argv(program, args);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Sends the tool's stdout to stderr, which keeps this process's stdout free for the JSON output.
  posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    error = "cannot start " + program + ": " + std::strerror(rc);
    return -1;
  }
  int status = 0;
  // A signal can interrupt the wait while the tool is still running, so only other errors give up.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      error = std::string("waiting for ") + program + ": " + std::strerror(errno);
      return -1;
    }
  }
  if (!WIFEXITED(status)) {
    error = program + " was stopped by signal " + std::to_string(WTERMSIG(status));
    return -1;
  }
  // An exit status is 0 to 255, so it cannot be confused with the -1 of the failure paths.
  return WEXITSTATUS(status);
}

}  // namespace keepersim
