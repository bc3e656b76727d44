#pragma once

#include <cstdint>
#include <string>

#include "bot/Autoplayer.h"
#include "engine/core/Scene.h"

namespace sim {

// What the trace has printed last.
struct TraceState {
  std::string task;
  int64_t taps = 0;
  double nextStatus = 0;
};

// One stderr line per change of the bot's task and per tap, with the game time; every ten seconds what
// the bot sees and the game's side of it.
void Trace(engine::Scene& scene, const bot::Autoplayer& player, TraceState& state);

}  // namespace sim
