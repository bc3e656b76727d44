#pragma once

#include <string>
#include <vector>

#include "engine/data/Asset.h"
#include "engine/data/RegistryFwd.h"

// One component type that the shipped scenes and templates may leave unplaced, and why.
struct UnusedTypeEntry {
  std::string Type;    // the registered type name
  std::string Reason;  // why no scene or template places it (a developer tool, made in code, ...)

  static void Describe(engine::Describer<UnusedTypeEntry>& d);
};

// The validator's list of the game's component types that no shipped scene or template needs to place
// (assets/data/unused_types.json). Every other component type of the game must be placed somewhere:
// one that is not was built and forgotten.
class UnusedTypesData : public engine::DataAsset {
 public:
  std::vector<UnusedTypeEntry> Types;

  static void Describe(engine::Describer<UnusedTypesData>& d);
};
