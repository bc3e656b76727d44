#pragma once

#include <cstdint>

// What the keeper's upgrade station sells. Stored, shown and reported by these values.
enum class CharacterUpgradeType : int32_t {
  MoveSpeed = 0,      // walking speed
  RopesAmount = 1,    // ropes the keeper can have out at once
  StackCapacity = 2,  // shrunk creatures the keeper can carry
};

// The enumerator's name ("RopesAmount"), as ad placements and reports use it; "CharacterUpgradeType(unknown)"
// for a value outside the list.
inline const char* CharacterUpgradeTypeName(CharacterUpgradeType type) {
  switch (type) {
    case CharacterUpgradeType::MoveSpeed:
      return "MoveSpeed";
    case CharacterUpgradeType::RopesAmount:
      return "RopesAmount";
    case CharacterUpgradeType::StackCapacity:
      return "StackCapacity";
  }
  return "CharacterUpgradeType(unknown)";
}
