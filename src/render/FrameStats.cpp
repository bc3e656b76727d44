/*
 * Collects frame times in seconds and summarises them on demand: the first sample is stored apart,
 * later ones are appended to a list that the statistics read without changing. Nothing is cached,
 * so each query goes through the list again.
 */
#include "render/FrameStats.h"

#include <fmt/format.h>

#include <algorithm>

namespace render {

void FrameStats::Add(double seconds) {
  if (!seenFirst_) {
    seenFirst_ = true;
    first_ = seconds;
    return;
  }
  times_.push_back(seconds);
}

double FrameStats::Min() const {
  return times_.empty() ? 0 : *std::min_element(times_.begin(), times_.end());
}

double FrameStats::Max() const {
  return times_.empty() ? 0 : *std::max_element(times_.begin(), times_.end());
}

double FrameStats::Median() const {
  if (times_.empty()) return 0;
  std::vector<double> sorted = times_;
  const size_t mid = sorted.size() / 2;
  // Only the middle position has to be right, so partly ordering a copy is enough; times_ keeps
  // its arrival order, which RecentFps depends on. For {4, 1, 3, 2} mid is 2, upper is 3 and lower
  // is 2, giving 2.5.
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(mid), sorted.end());
  const double upper = sorted[mid];
  if (sorted.size() % 2 == 1) return upper;
  const double lower = *std::max_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(mid));
  return (lower + upper) / 2;
}

double FrameStats::RecentFps() const {
  double total = 0;
  size_t frames = 0;
  // Walks back from the newest frame; the one that crosses the second counts whole. Frames of 0.4
  // s give 3 frames in 1.2 s, so 2.5 fps.
  for (auto it = times_.rbegin(); it != times_.rend() && (frames == 0 || total < 1.0); ++it) {
    total += *it;
    ++frames;
  }
  return total > 0 ? static_cast<double>(frames) / total : 0;
}

std::string FrameStats::Report() const {
  if (!seenFirst_) return "frames: none";
  std::string out = fmt::format("frames: {} after the first (first {:.1f} ms)", times_.size(), first_ * 1e3);
  if (times_.empty()) return out;
  const double median = Median();
  out += fmt::format("; frame time min {:.2f} ms, median {:.2f} ms, max {:.2f} ms", Min() * 1e3, median * 1e3,
                     Max() * 1e3);
  if (median > 0) out += fmt::format(" ({:.0f} fps at the median)", 1.0 / median);
  return out;
}

}  // namespace render
