/*
 * Runs a shop worker's round as a state machine: walk to the machine, wait for a creature of its
 * type, chase creatures until the stack is full, walk to a garden, unload and start over.
 * InitOnEnable resets the worker and schedules the first trip; from then on FixedUpdate drives the
 * round, with the Handle methods acting on the current state and ArrivalTest ending the two
 * walking states. GoToTarget and StopMovement start and halt the nav agent together with the walk
 * animation. Level data comes in through InitWithCurrentLevel, which both the start and Upgrade
 * use.
 */
#include "shop/WorkerController.h"

#include <algorithm>

#include "core/DataManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/nav/NavAgent.h"
#include "shop/CharacterStack.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkedAnimal.h"
#include "shop/ShrinkedArea.h"

namespace {
// A chased creature moves a little every step; the path is asked again only once it has gone this far
// from the last destination.
constexpr float kChaseRepathDistance = 0.15f;
}  // namespace

void WorkerLevelData::Describe(engine::Describer<WorkerLevelData>& d) {
  d.Field("MoveSpeed", &WorkerLevelData::MoveSpeed)
      .Field("MaxStack", &WorkerLevelData::MaxStack)
      .Field("AnimatorSpeed", &WorkerLevelData::AnimatorSpeed)
      .Field("Props", &WorkerLevelData::Props);
}

void WorkerController::Describe(engine::Describer<WorkerController>& d) {
  d.Field("_areaType", &WorkerController::_areaType)
      .Field("_workerLevels", &WorkerController::_workerLevels, engine::Requirement::Required)
      .Field("_delayStartOnEnable", &WorkerController::_delayStartOnEnable)
      .Field("_speedChase", &WorkerController::_speedChase)
      .Field("_minDistanceStackShrinkedAnimal", &WorkerController::_minDistanceStackShrinkedAnimal)
      .Field("_characterStack", &WorkerController::_characterStack, engine::Requirement::Required)
      .Field("_shrinkedAreas", &WorkerController::_shrinkedAreas, engine::Requirement::Required)
      .Field("_animator", &WorkerController::_animator)
      .Field("_animParamSpeed", &WorkerController::_animParamSpeed)
      .Field("_navMeshAgent", &WorkerController::_navMeshAgent, engine::Requirement::Required)
      .Field("_minDistance", &WorkerController::_minDistance)
      .Operation("InitOnEnable", &WorkerController::InitOnEnable)
      .Operation("Upgrade", &WorkerController::Upgrade);
}

// --- hiring and levels ---

void WorkerController::InitOnEnable() {
  _workerLevelIndex = 0;
  _currentAreaType = _areaType;
  // Without a DataManager the type keeps its earlier value, which is Ant on a first start.
  if (const DataManager* data = DataManager::Instance()) _animalType = data->GetAreaAnimalType(_areaType);
  const ShrinkManager* machine = ShrinkManager::Instance();
  _machinePos.Reset(machine ? machine->WorkerStackTarget() : nullptr);

  // The stack's slot markers are built once; a second start keeps the creatures it carries rather than
  // dropping them out of every list.
  if (CharacterStack* stack = _characterStack.Get(); stack && !_isStackBuilt) {
    stack->Init(false);
    _isStackBuilt = true;
  }
  // Props of every level are hidden, not just the first level's, because a second start may come
  // after upgrades. InitWithCurrentLevel below then shows those of level 1, so it has to run after
  // this loop.
  for (const WorkerLevelData& level : _workerLevels) {
    for (const auto& prop : level.Props) {
      if (engine::SceneObject* object = prop.Get()) object->SetActive(false);
    }
  }
  ClearCurrentShrinkedTarget();
  // Leaving Stacking before InitWithCurrentLevel matters: that method does not touch the speed
  // during a chase, so a worker restarted in mid-chase would keep its chase speed.
  SetState(WorkerState::Idle);
  StopMovement();
  InitWithCurrentLevel();
  _isHired = true;
  // A second start within the delay replaces the pending trip instead of adding another.
  CancelInvoke(&WorkerController::GoToMachine);
  Invoke(&WorkerController::GoToMachine, _delayStartOnEnable);
}

// The index is clamped into the list, so with three levels an index of 5 gives the third. The
// pointer refers into _workerLevels and is good only while that vector is unchanged.
const WorkerLevelData* WorkerController::CurrentLevelData() const {
  // Also keeps size() - 1 below from wrapping around on an empty list.
  if (_workerLevels.empty()) return nullptr;
  const size_t index =
      std::clamp<size_t>(static_cast<size_t>(std::max(_workerLevelIndex, 0)), 0, _workerLevels.size() - 1);
  return &_workerLevels[index];
}

void WorkerController::InitWithCurrentLevel() {
  const WorkerLevelData* level = CurrentLevelData();
  if (!level) return;
  if (CharacterStack* stack = _characterStack.Get()) stack->SetCapacity(level->MaxStack);
  // During a chase the chase speed stays; the new walking speed is applied by the ResetSpeed that
  // follows the chase.
  if (_currentState != WorkerState::Stacking) ResetSpeed();
  UpdateAnimatorSpeed();
  EnableLevelProps(true);
}

void WorkerController::Upgrade() {
  // Must come before the index moves, since EnableLevelProps works on the current level and would
  // otherwise leave the old props showing.
  EnableLevelProps(false);
  const int32_t last = std::max(static_cast<int32_t>(_workerLevels.size()) - 1, 0);
  // With three levels, repeated upgrades take the index from 0 to 1, to 2, and then leave it at 2.
  _workerLevelIndex = std::min(_workerLevelIndex + 1, last);
  InitWithCurrentLevel();
  OnUpgrade.Raise();
}

void WorkerController::EnableLevelProps(bool enabled) {
  const WorkerLevelData* level = CurrentLevelData();
  if (!level) return;
  for (const auto& prop : level->Props) {
    if (engine::SceneObject* object = prop.Get()) object->SetActive(enabled);
  }
}

void WorkerController::UpdateAnimatorSpeed() {
  const WorkerLevelData* level = CurrentLevelData();
  if (engine::Animator* animator = _animator.Get(); animator && level) animator->speed = level->AnimatorSpeed;
}

void WorkerController::SetSpeed(float speed) {
  if (engine::NavAgent* agent = _navMeshAgent.Get()) agent->SetSpeed(speed);
}

void WorkerController::ResetSpeed() {
  if (const WorkerLevelData* level = CurrentLevelData()) SetSpeed(level->MoveSpeed);
}

// --- state ---

void WorkerController::SetState(WorkerState state) {
  // Re-entering the current state does not restart its clock. WaitForMachine is called on each
  // step that finds no creature, and TimeInState still counts from the first of them.
  if (state == _currentState) return;
  _currentState = state;
  _stateStartTime = GetTime().NowTicks();
}

float WorkerController::TimeInState() const {
  return static_cast<float>(engine::Time::ToSeconds(GetTime().NowTicks() - _stateStartTime));
}

bool WorkerController::IsStackMax() const {
  const CharacterStack* stack = _characterStack.Get();
  return stack && stack->IsFull();
}

// A missing stack counts as empty here and as not full in IsStackMax.
bool WorkerController::IsStackEmpty() const {
  const CharacterStack* stack = _characterStack.Get();
  return !stack || stack->IsEmpty();
}

ShrinkedAnimal* WorkerController::CurrentShrinkedTarget() const {
  return _currentShrinkedTarget.Get();
}

ShrinkedArea* WorkerController::ShrinkedAreaTarget() const {
  return _shrinkedAreaTarget.Get();
}

void WorkerController::ClearCurrentShrinkedTarget() {
  _currentShrinkedTarget.Reset();
}

// --- every fixed step ---

void WorkerController::FixedUpdate(float /*fixedDeltaTime*/) {
  switch (_currentState) {
    case WorkerState::WaitingForMachine:
      TryGetShrinkedAnimalToChase();
      break;
    case WorkerState::Stacking:
      HandleStacking();
      break;
    case WorkerState::Unloading:
      HandleUnloading();
      break;
    default:
      break;
  }
  // Runs after the switch, so a walk begun in this same step is tested too.
  ArrivalTest();
}

void WorkerController::ArrivalTest() {
  engine::NavAgent* agent = _navMeshAgent.Get();
  // A stopped agent never arrives, which keeps Idle, waiting and unloading workers out of this
  // test. While a path is pending, the remaining distance is not yet used.
  if (!agent || agent->IsStopped() || agent->PathPending() || agent->RemainingDistance() > _minDistance)
    return;
  if (_currentState == WorkerState::GoingToGarden) {
    StartUnload();
  } else if (_currentState == WorkerState::GoingToMachine) {
    WaitForMachine();
  }
}

// --- the round ---

void WorkerController::GoToMachine() {
  SetState(WorkerState::GoingToMachine);
  // Heads for the machine's stack target found at the start, or for the machine itself when there
  // was none.
  if (const engine::SceneObject* target = _machinePos.Get()) {
    GoToTarget(target->GetTransform().Position());
  } else if (const ShrinkManager* machine = ShrinkManager::Instance()) {
    GoToTarget(machine->GetTransform().Position());
  }
}

void WorkerController::WaitForMachine() {
  SetState(WorkerState::WaitingForMachine);
  ResetSpeed();
  StopMovement();
}

void WorkerController::TryGetShrinkedAnimalToChase() {
  const ShrinkManager* machine = ShrinkManager::Instance();
  ShrinkedAnimal* animal = machine ? machine->GetAnimalOfType(_animalType) : nullptr;
  if (!animal) {
    // A chasing worker may have strayed from the machine, so it walks back with its partly filled
    // stack. One that is already waiting just stays where it is.
    if (_currentState == WorkerState::Stacking) {
      GoToMachine();
    } else {
      WaitForMachine();
    }
    return;
  }
  _currentShrinkedTarget.Reset(animal);
  GoToTarget(animal->GetTransform().Position());
  StartStacking();
}

void WorkerController::StartStacking() {
  SetState(WorkerState::Stacking);
  SetSpeed(_speedChase);
}

void WorkerController::EndStacking() {
  ResetSpeed();
  SearchAvailableGarden();
}

// Takes one decision per fixed step: finish, pick another creature, follow the current one, or
// pick it up. The checks are ordered so that a full stack ends the chase before any target is
// looked at.
void WorkerController::HandleStacking() {
  CharacterStack* stack = _characterStack.Get();
  if (!stack || stack->IsFull()) {
    EndStacking();
    return;
  }
  ShrinkedAnimal* target = _currentShrinkedTarget.Get();
  // The target may vanish or stop being stackable while the worker is on its way; another is then
  // chosen at once.
  if (!target || !target->IsStackable()) {
    ClearCurrentShrinkedTarget();
    TryGetShrinkedAnimalToChase();
    return;
  }
  const engine::Vec3 at = target->GetTransform().Position();
  // A creature moving 0.04 straight away each step is followed anew on the fourth step, when it is
  // 0.16 from _destination.
  if (glm::distance(at, _destination) > kChaseRepathDistance) GoToTarget(at);
  if (glm::distance(at, GetTransform().Position()) > _minDistanceStackShrinkedAnimal) return;
  // Refused inside the stack's push cooldown: the same creature is simply chosen again.
  stack->AddToStack(target);
  ClearCurrentShrinkedTarget();
  // Fullness is read again after the push. With a capacity of 2, the first creature leads to
  // another chase and the second to a garden.
  if (stack->IsFull()) {
    EndStacking();
  } else {
    TryGetShrinkedAnimalToChase();
  }
}

void WorkerController::SearchAvailableGarden() {
  ShrinkedArea* chosen = nullptr;
  for (const engine::Ref<ShrinkedArea>& ref : _shrinkedAreas) {
    ShrinkedArea* garden = ref.Get();
    if (garden && garden->Object().ActiveInHierarchy() && !garden->IsFullAnimals()) {
      chosen = garden;
      break;
    }
  }
  // When no garden has room, the first one is the goal anyway. On arrival HandleUnloading finds it
  // full and searches again, so the worker keeps trying with its load until a garden has room.
  if (!chosen && !_shrinkedAreas.empty()) chosen = _shrinkedAreas.front().Get();
  _shrinkedAreaTarget.Reset(chosen);
  SetState(WorkerState::GoingToGarden);
  if (chosen) GoToTarget(chosen->WorkerTarget());
}

void WorkerController::StartUnload() {
  SetState(WorkerState::Unloading);
  StopMovement();
}

void WorkerController::HandleUnloading() {
  CharacterStack* stack = _characterStack.Get();
  if (!stack || stack->IsEmpty()) {
    GoToMachine();
    return;
  }
  ShrinkedArea* garden = _shrinkedAreaTarget.Get();
  // The garden can fill up or be switched off between steps; what is left on the stack then goes
  // to the next garden chosen.
  if (!garden || !garden->Object().ActiveInHierarchy() || garden->IsFullAnimals()) {
    SearchAvailableGarden();
    return;
  }
  // Deliveries are counted from what actually left the stack: 5 before and 4 after adds 1, and a
  // garden that takes nothing adds none.
  const int32_t before = stack->Count();
  garden->AddStackedAnimalToArea(stack);
  if (stack->Count() < before) _deliveries += before - stack->Count();
}

// --- walking ---

void WorkerController::GoToTarget(const engine::Vec3& target) {
  // Remembered even without an agent, because HandleStacking measures the creature's movement
  // against it.
  _destination = target;
  if (engine::NavAgent* agent = _navMeshAgent.Get()) {
    // Undoes StopMovement; a stopped agent would neither walk nor pass ArrivalTest.
    agent->SetIsStopped(false);
    agent->SetUpdateRotation(true);
    agent->SetDestination(target);
  }
  SetAnimatorParameter(1);
}

void WorkerController::StopMovement() {
  SetAnimatorParameter(0);
  if (engine::NavAgent* agent = _navMeshAgent.Get()) agent->SetIsStopped(true);
}

void WorkerController::SetAnimatorParameter(float value) {
  if (engine::Animator* animator = _animator.Get()) animator->SetFloat(_animParamSpeed, value);
}
