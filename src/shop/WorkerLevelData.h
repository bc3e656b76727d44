#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

// One level of a worker: how fast it walks, how many creatures it carries, how fast its animation
// plays and the extra objects (a cart) shown while the level is current.
struct WorkerLevelData {
  float MoveSpeed = 0;      // metres per second, walking
  int32_t MaxStack = 0;     // stack capacity
  float AnimatorSpeed = 1;  // animation playback speed
  std::vector<engine::Ref<engine::SceneObject>> Props;

  static void Describe(engine::Describer<WorkerLevelData>& d);
};
