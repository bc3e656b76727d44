/*
 * Drives one reusable customer through a shop visit as a state machine. FixedUpdate handles the
 * states that depend on time or stock, and when the walking agent comes within _minDistance,
 * OnReachedDestination picks the next step. A visit may start at a rare creature, then goes
 * through garden, picking, waiting, collecting and accessories, and ends with leaving.
 * UseReception decides whether the customer pays one bill at the desk or pays on the spot for each
 * purchase. The money spawner's completion callback moves a paying customer on. OnEnable clears
 * the previous visit and must run before Init.
 */
#include "shop/CustomerController.h"

#include <algorithm>
#include <cmath>

#include "core/DataManager.h"
#include "core/EventChannels.h"
#include "core/GameManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Callback.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/nav/NavAgent.h"
#include "engine/services/AudioSdk.h"
#include "engine/ui/Image.h"
#include "framework/TwTrash.h"
#include "progression/MissionType.h"
#include "progression/TwMissionsManager.h"
#include "services/SoundManager.h"
#include "shop/AccessoriesStand.h"
#include "shop/AccessoryItem.h"
#include "shop/CustomersManager.h"
#include "shop/CustomersQueue.h"
#include "shop/MoneySpawner.h"
#include "shop/Reception.h"
#include "shop/ShopChannels.h"
#include "shop/ShrinkedAnimal.h"
#include "shop/ShrinkedArea.h"
#include "shop/ShrinkedRareArea.h"

namespace {
// The turn about the vertical axis that faces `target` from `from`; `current` when they stand on the
// same vertical line.
engine::Quat FlatLookRotation(const engine::Vec3& from, const engine::Vec3& target,
                              const engine::Quat& current) {
  // The second component holds the z difference; height is ignored, so the customer stays upright.
  const engine::Vec2 d(target.x - from.x, target.z - from.z);
  // The length is squared, so this means closer than 0.0001 units, where no direction can be
  // derived.
  if (glm::dot(d, d) < 1e-8f) return current;
  // A target straight along +z gives 0 degrees, one along +x gives 90.
  return glm::angleAxis(std::atan2(d.x, d.y), engine::Vec3(0, 1, 0));  // forward is +z
}

float AngleDegrees(const engine::Quat& a, const engine::Quat& b) {
  // A quaternion and its negative are the same rotation, hence the absolute value. The cap at 1
  // keeps a rounding excess out of acos, which would return NaN. A dot of 0.7071 gives 2 * 45 = 90
  // degrees.
  const float dot = std::min(1.0f, std::abs(glm::dot(a, b)));
  return glm::degrees(2.0f * std::acos(dot));
}

// Callers pass the customer's own position as the fallback, and FlatLookRotation then keeps the
// current rotation: with nothing to face, no turn happens.
engine::Vec3 PositionOf(const engine::Component* c, const engine::Vec3& fallback) {
  return c ? c->GetTransform().Position() : fallback;
}
}  // namespace

void CustomerController::Describe(engine::Describer<CustomerController>& d) {
  d.Field("_posFollow", &CustomerController::_posFollow, engine::Requirement::Required)
      .Field("_posHand", &CustomerController::_posHand, engine::Requirement::Required)
      .Field("_posHead", &CustomerController::_posHead, engine::Requirement::Required)
      .Field("_posBack", &CustomerController::_posBack, engine::Requirement::Required)
      .Field("_chanceGoToRareAnimal", &CustomerController::_chanceGoToRareAnimal)
      .Field("_minDurationWatchRareAnimal", &CustomerController::_minDurationWatchRareAnimal)
      .Field("_maxDurationWatchRareAnimal", &CustomerController::_maxDurationWatchRareAnimal)
      .Field("_animator", &CustomerController::_animator)
      .Field("_animParamSpeed", &CustomerController::_animParamSpeed)
      .Field("_animSpeed", &CustomerController::_animSpeed)
      .Field("_rotationSpeed", &CustomerController::_rotationSpeed)
      .Field("_rotationMinDistance", &CustomerController::_rotationMinDistance)
      .Field("_durationPickAnimal", &CustomerController::_durationPickAnimal)
      .Field("_patienceAtEmptyGarden", &CustomerController::_patienceAtEmptyGarden)
      .Field("_canvasDesires", &CustomerController::_canvasDesires, engine::Requirement::Required)
      .Field("_imgAnimalIcon", &CustomerController::_imgAnimalIcon, engine::Requirement::Required)
      .Field("_imgBuyIcon", &CustomerController::_imgBuyIcon, engine::Requirement::Required)
      .Field("_imgRareWatch", &CustomerController::_imgRareWatch, engine::Requirement::Required)
      .Field("_imgCollecting", &CustomerController::_imgCollecting, engine::Requirement::Required)
      .Field("_imgFinished", &CustomerController::_imgFinished, engine::Requirement::Required)
      .Field("_moneySpawner", &CustomerController::_moneySpawner, engine::Requirement::Required)
      .Field("_posCoinSpawn", &CustomerController::_posCoinSpawn, engine::Requirement::Required)
      .Field("_delayShowCanvasAfterPay", &CustomerController::_delayShowCanvasAfterPay)
      .Field("_posCoinCurve", &CustomerController::_posCoinCurve)
      .Field("_navMeshAgent", &CustomerController::_navMeshAgent, engine::Requirement::Required)
      .Field("_minDistance", &CustomerController::_minDistance)
      .Field("_feedbackOnReachDestination", &CustomerController::_feedbackOnReachDestination)
      .Field("_feedbackOnPay", &CustomerController::_feedbackOnPay)
      .Field("_shrinkedAnimalPlacedChannel", &CustomerController::_shrinkedAnimalPlacedChannel)
      .Field("_onAnimalSellChannel", &CustomerController::_onAnimalSellChannel)
      .Operation("EndWatchRareAnimal", &CustomerController::EndWatchRareAnimal)
      .Operation("ShowFinishedCanvas", &CustomerController::ShowFinishedCanvas);
}

// Asked anew at each decision rather than stored. Missing data or settings mean paying on the
// spot.
bool CustomerController::UseReception() {
  const DataManager* data = DataManager::Instance();
  return data && data->GameSettings() && data->GameSettings()->UseReception;
}

// --- lifecycle ---

void CustomerController::OnEnable() {
  // A pooled customer starts afresh. Scheduled calls survive deactivation, so the previous visit's
  // pending "done" icon and watch end are dropped here, or they would fire on the new visit.
  StopAllRoutines();
  _isRotating = false;
  CancelInvoke(&CustomerController::ShowFinishedCanvas);
  CancelInvoke(&CustomerController::EndWatchRareAnimal);
  if (engine::Animator* animator = _animator.Get()) animator->speed = _animSpeed;
  _shrinkedArea.Reset();
  _purchasedAnimal.Reset();
  _purchasedAccessoryItem.Reset();
  _currentQueue.Reset();
  _targetStand.Reset();
  _targetRareArea.Reset();
  _waitedAtEmptyGarden = 0;
  // Disable puts the agent's speed back before the customer is switched off, so this reads the
  // plain speed and not one multiplied on the previous visit.
  if (engine::NavAgent* agent = _navMeshAgent.Get()) _originSpeed = agent->Speed();
  if (_shrinkedAnimalPlacedChannel) {
    _subscriptions.Add(_shrinkedAnimalPlacedChannel->Subscribe(this, &CustomerController::OnAnimalPlaced));
  }
  HideCanvas();
  SetState(CustomerState::Entering);
}

void CustomerController::OnDisable() {
  _subscriptions.Reset();
}

// Sends a freshly enabled customer on its way, first to a rare creature or straight to a garden
// that has the wanted type.
void CustomerController::Init(AnimalType animalRequested, float speedMultiple) {
  _desiredAnimal = animalRequested;
  if (const DataManager* data = DataManager::Instance())
    _areaType = data->GetAreaByAnimalType(animalRequested);
  // Holds for the way in; StartPickingAnimal returns the customer to normal speed.
  if (speedMultiple != 1.0f) SetMovementSpeedMultiplier(speedMultiple);
  CustomersManager* manager = CustomersManager::Instance();
  const float r = GetRandom().Value();
  ShrinkedRareArea* rare = manager ? manager->GetAvailableRareAnimal(_areaType) : nullptr;
  // With a chance of 0.25, a draw of 0.2 goes to the rare creature and one of 0.6 to the garden.
  // Without an available rare creature the draw has no effect.
  if (r <= _chanceGoToRareAnimal && rare) {
    _targetRareArea = rare;
    SetState(CustomerState::GoingToRareAnimal);
    engine::SceneObject* spot = rare->GetRandomInteractionPoint();
    GoToTarget(spot ? spot->GetTransform().Position() : rare->GetTransform().Position());
    return;
  }
  GoToShrinkedArea(manager ? manager->GetShrinkedArea(_desiredAnimal) : nullptr);
}

// --- the state machine, every fixed step ---

void CustomerController::FixedUpdate(float fixedDeltaTime) {
  switch (_currentState) {
    case CustomerState::PickingAnimal:
      if (TimeInState() > _durationPickAnimal) WaitForAnimal();
      break;
    case CustomerState::WaitingToCollect: {
      ShrinkedArea* own = _shrinkedArea.Get();
      // Patience runs only while the customer's own garden is empty and no other one is offered.
      // Stock in the garden sets the waiting time back to 0.
      if (own && own->IsEmpty()) {
        CustomersManager* manager = CustomersManager::Instance();
        ShrinkedArea* other = manager ? manager->GetShrinkedArea(_desiredAnimal) : nullptr;
        // The manager may name the garden the customer already waits at. Going there again would
        // give up the place in line, so that case counts as waiting.
        if (other && other != own) {
          GoToShrinkedArea(other);
          break;
        }
        _waitedAtEmptyGarden += fixedDeltaTime;
        // With a patience of 10 and steps of 0.02 s, this can pass after about 500 steps. A
        // patience of 0 or less switches it off, and even an impatient customer stays unless
        // leaving would make room for a sale elsewhere.
        if (_patienceAtEmptyGarden > 0 && _waitedAtEmptyGarden > _patienceAtEmptyGarden &&
            IsHoldingTheShopUp()) {
          Leave();
        }
      } else {
        _waitedAtEmptyGarden = 0;
      }
      break;
    }
    case CustomerState::GoingToAccesories: {
      AccessoriesStand* stand = _targetStand.Get();
      // The stand can sell out while the customer is on the way, so another one is sought. A
      // customer already holding an item is left alone: without the reception it remains in this
      // state until its coins are out.
      if ((!stand || stand->RemainingItems() < 1) && !_purchasedAccessoryItem) TryGoToAccessoriesStand();
      break;
    }
    default:
      break;
  }
  if (!Object().ActiveInHierarchy()) return;
  engine::NavAgent* agent = _navMeshAgent.Get();
  // StopMovement sets the stopped flag, so a halted customer does not arrive again on each step.
  // While a path is still being worked out, the remaining distance cannot be relied on for the new
  // target.
  if (agent && !agent->IsStopped() && !agent->PathPending() && agent->RemainingDistance() <= _minDistance) {
    OnReachedDestination();
  }
}

// True when the shop has its maximum of customers while some other garden has stock and nobody
// queueing for it. This customer then occupies a place that a buyer for that stock could use. A
// garden without a queue object counts as having nobody waiting.
bool CustomerController::IsHoldingTheShopUp() const {
  const CustomersManager* manager = CustomersManager::Instance();
  if (!manager || !manager->IsMaxCustomers()) return false;
  const ShrinkedArea* own = _shrinkedArea.Get();
  for (const engine::Ref<ShrinkedArea>& ref : manager->AvailableShrinkedAreas()) {
    const ShrinkedArea* garden = ref.Get();
    if (!garden || garden == own || garden->IsEmpty()) continue;
    const CustomersQueue* queue = garden->CustomerQueue();
    if (!queue || queue->QueueCount() == 0) return true;
  }
  return false;
}

void CustomerController::OnReachedDestination() {
  switch (_currentState) {
    // Entering is handled like arriving at the garden.
    case CustomerState::Entering:
    case CustomerState::ReachingShrinkedArea:
      StartPickingAnimal();
      break;
    case CustomerState::GoingToRareAnimal:
      WatchRareAnimal();
      break;
    // A customer already waiting walks again when the line moves up, and reports its new place to
    // the queue on arrival.
    case CustomerState::WaitingToCollect:
      WaitForAnimal();
      break;
    case CustomerState::CollectingAnimal:
      StopMovement();
      break;
    case CustomerState::GoingToAccesories:
      GetAccessoriesFromStand();
      break;
    case CustomerState::GoingToPay:
    // Closing up in the pay line leads through WaitToPay again, which halts the customer and its
    // creature at the new spot.
    case CustomerState::WaitingToPay:
      WaitToPay();
      break;
    case CustomerState::Leaving:
      Disable();
      // Returns instead of breaking, because the customer has just been switched off and must not
      // play the arrival feedback.
      return;
    case CustomerState::WatchingRareAnimal:
    case CustomerState::PickingAnimal:
    case CustomerState::Paying:
      break;
  }
  if (engine::FeedbackPlayer* feedback = _feedbackOnReachDestination.Get()) feedback->Play();
}

// --- rare creature ---

void CustomerController::WatchRareAnimal() {
  // The state is set before the turn starts, since the turning routine remembers the state it
  // began in and stops once that changes. StartPickingAnimal, WaitForAnimal and WaitToPay keep the
  // same order.
  SetState(CustomerState::WatchingRareAnimal);
  StopMovement();
  RotateTowardsTarget(PositionOf(_targetRareArea.Get(), GetTransform().Position()));
  ShowRareAnimalCanvas();
  const float duration = GetRandom().Range(_minDurationWatchRareAnimal, _maxDurationWatchRareAnimal);
  // OnEnable cancels this call, so a watch that was cut short cannot end in the next visit.
  Invoke(&CustomerController::EndWatchRareAnimal, duration);
}

void CustomerController::EndWatchRareAnimal() {
  // If the rare area is gone by now, nothing is paid and the visit continues.
  if (ShrinkedRareArea* rare = _targetRareArea.Get()) SpawnMoney(rare->Price(), 0);
  HideCanvas();
  CustomersManager* manager = CustomersManager::Instance();
  GoToShrinkedArea(manager ? manager->GetShrinkedArea(_desiredAnimal) : nullptr);
}

// --- garden ---

void CustomerController::GoToShrinkedArea(ShrinkedArea* targetArea) {
  if (!targetArea) {
    // No open garden (the manager spawns nobody then, but a direct spawn may): nothing to buy here.
    Leave();
    return;
  }
  _shrinkedArea = targetArea;
  _waitedAtEmptyGarden = 0;
  SetState(CustomerState::ReachingShrinkedArea);
  if (CustomersQueue* queue = targetArea->CustomerQueue()) {
    SetQueue(queue);
  } else {
    LeaveCurrentQueue();
    GoToTarget(targetArea->GetTransform().Position());
  }
}

void CustomerController::StartPickingAnimal() {
  StopMovement();
  ShowAnimalCanvas();
  SetState(CustomerState::PickingAnimal);
  RotateTowardsTarget(PositionOf(_shrinkedArea.Get(), GetTransform().Position()));
  // Ends the speed multiplier that Init may have set for the way in.
  SetMovementSpeedMultiplier(1);
}

// Entered when the picking time is over and again whenever the customer reaches a new place in
// line.
void CustomerController::WaitForAnimal() {
  StopMovement();
  SetState(CustomerState::WaitingToCollect);
  ReachQueue();
  RotateTowardsTarget(PositionOf(_shrinkedArea.Get(), GetTransform().Position()));
}

void CustomerController::OnAnimalPlaced(ShrinkedArea* shrinkedArea) {
  // From collecting onwards the customer has its creature, and before the garden is chosen there
  // is nothing to switch from, so the other states ignore the event.
  if (_currentState != CustomerState::PickingAnimal && _currentState != CustomerState::ReachingShrinkedArea &&
      _currentState != CustomerState::WaitingToCollect) {
    return;
  }
  ShrinkedArea* own = _shrinkedArea.Get();
  if (!shrinkedArea || shrinkedArea == own || shrinkedArea->AnimalType() != _desiredAnimal) return;
  // Customers whose own garden still has stock stay in their line; only those at an empty garden
  // move to the one just filled.
  if (_purchasedAnimal || !own || !own->IsEmpty()) return;
  GoToShrinkedArea(shrinkedArea);
}

void CustomerController::CollectAnimal(ShrinkedAnimal* shrinkedAnimal) {
  if (!shrinkedAnimal) return;
  ShowCollectingCanvas();
  _purchasedAnimal = shrinkedAnimal;
  shrinkedAnimal->SetOwner(this);
  SetState(CustomerState::CollectingAnimal);
}

void CustomerController::OnAnimalReachedDestination() {
  // Drops calls that come outside collecting, so a creature's arrival cannot trigger a second sale
  // or payment.
  if (_currentState != CustomerState::CollectingAnimal) return;
  if (UseReception()) {
    // With the reception the line is left at once. Without it the customer keeps its place until
    // the coins are out, and OnMoneySpawnCompleted leaves the line then.
    LeaveCurrentQueue();
    TryGoToAccessoriesStand();
    return;
  }
  // Paid on the spot: this is the sale (with the reception it is counted when served there).
  ReportSale();
  SpawnMoney(GetAnimalPrice(), 0);
}

// --- accessories ---

void CustomerController::TryGoToAccessoriesStand() {
  CustomersManager* manager = CustomersManager::Instance();
  if (AccessoriesStand* stand = manager ? manager->GetRandomAvailableStand(_areaType) : nullptr) {
    _targetStand = stand;
    SetState(CustomerState::GoingToAccesories);
    engine::SceneObject* point = stand->InteractionPoint();
    GoToTarget(point ? point->GetTransform().Position() : stand->GetTransform().Position());
    return;
  }
  if (UseReception()) {
    GoToReception();
  } else {
    Leave();
  }
}

void CustomerController::GetAccessoriesFromStand() {
  // The agent is not stopped at the stand, so arrival can repeat while the customer waits for its
  // coins. This keeps it to one item and one payment.
  if (_purchasedAccessoryItem) return;
  AccessoriesStand* stand = _targetStand.Get();
  if (stand && stand->RemainingItems() > 0) {
    if (AccessoryItem* item = stand->GetItem()) {
      _purchasedAccessoryItem = item;
      engine::SceneObject* point = nullptr;
      switch (item->PositionType()) {
        case AccessoryPositionType::Hand:
          point = _posHand.Get();
          break;
        case AccessoryPositionType::Head:
          point = _posHead.Get();
          break;
        case AccessoryPositionType::Back:
          point = _posBack.Get();
          break;
      }
      engine::Transform& itemTransform = item->GetTransform();
      // An unassigned wearing point falls back to the customer's own transform.
      engine::Transform& holder = point ? point->GetTransform() : GetTransform();
      itemTransform.SetPositionAndRotation(holder.Position(), holder.Rotation());
      itemTransform.SetParent(&holder, true);
    }
  }
  if (UseReception()) {
    // With neither reception nor item nothing happens here; if the stand has run empty,
    // FixedUpdate looks for another one on a later step.
    GoToReception();
  } else if (AccessoryItem* item = _purchasedAccessoryItem.Get()) {
    SpawnMoney(item->Price(), 0);
  }
}

// --- paying ---

void CustomerController::GoToReception() {
  SetState(CustomerState::GoingToPay);
  Reception* reception = Reception::Instance();
  CustomersQueue* queue = reception ? reception->CustomerQueue() : nullptr;
  if (!queue) {
    Leave();  // no pay desk in this scene
    return;
  }
  SetQueue(queue);
  ShowBuyCanvas();
}

void CustomerController::WaitToPay() {
  StopMovement();
  // The creature halts with its buyer; GoToTarget lets it move again.
  if (ShrinkedAnimal* animal = _purchasedAnimal.Get()) animal->PauseMovement();
  ReachQueue();
  HideCanvas();
  SetState(CustomerState::WaitingToPay);
  RotateTowardsTarget(PositionOf(Reception::Instance(), GetTransform().Position()));
}

void CustomerController::OnPurchaseSucceed(float payDelay) {
  // Together with the change to Paying below, this lets a customer be charged once per turn at the
  // desk; a repeated call finds another state and returns.
  if (_currentState != CustomerState::WaitingToPay) return;
  SetState(CustomerState::Paying);
  engine::PlayCue(*this, SoundCues::kCash, 0, payDelay);  // when this customer's turn to pay comes
  if (_feedbackOnPay) Invoke(&CustomerController::PlayPayFeedback, payDelay);
  // Sound, feedback and money wait for payDelay, while the sale is reported immediately.
  SpawnMoney(GetTotalBill(), payDelay);
  ReportSale();
}

void CustomerController::PlayPayFeedback() {
  if (engine::FeedbackPlayer* feedback = _feedbackOnPay.Get()) feedback->Play();
}

void CustomerController::ReportSale() {
  const ShrinkedAnimal* animal = _purchasedAnimal.Get();
  // If the creature no longer exists, the sale is counted under the type the customer came for.
  const AnimalType type = animal ? animal->AnimalType() : _desiredAnimal;
  if (Tidewell::TwMissionsManager* missions = Tidewell::TwMissionsManager::Instance()) {
    missions->ProceedValue(Tidewell::MissionType::SellAnimal, type);
  }
  if (_onAnimalSellChannel) _onAnimalSellChannel->RaiseEvent(type);
}

void CustomerController::SpawnMoney(int32_t amount, float payDelay) {
  MoneySpawner* spawner = _moneySpawner.Get();
  if (!spawner) {
    OnMoneySpawnCompleted();  // nothing can come out; go on as if it had
    return;
  }
  // The spawner can be used several times in one visit. Without clearing, the callback would pile
  // up and one payment would move the customer on more than once.
  spawner->OnSpawnCompleted.RemoveAll();
  spawner->OnSpawnCompleted.Add(engine::Callback<>(this, &CustomerController::OnMoneySpawnCompleted));
  spawner->SpawnMoney(amount, payDelay, false);
}

void CustomerController::OnMoneySpawnCompleted() {
  // After the desk everything is paid in one bill, so leaving is the next step.
  if (UseReception()) {
    Leave();
    return;
  }
  // Without the reception, creature and accessory are paid separately, and the state tells which
  // payment has finished: after the creature comes a stand, after the accessory the exit. Other
  // states are left unchanged.
  if (_currentState == CustomerState::CollectingAnimal) {
    LeaveCurrentQueue();
    TryGoToAccessoriesStand();
  } else if (_currentState == CustomerState::GoingToAccesories) {
    Leave();
  }
}

// --- leaving ---

void CustomerController::Leave() {
  Invoke(&CustomerController::ShowFinishedCanvas, _delayShowCanvasAfterPay);
  LeaveCurrentQueue();
  SetState(CustomerState::Leaving);
  CustomersManager* manager = CustomersManager::Instance();
  // Without a manager the target is the customer's own position, so it arrives at once and is
  // switched off by Disable.
  GoToTarget(manager ? manager->GetRandomLeavePoint() : GetTransform().Position());
}

// Ends the visit: the manager forgets the customer, the accessory is hidden, the creature is
// disposed of and the agent gets its original speed back for the next OnEnable to read. Switching
// off the customer's own object comes last.
void CustomerController::Disable() {
  if (CustomersManager* manager = CustomersManager::Instance()) manager->RemoveCustomer(this);
  StopMovement();
  if (AccessoryItem* item = _purchasedAccessoryItem.Get()) item->Object().SetActive(false);
  if (ShrinkedAnimal* animal = _purchasedAnimal.Get()) Tidewell::TwTrash::Dispose(animal->Object());
  if (engine::NavAgent* agent = _navMeshAgent.Get()) agent->SetSpeed(_originSpeed);
  Object().SetActive(false);
}

// --- queues and walking ---

void CustomerController::SetQueue(CustomersQueue* queue) {
  // Leaving first keeps a customer in one line at a time; a null queue therefore just means
  // leaving.
  LeaveCurrentQueue();
  _currentQueue = queue;
  if (!queue) return;
  queue->AddToQueue(this);
  GoToLine();
}

void CustomerController::GoToLine() {
  CustomersQueue* queue = _currentQueue.Get();
  if (!queue) return;
  // A turn still in progress would go on setting the rotation while GoToTarget hands it back to
  // the agent.
  StopAllRoutines();
  _isRotating = false;
  GoToTarget(queue->GetNextPositionInQueue());
}

void CustomerController::ReachQueue() {
  if (CustomersQueue* queue = _currentQueue.Get()) queue->OnReachedQueue(this);
}

void CustomerController::LeaveCurrentQueue() {
  // Forgotten as well, so that a later queue change does not make the old line close up again.
  CustomersQueue* queue = _currentQueue.Get();
  _currentQueue.Reset();
  if (queue) queue->OnLeaveQueue(this);
}

// Undoes both StopMovement and the turning routine: the agent runs again and controls its own
// rotation, and a bought creature follows along.
void CustomerController::GoToTarget(const engine::Vec3& target) {
  _destination = target;
  if (engine::NavAgent* agent = _navMeshAgent.Get()) {
    agent->SetIsStopped(false);
    agent->SetUpdateRotation(true);
    agent->SetDestination(target);
  }
  SetAnimatorSpeed(1);
  if (ShrinkedAnimal* animal = _purchasedAnimal.Get()) animal->ResumeMovement();
}

void CustomerController::StopMovement() {
  SetAnimatorSpeed(0);
  if (engine::NavAgent* agent = _navMeshAgent.Get()) agent->SetIsStopped(true);
}

void CustomerController::SetMovementSpeedMultiplier(float multiple) {
  // Multiplies the original speed, not the current one, so factors do not build up: 1.5 followed
  // by 1 is back at normal speed.
  if (engine::NavAgent* agent = _navMeshAgent.Get()) agent->SetSpeed(_originSpeed * multiple);
}

void CustomerController::RotateTowardsTarget(const engine::Vec3& target) {
  // Two routines with different targets would pull the rotation back and forth.
  if (_rotateRoutine) StopRoutine(_rotateRoutine);
  _rotateRoutine = StartRoutine(RotateTowardsRoutine(target));
}

// The target is taken by value because the routine outlives the call that started it, and with it
// a temporary passed by the caller.
engine::Routine CustomerController::RotateTowardsRoutine(engine::Vec3 target) {
  _isRotating = true;
  if (engine::NavAgent* agent = _navMeshAgent.Get()) agent->SetUpdateRotation(false);
  const CustomerState state = _currentState;
  engine::Transform& self = GetTransform();
  engine::Quat goal = FlatLookRotation(self.Position(), target, self.Rotation());
  while (AngleDegrees(self.Rotation(), goal) > _rotationMinDistance && _currentState == state) {
    // Covers a share of the remaining angle per frame, so the turn slows towards its end: speed 5
    // and a 0.02 s frame give 0.1, a tenth. The clamp keeps a long frame from turning past the
    // goal.
    const float t = std::clamp(_rotationSpeed * GetTime().DeltaTime(), 0.0f, 1.0f);
    self.SetRotation(glm::slerp(self.Rotation(), goal, t));
    // The customer may still be shifted while turning, so the goal is worked out from its present
    // position.
    goal = FlatLookRotation(self.Position(), target, self.Rotation());
    co_await engine::WaitFrame{};
  }
  // The agent's own rotation stays off until GoToTarget turns it on again, so the reached
  // direction holds while standing.
  _isRotating = false;
}

// Restarts the state clock even when the state stays the same; PickingAnimal measures its duration
// from here.
void CustomerController::SetState(CustomerState state) {
  _currentState = state;
  _stateStartTime = GetTime().NowTicks();
}

float CustomerController::TimeInState() const {
  return static_cast<float>(engine::Time::ToSeconds(GetTime().NowTicks() - _stateStartTime));
}

void CustomerController::SetAnimatorSpeed(float value) {
  if (engine::Animator* animator = _animator.Get()) animator->SetFloat(_animParamSpeed, value);
}

// --- bill ---

int32_t CustomerController::GetAnimalPrice() const {
  const ShrinkedAnimal* animal = _purchasedAnimal.Get();
  const DataManager* data = DataManager::Instance();
  // Without a creature or price data the amount is 0, and the rest of the bill still stands.
  return animal && data ? data->GetAnimalPrice(animal->AnimalType()) : 0;
}

int32_t CustomerController::GetTotalBill() const {
  const AccessoryItem* item = _purchasedAccessoryItem.Get();
  // A creature at 30 and an accessory at 15 make 45; without an accessory it is 30.
  return GetAnimalPrice() + (item ? item->Price() : 0);
}

engine::SceneObject& CustomerController::PositionToFollow() const {
  return _posFollow ? *_posFollow.Get() : Object();
}

engine::SceneObject& CustomerController::CoinSpawnPos() const {
  return _posCoinSpawn ? *_posCoinSpawn.Get() : Object();
}

// --- bubble ---

void CustomerController::ShowOnly(engine::SceneObject* icon) {
  HideCanvas();
  HideAllImages();
  if (engine::SceneObject* canvas = _canvasDesires.Get()) canvas->SetActive(true);
  if (icon) icon->SetActive(true);
}

void CustomerController::ShowAnimalCanvas() {
  engine::Image* image = _imgAnimalIcon.Get();
  ShowOnly(image ? &image->Object() : nullptr);
  if (const DataManager* data = DataManager::Instance(); image && data) {
    image->SetSprite(data->GetAnimalSprite(_desiredAnimal));
  }
}

void CustomerController::ShowCollectingCanvas() {
  ShowOnly(_imgCollecting.Get());
}
void CustomerController::ShowBuyCanvas() {
  ShowOnly(_imgBuyIcon.Get());
}
void CustomerController::ShowRareAnimalCanvas() {
  ShowOnly(_imgRareWatch.Get());
}
void CustomerController::ShowFinishedCanvas() {
  ShowOnly(_imgFinished.Get());
}

void CustomerController::HideAllImages() {
  if (engine::Image* image = _imgAnimalIcon.Get()) image->Object().SetActive(false);
  for (engine::SceneObject* icon :
       {_imgBuyIcon.Get(), _imgRareWatch.Get(), _imgCollecting.Get(), _imgFinished.Get()}) {
    if (icon) icon->SetActive(false);
  }
}

void CustomerController::HideCanvas() {
  if (engine::SceneObject* canvas = _canvasDesires.Get()) canvas->SetActive(false);
}
