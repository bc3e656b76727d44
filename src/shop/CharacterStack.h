#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/CatalogueEnums.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class Animator;
}
class DelayedIndicator;
class ShrinkedAnimal;
class UpgradeLevelsDataSO;

// The pile of shrunk creatures on a carrier's back (the keeper's, or a worker's). A column of
// _stackMaxSize slot markers ("posStack0", ...) under _parentStack; a capacity from the upgrade ladder
// (keeper) or SetCapacity (worker), 0 until one of them sets it; separate push and pop cooldowns.
// Creatures on a stack are never saved; only the keeper's capacity rung is.
class CharacterStack : public engine::Component {
 public:
  static void Describe(engine::Describer<CharacterStack>& d);

  // --- settings ---
  engine::Ref<engine::SceneObject> _parentStack;    // base of the column, on the carrier's back
  float _distanceInStack = 0;                       // metres between two slot markers
  engine::Ref<engine::SceneObject> _posCurve;       // control point of flights onto and off the stack
  float _delayBetweenAddToStack = 0.1f;             // least seconds of game time between two pushes
  float _delayBetweenRemoveFromStack = 0.1f;        // least seconds of game time between two pops
  int32_t _stackInitialCapacity = 4;                // declared only; the capacity never comes from it
  int32_t _stackMaxSize = 10;                       // slot markers, and the ceiling of the capacity
  bool _useAnimalsHeight = false;                   // space creatures by their Height
  engine::Ref<engine::Animator> _animator;          // the carrier's animation controller; may be absent
  std::string _animStackBoolParam = "Carrying";     // bool parameter, true while the stack holds anything
  engine::Ref<DelayedIndicator> _indicatorMaxRope;  // stack-full indicator; may be absent
  std::string _keySavingStackingLevel;              // save key of the capacity rung
  UpgradeLevelsDataSO* _stackAmountUpgradeLevels = nullptr;  // capacity ladder; workers have none

  // Builds the stack: empty list, (load when `toLoad`), slot markers, animation parameter, capacity.
  // The game manager calls Init(true) on the keeper's stack; a worker calls Init(false).
  void Init(bool toLoad);
  void Load();
  void Save();
  // Puts `shrinkedAnimal` on the next free slot. False (nothing changes) inside the push cooldown, when
  // full (a failed attempt for the indicator), or when the creature is missing or not stackable.
  bool AddToStack(ShrinkedAnimal* shrinkedAnimal);
  // Takes the topmost creature of `animalType` off; null when empty, inside the pop cooldown, or when no
  // creature of that type is on (then nothing changes, the pop clock included).
  ShrinkedAnimal* GetFromStack(AnimalType animalType);
  // A level end: empties the stack and returns the types of the creatures it carried, bottom first.
  // The creatures are destroyed; the capacity stays.
  std::vector<AnimalType> TakeLeftovers();
  // Capacity = min(_stackMaxSize, capacity).
  void SetCapacity(int32_t capacity);
  // Capacity = min(_stackMaxSize, the ladder's current value truncated); nothing without a ladder.
  void UpdateCapacityByLevel();
  void ShowStack();
  void HideStack();

  bool IsEmpty() const { return _currentAnimals.empty(); }
  bool IsStacking() const { return !_currentAnimals.empty(); }
  bool IsFull() const { return _isInitialized && Count() >= _currentMaxSize; }
  bool IsDelayBetweenPush() const;
  bool IsDelayBetweenPop() const;
  int32_t CurrentCapacity() const { return _currentMaxSize; }
  engine::SceneObject* CurvePosition() const { return _posCurve.Get(); }
  UpgradeLevelsDataSO* StackCapacityLevels() const { return _stackAmountUpgradeLevels; }

  // For readers (workers, tests): creatures bottom first (entries may read as empty once destroyed).
  int32_t Count() const { return static_cast<int32_t>(_currentAnimals.size()); }
  ShrinkedAnimal* AnimalAt(int32_t index) const;
  // Slot marker `index`, or null outside 0 .. _stackMaxSize - 1 (or before Init).
  engine::SceneObject* SlotMarker(int32_t index) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void RemoveFromStack(int32_t index);
  void ReorderStack(int32_t start);
  void RefreshAnimParameter();
  void ReportRareWaypoint(AnimalType animalType);

  bool _isInitialized = false;
  std::vector<engine::Ref<ShrinkedAnimal>> _currentAnimals;
  // Game times in engine::Time ticks, 0 until the first push / pop.
  int64_t _timeLastPush = 0;
  int64_t _timeLastPop = 0;
  std::vector<engine::Ref<engine::SceneObject>> _stackPositions;
  int32_t _currentMaxSize = 0;
  engine::Subscription _ladderSubscription;  // the stack-size ladder, heard while enabled
};
