#pragma once
// keeper-sim --seeds: many seeds run as child processes of this binary, their summaries gathered into
// one folder with an aggregate over the seeds.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace keepersim {

struct BatchPlan {
  std::filesystem::path self;  // this binary
  // The child's arguments after argv[0] for a seed, its timeline written to `timeline`.
  std::function<std::vector<std::string>(uint64_t seed, const std::filesystem::path& timeline)> childArgs;
  std::vector<uint64_t> seeds;
  int jobs = 1;
  std::filesystem::path out;  // seed-S.json, seed-S.timeline.csv, aggregate.json; seed-S.log of a failed seed
  double minutes = 0;
  std::vector<std::string> overrides;  // the --set arguments, as written
  bool progress = false;               // a progress bar on stderr
};

// Where a seed's run writes its summary with the run's details (--report), beside its timeline
// (seed-S.timeline.csv -> seed-S.report.json); the batch keeps that as seed-S.json and removes it.
std::filesystem::path ReportFileFor(const std::filesystem::path& timeline);

// Runs every seed, at most plan.jobs at a time, and writes the folder. 0 when every seed's run exited 0,
// 1 otherwise (a run that reported errors, failed to start or to print its summary, a file not written).
// `aggregate` is what aggregate.json holds.
int RunBatch(const BatchPlan& plan, nlohmann::ordered_json& aggregate);

// The aggregate over the seeds' summaries (same order as `seeds`): median, min, max, p25 and p75 of every
// numeric top-level counter, and per level counter of every numeric field of the levels' entries (and
// their duration, left - entered), nulls left out.
nlohmann::ordered_json Aggregate(const std::vector<uint64_t>& seeds,
                                 const std::vector<nlohmann::ordered_json>& summaries, double minutes,
                                 const std::vector<std::string>& overrides);

// Runs `program` with `args` (no shell), its stdout and stderr on this process's stderr; its exit code,
// or -1 (with `error`) when it could not be started or did not exit normally.
int RunTool(const std::string& program, const std::vector<std::string>& args, std::string& error);

}  // namespace keepersim
