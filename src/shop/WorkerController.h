#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/CatalogueEnums.h"
#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "progression/IInitable.h"
#include "progression/IUpgradable.h"
#include "shop/WorkerLevelData.h"
#include "shop/WorkerState.h"

namespace engine {
class Animator;
class NavAgent;
}  // namespace engine
class CharacterStack;
class ShrinkedAnimal;
class ShrinkedArea;

// A hired hand of the shop that carries one creature type: walks to the machine's pen, stacks the shrunk
// creatures of its type (only landed ones; others of the pen are never touched), and once its stack is
// full carries them to the first of its gardens with room. It never delivers a partly filled stack: with
// room left it waits at the pen. Hired by a zone milestone (InitOnEnable), upgraded by a later one
// (Upgrade). It saves nothing: every InitOnEnable starts it at its first level with an empty stack, and a
// zone restores its milestones' items after a reload.
class WorkerController : public engine::Component, public IInitable, public IUpgradable {
 public:
  static void Describe(engine::Describer<WorkerController>& d);

  // --- settings ---
  ::AreaType _areaType = ::AreaType::Area1;               // the wild area whose creature it carries
  std::vector<WorkerLevelData> _workerLevels;             // first = level 1
  float _delayStartOnEnable = 1;                          // seconds before the first trip
  float _speedChase = 4;                                  // walking speed while going for a creature
  float _minDistanceStackShrinkedAnimal = 0.5f;           // metres at which it picks a creature up
  engine::Ref<CharacterStack> _characterStack;            // its own stack, without a capacity ladder
  std::vector<engine::Ref<ShrinkedArea>> _shrinkedAreas;  // its gardens, in order of preference
  engine::Ref<engine::Animator> _animator;                // may be absent
  std::string _animParamSpeed = "Speed";                  // float: 1 walking, 0 standing
  engine::Ref<engine::NavAgent> _navMeshAgent;
  float _minDistance = 1;  // metres of remaining path that count as arrived

  engine::Event<> OnUpgrade;  // after every Upgrade, also one past the last level

  // Starts the worker (the zone item that hires it shows it first): level 1, empty stack, Idle, and the
  // first trip to the machine after _delayStartOnEnable.
  void InitOnEnable() override;
  void InitOnUnlock() override {}
  // The next level (the last one stays), then OnUpgrade.
  void Upgrade() override;

  void SetState(WorkerState state);
  void GoToMachine();
  void WaitForMachine();
  void StartStacking();
  void EndStacking();
  void StartUnload();
  void SearchAvailableGarden();
  void ClearCurrentShrinkedTarget();
  void SetSpeed(float speed);
  void ResetSpeed();
  void UpdateAnimatorSpeed();
  void EnableLevelProps(bool enabled);
  void GoToTarget(const engine::Vec3& target);
  void StopMovement();

  // --- read-only state ---
  ::AreaType AreaType() const { return _currentAreaType; }
  ::AnimalType AnimalType() const { return _animalType; }
  WorkerState CurrentState() const { return _currentState; }
  bool IsStackMax() const;
  bool IsStackEmpty() const;
  // The current level's data; null without levels.
  const WorkerLevelData* CurrentLevelData() const;
  int32_t LevelIndex() const { return _workerLevelIndex; }
  // InitOnEnable has run in this scene.
  bool IsHired() const { return _isHired; }
  // Creatures its gardens took off its stack since it was hired.
  int64_t Deliveries() const { return _deliveries; }
  ShrinkedAnimal* CurrentShrinkedTarget() const;
  ShrinkedArea* ShrinkedAreaTarget() const;
  engine::Vec3 Destination() const { return _destination; }
  // Seconds of game time in the current state.
  float TimeInState() const;

  void FixedUpdate(float fixedDeltaTime) override;

 private:
  void InitWithCurrentLevel();
  void TryGetShrinkedAnimalToChase();
  void HandleStacking();
  void HandleUnloading();
  void ArrivalTest();
  void SetAnimatorParameter(float value);

  int32_t _workerLevelIndex = 0;
  int64_t _stateStartTime = 0;  // engine::Time ticks
  engine::Vec3 _destination{0, 0, 0};
  engine::Ref<engine::SceneObject> _machinePos;
  engine::Ref<ShrinkedAnimal> _currentShrinkedTarget;
  engine::Ref<ShrinkedArea> _shrinkedAreaTarget;
  ::AreaType _currentAreaType = ::AreaType::Area1;
  ::AnimalType _animalType = ::AnimalType::Ant;
  WorkerState _currentState = WorkerState::Idle;
  bool _isHired = false;
  bool _isStackBuilt = false;
  int64_t _deliveries = 0;
};
