#pragma once

#include <vector>

#include "catching/Detector.h"
#include "engine/core/Handle.h"
#include "engine/data/RegistryFwd.h"

class CharacterStack;
class DelayedIndicator;
class ShrinkedAnimal;

// The keeper's sensor for shrunk creatures. Each found creature flees; one found again inside the
// detection radius at least _chaseTime after its chase began is put on the stack. A chase ends when the
// creature is farther than DetectionRadius * _chaseMaxRadiusDistanceMultiple (checked every fixed step).
class ShrinkedDetector : public Detector {
 public:
  static void Describe(engine::Describer<ShrinkedDetector>& d);

  struct ChasedShrinkedAnimal {
    engine::Ref<::ShrinkedAnimal> ShrinkedAnimal;
    double StartTime = 0;  // seconds of game time when the chase began
  };

  // --- settings ---
  engine::Ref<CharacterStack> _characterStack;
  float _chaseTime = 1;                             // seconds of chase before stacking
  float _chaseMaxRadiusDistanceMultiple = 1.2f;     // chase range, in detection radii
  engine::Ref<DelayedIndicator> _indicatorMaxRope;  // stack-full indicator; may be absent
  bool _canAddToStack = true;                       // false: chased, never stacked

  void FixedUpdate(float fixedDeltaTime) override;
  void HandleCollision(engine::Collider* collider) override;

  const std::vector<ChasedShrinkedAnimal>& ChasedShrinkedAnimals() const { return _chasedShrinkedAnimals; }

 private:
  void UpdateChases();

  std::vector<ChasedShrinkedAnimal> _chasedShrinkedAnimals;
};
