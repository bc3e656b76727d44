#pragma once

#include <cstdint>

// Where a customer wears an accessory.
enum class AccessoryPositionType : int32_t {
  Hand = 0,
  Head = 1,
  Back = 2,
};
