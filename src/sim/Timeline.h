#pragma once

#include <fstream>
#include <string>

#include "bot/Autoplayer.h"
#include "bot/RunObserver.h"
#include "engine/core/Scene.h"

namespace sim {

// --timeline: one CSV row every kTimelineEvery game seconds (and at the end) of what the economy holds,
// read through const queries only.
class Timeline {
 public:
  // No file for an empty path (every call then does nothing); false when it cannot be written.
  bool Open(const std::string& path);
  bool Enabled() const { return out_.is_open(); }
  void Sample(engine::Scene& scene, const bot::RunObserver& observer, const bot::Autoplayer* player);
  // The last row, unless the last sample was taken at this moment.
  void Finish(engine::Scene& scene, const bot::RunObserver& observer, const bot::Autoplayer* player);
  // False when the file could not be written.
  bool Close();

 private:
  std::ofstream out_;
  double lastT_ = -1;
};

}  // namespace sim
