#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "core/CatalogueEnums.h"

// Checks for the game's saved creature types, in the form the save store's LoadChecked takes: "" for
// an acceptable value, else a short reason.
namespace save_checks {

inline bool IsKnownAnimalType(AnimalType type) {
  return std::strcmp(AnimalTypeName(type), AnimalTypeName(static_cast<AnimalType>(-1))) != 0;
}

inline std::string UnknownAnimalType(AnimalType type) {
  return "unknown creature type " + std::to_string(static_cast<int32_t>(type));
}

// A list or queue of creature types the catalogue knows.
struct KnownAnimals {
  template <class C>
  std::string operator()(const C& types) const {
    for (AnimalType type : types) {
      if (!IsKnownAnimalType(type)) return UnknownAnimalType(type);
    }
    return {};
  }
};

// A yield per known creature type, each at least 1.
struct KnownAnimalYields {
  std::string operator()(const std::map<AnimalType, int32_t>& yields) const {
    for (const auto& [type, yield] : yields) {
      if (!IsKnownAnimalType(type)) return UnknownAnimalType(type);
      if (yield < 1) return "the yield of " + std::string(AnimalTypeName(type)) + " is below 1";
    }
    return {};
  }
};

}  // namespace save_checks
