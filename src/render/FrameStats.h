#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace render {

// Wall-clock frame times of a run, for --frames-report and the debug panel. The first frame (shader
// compilation, font upload, the window appearing) is kept apart from the rest, which is what a
// player sees from then on.
class FrameStats {
 public:
  // `seconds`: wall time from the start of one frame to the start of the next.
  void Add(double seconds);

  size_t Count() const { return times_.size(); }  // frames after the first
  double First() const { return first_; }
  // Over the frames after the first; 0 when there are none.
  double Min() const;
  double Median() const;  // the mean of the middle two for an even count
  double Max() const;
  // Frames per second over the last second of frames (at least one frame); 0 before any.
  double RecentFps() const;

  // "frames: 119 after the first (first 85.2 ms); frame time min 1.9 ms, median 2.4 ms, max 6.1 ms
  // (417 fps at the median)".
  std::string Report() const;

 private:
  std::vector<double> times_;
  double first_ = 0;
  bool seenFirst_ = false;
};

}  // namespace render
