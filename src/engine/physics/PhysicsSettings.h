#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Describer;

// Two layers whose colliders pass through each other (no contacts, no trigger events).
struct LayerPair {
  int32_t a = 0;
  int32_t b = 0;

  static void Describe(Describer<LayerPair>& d);
};

// A scene's collision matrix: which layers ignore each other (the keeper walking through wild
// creatures, creatures not bumping each other). Applied when it wakes, undone when it goes, so the
// next scene starts from layers that all collide. Layers outside 0..31 are reported and skipped.
class PhysicsSettings final : public Component {
 public:
  static void Describe(Describer<PhysicsSettings>& d);

  // --- settings ---
  std::vector<LayerPair> ignoredLayerPairs;

  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<LayerPair> applied_;
};

}  // namespace engine
