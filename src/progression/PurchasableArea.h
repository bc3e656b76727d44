#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/GameModules.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "engine/data/ResponseList.h"
#include "progression/AreaStates.h"

namespace engine {
class Image;
class TextLabel;
class TweenAnimation;
class Template;
}  // namespace engine
class RopeDisplay;
class SceneObjectEventChannelSO;

// A pad with a price. While the keeper stands on it, money flows in steps of a share of the full price
// until the price is paid; then the object it guards is shown and the pad goes to the trash. The state
// is saved under _keySavingId + _keySavingState, the remaining price (only while purchasable) under
// _keySavingId + _keySavingRemainingPrice.
//
// The component sits on the pad itself: Disabled deactivates its own object. Which scene responses call
// Init, Unlock and the state setters is scene wiring.
class PurchasableArea : public engine::Component, public GameModule {
 public:
  std::optional<SaveSlot> ModuleSaveSlot() const override { return SaveSlot::PadsBeingPaid; }
  void SaveModule() override { SaveProgress(); }

  static void Describe(engine::Describer<PurchasableArea>& d);

  // --- settings ---
  engine::Ref<engine::TextLabel> _txtRemainingPrice;  // remaining price, short form ("1.5K")
  // Optional: filled with the paid share of the full price (0 unpaid .. 1 paid).
  engine::Ref<engine::Image> _imgFill;
  bool _startsDisabled = true;  // nothing saved: disabled (true) or purchasable at once (false)
  engine::Ref<engine::SceneObject> _objEnableOnPurchase;  // optional; shown only once purchased
  float _delayEnableOnPurchase = 1;  // seconds the camera shows the opened object before completing
  engine::Ref<engine::SceneObject> _parentLocked;
  engine::Ref<engine::TweenAnimation> _animLock;  // optional; restarted when made purchasable
  engine::Ref<RopeDisplay> _lockedRopeDisplay;    // optional; the rope the locked area requires
  float _delayUnlockAnimation = 0.5f;  // seconds from the lock animation's start to showing the price
  engine::Ref<engine::SceneObject> _parentPurchasable;
  int32_t _price = 10;                      // full price
  float _paymentPrecentageOfPrice = 0.02f;  // share of the full price paid per step
  float _delayBetweenPay = 0.05f;           // seconds between payment steps
  bool _toMovePlayerOnPurchase = false;
  engine::Vec3 _posPlayerOnUnlock{0, 0, 0};  // world position the keeper is moved to
  bool _enableZoomedCameraOnPurchase = true;
  const engine::Template* _purchaseEffectTemplate = nullptr;  // optional
  SceneObjectEventChannelSO* _trashChannel = nullptr;
  std::string _keySavingId;  // prefix of the save keys; the analytics id
  std::string _keySavingRemainingPrice;
  std::string _keySavingState;
  engine::ResponseList Unlocked;   // after Unlock made the area purchasable
  engine::ResponseList Purchased;  // after the purchase completed

  // Enters the saved state (Disabled when nothing is saved, or Purchasable when _startsDisabled is
  // false). A saved value that is not a state is reported and read as nothing saved; the key is kept.
  void Init();
  // Purchasable with the lock animation, then Unlocked.
  void Unlock();
  void SetDisabled();
  void SetLocked(int32_t ropeId);
  // Loads the remaining price (saved, else _price). isInstant: price shown now, else after the lock
  // animation's delay.
  void SetPurchasable(bool isInstant);
  // Shows the opened object, sets up what it holds (InitOnEnable of its IInitable components: a
  // garden, a rare garden; each does its set-up once, so a later scene call changes nothing) and raises
  // the trash channel with the pad's own object. A pad restored as bought so opens a working garden
  // even while the garden's zone is still closed.
  void SetPurchased();
  void SetPrice(int32_t price);
  // The keeper stepped on the pad; pays only while Purchasable. A second call while paying keeps the
  // running payment (one step per _delayBetweenPay, never two).
  void StartPayToArea();
  // The keeper left the pad. A partly paid price is written at once, so the money already paid in
  // survives a restart.
  void StopPay();
  // Writes the state (nothing while Disabled), and the remaining price while Purchasable, or deletes
  // the remaining-price key. A failed write is reported as "purchasable area".
  void Save();
  // Called by the central save, inside its batch: a pad paid in part (or in full, waiting for its
  // camera) writes what it was paid, so the save never holds the money taken without it.
  void SaveProgress();

  // --- properties ---
  PurchableAreaState CurrentState() const { return _currentState; }
  int32_t RemainingPrice() const { return _remainingPrice; }
  // Money taken per step: ceiling(share x full price) in single precision; at least 1.
  int32_t PaymentStep() const;
  std::string StateKey() const { return _keySavingId + _keySavingState; }
  std::string RemainingPriceKey() const { return _keySavingId + _keySavingRemainingPrice; }
  // Every key the pad saves under. A bought pad goes to the trash bin (and may be destroyed there), so
  // the level manager reads these when it builds the level and deletes them at the level's end.
  std::vector<std::string> SaveKeys() const { return {StateKey(), RemainingPriceKey()}; }

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  engine::Routine PayRoutine();
  void StartPurchase();
  void CompletePurchase();
  void ShowPriceHolder();
  void RefreshPrice();
  void SavePartialPayment();
  void SaveWithPayment();
  void ReportError(const std::string& message) const;
  static bool IsKeeper(const engine::Collider& other);

  PurchableAreaState _currentState = PurchableAreaState::Disabled;
  int32_t _remainingPrice = 0;
  bool _isPlayerInTrigger = false;
  float _lastPurchaseTime = 0;  // game time of the last payment step, seconds
  int32_t _lockRopeId = 0;
  engine::RoutineHandle _payRoutine;
  bool _isPurchasing = false;  // the price is paid; completion may be waiting for the camera
  bool _hasUnsavedPayment = false;
};
