#pragma once

#include <cstdint>

// The keeper's state: in the wild areas, in the shop, or hunting on the lent bike.
enum class CharacterStateType : int32_t { Hunting = 0, Shop = 1, Bike = 2 };
