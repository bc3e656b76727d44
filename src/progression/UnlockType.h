#pragma once

#include <cstdint>

// The kind of an item that a player level unlocks; gives the item's default caption and picture in the
// level-up popup. Stored as its integer value.
enum class UnlockType : int32_t {
  RareAnimal = 0,
  FoodStand = 1,
  Space = 2,
  MerchStand = 3,
  Else = 4,
  Animal = 5,
  Worker = 6,
  Env = 7,
};
