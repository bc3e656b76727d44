#pragma once

#include <cstdint>

// Where a customer is in its visit (see CustomerController).
enum class CustomerState : int32_t {
  Entering = 0,
  GoingToRareAnimal = 1,
  WatchingRareAnimal = 2,
  PickingAnimal = 3,
  ReachingShrinkedArea = 4,
  WaitingToCollect = 5,
  CollectingAnimal = 6,
  GoingToAccesories = 7,
  GoingToPay = 8,
  WaitingToPay = 9,
  Paying = 10,
  Leaving = 11,
};
