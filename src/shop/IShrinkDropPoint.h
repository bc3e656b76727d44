#pragma once

#include "engine/core/Math.h"

class ShrinkedAnimal;

// Where a creature flying off a stack goes (gardens and rare gardens). Implemented by components, so a
// holder keeps it in an engine::Ref.
class IShrinkDropPoint {
 public:
  virtual ~IShrinkDropPoint() = default;
  // The landing point (world) for one creature; may differ per call.
  virtual engine::Vec3 GetSpawnPos() = 0;
  // Called once by the creature when it lands; `shrinkedAnimal` may be null.
  virtual void OnAnimalReachedArea(ShrinkedAnimal* shrinkedAnimal) = 0;
};
