#pragma once

#include <cstdint>
#include <string>

#include "core/CatalogueEnums.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/data/RegistryFwd.h"
#include "shop/CustomerState.h"

namespace engine {
class Animator;
class FeedbackPlayer;
class Image;
class NavAgent;
}  // namespace engine
class AccessoriesStand;
class AccessoryItem;
class AnimalTypeChannelSO;
class CustomersQueue;
class MoneySpawner;
class ShrinkedAnimal;
class ShrinkedArea;
class ShrinkedAreaEventChannelSO;
class ShrinkedRareArea;

// A customer (on the pooled customer template): comes for one creature type, may watch the rare
// creature of its area first, queues at a garden of its type, is handed a creature that then follows
// it, may take an accessory from a stand of its area, pays (at the reception, or on the spot without
// one) and walks out, back into the pool. Driven by CurrentState; walking is done by its NavAgent and
// an arrival is a remaining distance of at most _minDistance.
//
// Payment modes (GameSettings.UseReception): with the reception the whole bill is paid there, and
// once the coins of any payment are out the customer leaves; without it the creature is paid when it
// reaches the customer and an accessory at its stand.
class CustomerController : public engine::Component {
 public:
  static void Describe(engine::Describer<CustomerController>& d);

  // --- settings ---
  engine::Ref<engine::SceneObject> _posFollow;  // the point the bought creature follows
  engine::Ref<engine::SceneObject> _posHand;
  engine::Ref<engine::SceneObject> _posHead;
  engine::Ref<engine::SceneObject> _posBack;
  float _chanceGoToRareAnimal = 1;        // 0..1
  float _minDurationWatchRareAnimal = 1;  // seconds
  float _maxDurationWatchRareAnimal = 1;  // seconds
  engine::Ref<engine::Animator> _animator;
  std::string _animParamSpeed = "Speed";  // float: 1 walking, 0 standing
  float _animSpeed = 0.7f;                // playback speed, set when enabled
  float _rotationSpeed = 1;               // turning rate factor of the facing routine
  float _rotationMinDistance = 1;         // degrees; the facing routine stops below this
  float _durationPickAnimal = 1;          // seconds looking at the garden before joining its queue
  // Seconds a customer stands at an empty garden before giving up and leaving without buying, once its
  // waiting holds the shop up (see IsHoldingTheShopUp); 0 waits for ever. Waiting for ever can lock the
  // shop: when every customer the shop admits waits at gardens that stay empty (their creatures stuck
  // behind a machine pen full of another kind), nobody comes for the creatures that are there and
  // nothing is sold again.
  float _patienceAtEmptyGarden = 0;
  engine::Ref<engine::SceneObject> _canvasDesires;  // the bubble
  engine::Ref<engine::Image> _imgAnimalIcon;
  engine::Ref<engine::SceneObject> _imgBuyIcon;
  engine::Ref<engine::SceneObject> _imgRareWatch;
  engine::Ref<engine::SceneObject> _imgCollecting;
  engine::Ref<engine::SceneObject> _imgFinished;
  engine::Ref<MoneySpawner> _moneySpawner;
  engine::Ref<engine::SceneObject> _posCoinSpawn;
  float _delayShowCanvasAfterPay = 1;              // seconds after it starts to leave
  engine::Ref<engine::SceneObject> _posCoinCurve;  // declared for the scenes; not read here
  engine::Ref<engine::NavAgent> _navMeshAgent;
  float _minDistance = 1;  // metres of remaining path that count as arrived
  engine::Ref<engine::FeedbackPlayer> _feedbackOnReachDestination;  // may be absent
  engine::Ref<engine::FeedbackPlayer> _feedbackOnPay;               // when the coins come out; may be absent
  ShrinkedAreaEventChannelSO* _shrinkedAnimalPlacedChannel = nullptr;
  AnimalTypeChannelSO* _onAnimalSellChannel = nullptr;

  // Right after the customers manager activated it: the wish and the walking speed factor.
  void Init(AnimalType animalRequested, float speedMultiple);
  // A garden hands it a creature.
  void CollectAnimal(ShrinkedAnimal* shrinkedAnimal);
  // Its creature reached the follow point (the first time after the handover).
  void OnAnimalReachedDestination();
  // The reception serves it; its coins start after `payDelay` seconds. Ignored unless WaitingToPay.
  void OnPurchaseSucceed(float payDelay);
  // Listener of _shrinkedAnimalPlacedChannel while enabled.
  void OnAnimalPlaced(ShrinkedArea* shrinkedArea);
  void EndWatchRareAnimal();
  void ShowFinishedCanvas();
  void PlayPayFeedback();

  // --- queues and walking ---
  void SetQueue(CustomersQueue* queue);
  // Walks to the next place of its queue (called by the queue when it closes up, too).
  void GoToLine();
  void ReachQueue();
  void LeaveCurrentQueue();
  void GoToTarget(const engine::Vec3& target);
  void StopMovement();
  void RotateTowardsTarget(const engine::Vec3& target);
  void SetMovementSpeedMultiplier(float multiple);
  void SetState(CustomerState state);

  // Creature price, plus the accessory's when it took one.
  int32_t GetTotalBill() const;
  // The catalogue price of the bought creature's type (0 without a creature).
  int32_t GetAnimalPrice() const;

  // --- bubble ---
  void ShowAnimalCanvas();
  void ShowCollectingCanvas();
  void ShowBuyCanvas();
  void ShowRareAnimalCanvas();
  void HideAllImages();
  void HideCanvas();

  // --- read-only state ---
  AccessoryItem* PurchasedAccessoryItem() const { return _purchasedAccessoryItem.Get(); }
  ShrinkedAnimal* PurchasedAnimal() const { return _purchasedAnimal.Get(); }
  // The follow point, or the customer itself without one.
  engine::SceneObject& PositionToFollow() const;
  // Where its coins appear, or the customer itself without a marker.
  engine::SceneObject& CoinSpawnPos() const;
  AnimalType DesiredAnimal() const { return _desiredAnimal; }
  ::AreaType AreaType() const { return _areaType; }
  CustomerState CurrentState() const { return _currentState; }
  // Seconds of game time in the current state.
  float TimeInState() const;
  CustomersQueue* CurrentQueue() const { return _currentQueue.Get(); }
  ShrinkedArea* TargetShrinkedArea() const { return _shrinkedArea.Get(); }
  AccessoriesStand* TargetStand() const { return _targetStand.Get(); }
  ShrinkedRareArea* TargetRareArea() const { return _targetRareArea.Get(); }
  engine::Vec3 Destination() const { return _destination; }

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate(float fixedDeltaTime) override;

 private:
  static bool UseReception();
  void WatchRareAnimal();
  void GoToShrinkedArea(ShrinkedArea* targetArea);
  void StartPickingAnimal();
  void WaitForAnimal();
  void TryGoToAccessoriesStand();
  void GetAccessoriesFromStand();
  void GoToReception();
  void WaitToPay();
  void Leave();
  void Disable();
  void OnReachedDestination();
  void SpawnMoney(int32_t amount, float payDelay);
  void OnMoneySpawnCompleted();
  // Reports the sale of the creature (missions, zones).
  void ReportSale();
  void SetAnimatorSpeed(float value);
  void ShowOnly(engine::SceneObject* icon);
  engine::Routine RotateTowardsRoutine(engine::Vec3 target);

  engine::Ref<CustomersQueue> _currentQueue;
  engine::Ref<ShrinkedArea> _shrinkedArea;
  engine::Vec3 _destination{0, 0, 0};
  bool _isRotating = false;
  engine::RoutineHandle _rotateRoutine;
  int64_t _stateStartTime = 0;  // engine::Time ticks
  engine::Ref<AccessoriesStand> _targetStand;
  engine::Ref<ShrinkedRareArea> _targetRareArea;
  ::AreaType _areaType = ::AreaType::Area1;
  float _originSpeed = 0;
  float _waitedAtEmptyGarden = 0;  // seconds in WaitingToCollect with the own garden empty, in a row
  // Every place in the shop is taken and another open garden holds creatures nobody is queued for.
  bool IsHoldingTheShopUp() const;
  engine::Ref<AccessoryItem> _purchasedAccessoryItem;
  engine::Ref<ShrinkedAnimal> _purchasedAnimal;
  AnimalType _desiredAnimal = AnimalType::Ant;
  CustomerState _currentState = CustomerState::Entering;
  engine::Subscriptions _subscriptions;  // the channels heard while enabled
};
