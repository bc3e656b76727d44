#pragma once

#include <cstdint>

// Saved as their integer values under the areas' own keys; never renumber.
enum class PurchableAreaState : int32_t {
  Disabled = 0,
  Locked = 1,
  Purchasable = 2,
  Purchased = 3,
};

enum class UnlockableAreaState : int32_t {
  Disabled = 0,
  Locked = 1,
  Unlockable = 2,
  Unlocked = 3,
};
