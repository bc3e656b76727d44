#pragma once

#include <cstdint>

// Where a worker is in its round between the machine's pen and its gardens (see WorkerController).
enum class WorkerState : int32_t {
  Idle = 0,
  GoingToMachine = 1,
  WaitingForMachine = 2,
  Stacking = 3,
  GoingToGarden = 4,
  Unloading = 5,
};
