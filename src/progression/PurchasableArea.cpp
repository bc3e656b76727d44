/*
 * Runs a pad through its states, disabled, locked, purchasable and purchased, and takes the
 * keeper's money in timed steps while he stands on it. Init restores the saved state through the
 * same setters that play uses. The trigger starts PayRoutine, which lowers _remainingPrice until
 * StartPurchase takes over and CompletePurchase, perhaps after a camera delay, opens the guarded
 * object and saves. _isPlayerInTrigger ends the routine, _isPurchasing blocks a second purchase,
 * and _hasUnsavedPayment marks money taken but not yet written with the pad.
 */
#include "progression/PurchasableArea.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "character/CharacterMovement.h"
#include "core/EventChannels.h"
#include "core/GameManager.h"
#include "core/TwGameCurrency.h"
#include "engine/anim/TweenAnimation.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Registry.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AudioSdk.h"
#include "engine/services/SaveStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "framework/TwUtilities.h"
#include "presentation/CameraManager.h"
#include "presentation/RopeDisplay.h"
#include "progression/IInitable.h"
#include "services/AnalyticsManager.h"
#include "services/SoundManager.h"

namespace {
void SetActiveIfSet(const engine::Ref<engine::SceneObject>& object, bool active) {
  if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}
}  // namespace

void PurchasableArea::Describe(engine::Describer<PurchasableArea>& d) {
  d.Field("_txtRemainingPrice", &PurchasableArea::_txtRemainingPrice)
      .Field("_imgFill", &PurchasableArea::_imgFill)
      .Field("_startsDisabled", &PurchasableArea::_startsDisabled)
      .Field("_objEnableOnPurchase", &PurchasableArea::_objEnableOnPurchase)
      .Field("_delayEnableOnPurchase", &PurchasableArea::_delayEnableOnPurchase)
      .Field("_parentLocked", &PurchasableArea::_parentLocked)
      .Field("_animLock", &PurchasableArea::_animLock)
      .Field("_lockedRopeDisplay", &PurchasableArea::_lockedRopeDisplay)
      .Field("_delayUnlockAnimation", &PurchasableArea::_delayUnlockAnimation)
      .Field("_parentPurchasable", &PurchasableArea::_parentPurchasable)
      .Field("_price", &PurchasableArea::_price)
      .Field("_paymentPrecentageOfPrice", &PurchasableArea::_paymentPrecentageOfPrice)
      .Field("_delayBetweenPay", &PurchasableArea::_delayBetweenPay)
      .Field("_toMovePlayerOnPurchase", &PurchasableArea::_toMovePlayerOnPurchase)
      .Field("_posPlayerOnUnlock", &PurchasableArea::_posPlayerOnUnlock)
      .Field("_enableZoomedCameraOnPurchase", &PurchasableArea::_enableZoomedCameraOnPurchase)
      .Field("_purchaseEffectTemplate", &PurchasableArea::_purchaseEffectTemplate)
      .Field("_trashChannel", &PurchasableArea::_trashChannel)
      .Field("_keySavingId", &PurchasableArea::_keySavingId)
      .Field("_keySavingRemainingPrice", &PurchasableArea::_keySavingRemainingPrice)
      .Field("_keySavingState", &PurchasableArea::_keySavingState)
      .Field("Unlocked", &PurchasableArea::Unlocked)
      .Field("Purchased", &PurchasableArea::Purchased)
      .Operation("Init", &PurchasableArea::Init)
      .Operation("Unlock", &PurchasableArea::Unlock)
      .Operation("SetDisabled", &PurchasableArea::SetDisabled)
      .Operation("SetLocked", &PurchasableArea::SetLocked)
      .Operation("SetPurchasable", &PurchasableArea::SetPurchasable)
      .Operation("SetPurchased", &PurchasableArea::SetPurchased)
      .Operation("SetPrice", &PurchasableArea::SetPrice)
      .Operation("StartPayToArea", &PurchasableArea::StartPayToArea)
      .Operation("StopPay", &PurchasableArea::StopPay)
      .Operation("Save", &PurchasableArea::Save);
}

// --- states ---

void PurchasableArea::Init() {
  PurchableAreaState saved =
      engine::LoadSaved(GetServices().saveStore, StateKey(), PurchableAreaState::Disabled,
                        engine::SaveEnumUpTo{PurchableAreaState::Purchased});
  // Save never writes Disabled, so reading it here means there was no usable saved state, and the
  // scene's own setting decides.
  if (saved == PurchableAreaState::Disabled && !_startsDisabled) saved = PurchableAreaState::Purchasable;

  switch (saved) {
    case PurchableAreaState::Disabled:
      SetDisabled();
      break;
    case PurchableAreaState::Locked:
      // The rope id is not part of the save, so a restored lock shows rope 0 until SetLocked is
      // called with another id.
      SetLocked(0);
      break;
    case PurchableAreaState::Purchasable:
      SetPurchasable(true);
      break;
    case PurchableAreaState::Purchased:
      // Restoring goes through SetPurchased and not CompletePurchase, so the effect, the Purchased
      // responses and the analytics event do not repeat on each load.
      SetPurchased();
      break;
  }
}

// The responses run when the state is already Purchasable, though the price itself may still be
// waiting for the lock animation.
void PurchasableArea::Unlock() {
  SetPurchasable(false);
  Unlocked.Invoke();
}

void PurchasableArea::SetDisabled() {
  // A delayed price display from an earlier Unlock must not fire after the pad has left the
  // purchasable state; the other state setters cancel it for the same reason.
  CancelInvoke(&PurchasableArea::ShowPriceHolder);
  SetActiveIfSet(_objEnableOnPurchase, false);
  _currentState = PurchableAreaState::Disabled;
  Object().SetActive(false);
}

void PurchasableArea::SetLocked(int32_t ropeId) {
  CancelInvoke(&PurchasableArea::ShowPriceHolder);
  Object().SetActive(true);
  SetActiveIfSet(_objEnableOnPurchase, false);
  _lockRopeId = ropeId;
  SetActiveIfSet(_parentLocked, true);
  SetActiveIfSet(_parentPurchasable, false);
  if (RopeDisplay* display = _lockedRopeDisplay.Get()) display->Init(_lockRopeId);
  _currentState = PurchableAreaState::Locked;
}

void PurchasableArea::SetPurchasable(bool isInstant) {
  // A completion still waiting for the camera is dropped and the flag cleared, otherwise the pad
  // would turn purchased on its own or refuse to start a new purchase.
  CancelInvoke(&PurchasableArea::CompletePurchase);
  _isPurchasing = false;
  Object().SetActive(true);
  // A saved 0 is valid: it means the price was paid but the purchase had not completed.
  // StartPayToArea then goes straight to the purchase.
  SetPrice(engine::LoadSaved(GetServices().saveStore, RemainingPriceKey(), _price, engine::SaveAtLeast{0}));
  SetActiveIfSet(_objEnableOnPurchase, false);

  CancelInvoke(&PurchasableArea::ShowPriceHolder);
  if (isInstant) {
    ShowPriceHolder();
  } else {
    if (engine::TweenAnimation* anim = _animLock.Get()) anim->Restart();
    Invoke(&PurchasableArea::ShowPriceHolder, _delayUnlockAnimation);
  }
  _currentState = PurchableAreaState::Purchasable;
}

// Only the state change itself, shared by restoring and buying; saving and the Purchased responses
// belong to CompletePurchase.
void PurchasableArea::SetPurchased() {
  CancelInvoke(&PurchasableArea::ShowPriceHolder);
  SetActiveIfSet(_objEnableOnPurchase, true);
  if (engine::SceneObject* opened = _objEnableOnPurchase.Get()) {
    for (const auto& component : opened->Components()) {
      if (auto* initable = dynamic_cast<IInitable*>(component.get())) initable->InitOnEnable();
    }
  }
  // The state is set before the trash event, so listeners already see the pad as purchased.
  _currentState = PurchableAreaState::Purchased;
  if (_trashChannel) _trashChannel->RaiseEvent(&Object());
}

// Changes what is still owed, not _price, so the fill and the payment step keep using the full
// price.
void PurchasableArea::SetPrice(int32_t price) {
  _remainingPrice = price;
  RefreshPrice();
}

void PurchasableArea::ShowPriceHolder() {
  SetActiveIfSet(_parentLocked, false);
  SetActiveIfSet(_parentPurchasable, true);
}

void PurchasableArea::RefreshPrice() {
  if (engine::TextLabel* label = _txtRemainingPrice.Get()) {
    label->SetText(Tidewell::TwUtilities::SimplifyNumbers(_remainingPrice));
  }
  if (engine::Image* fill = _imgFill.Get()) {
    // A price of 200 with 50 left gives 0.75. A price of 0 counts as fully paid, which also avoids
    // the division. The clamp below covers a remaining price above the full one, which would give
    // a negative share.
    const float paid =
        _price > 0 ? 1.0f - static_cast<float>(_remainingPrice) / static_cast<float>(_price) : 1.0f;
    fill->SetFillAmount(std::clamp(paid, 0.0f, 1.0f));
  }
}

// --- paying ---

int32_t PurchasableArea::PaymentStep() const {
  // Single precision on purpose: the step of every saved pad was computed this way.
  const float step = std::ceil(_paymentPrecentageOfPrice * static_cast<float>(_price));
  // The default price of 10 at a share of 0.02 gives 0.2, rounded up to 1; a price of 130 gives
  // 2.6, rounded up to 3. The negated comparison also catches NaN, for which every ordered
  // comparison is false.
  if (!(step >= 1.0f)) return 1;  // a share of 0 (or NaN) would never finish the purchase
  // The literal rounds to 2147483648 as a float, so every value from there up, which would not fit
  // the cast below, is capped first.
  if (step >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(step);
}

void PurchasableArea::StartPayToArea() {
  _isPlayerInTrigger = true;
  if (_currentState != PurchableAreaState::Purchasable || _isPurchasing) return;
  if (_remainingPrice <= 0) {
    // Saved while the purchase was waiting for its camera: the price is paid already.
    StartPurchase();
    return;
  }
  // If the keeper leaves and returns within one delay, the old routine is still in its wait. It
  // finds the flag true again and carries on, so starting another would charge him twice as fast.
  if (IsRoutineRunning(_payRoutine)) return;
  _payRoutine = StartRoutine(PayRoutine());
}

// The routine is not stopped directly; it ends by itself when it wakes and finds the flag false.
void PurchasableArea::StopPay() {
  _isPlayerInTrigger = false;
  SavePartialPayment();
}

engine::Routine PurchasableArea::PayRoutine() {
  // The first step is taken at once and each later one after _delayBetweenPay. Without a money
  // object, or with an empty purse, the loop keeps waiting, so payment goes on as soon as there is
  // money while he stands here.
  while (_isPlayerInTrigger && _remainingPrice > 0) {
    GameManager* gameManager = GameManager::Instance();
    Tidewell::TwGameCurrency* money = gameManager ? gameManager->Money() : nullptr;
    if (money) {
      // The step comes from the full price and is not capped at what is still owed: the last step may
      // take more, and the remaining price is then held at 0.
      const int32_t toPay = std::min(PaymentStep(), money->CurrentAmount());
      if (money->Pay(toPay)) {
        // With a price of 130 and a step of 3, 43 steps pay 129. The last step takes 3 for the 1
        // still owed, leaving -2, which is then set to 0.
        _remainingPrice -= toPay;
        // A step of 0, taken with no money left, makes no sound and leaves nothing new to save.
        if (toPay > 0) {
          _hasUnsavedPayment = true;
          engine::PlayCue(*this, SoundCues::kPadTick);
        }
        _lastPurchaseTime = static_cast<float>(GetTime().Now());
        if (_remainingPrice <= 0) {
          _remainingPrice = 0;
          RefreshPrice();
          StartPurchase();  // may trash this pad: nothing of it is touched after this
          co_return;
        }
        RefreshPrice();
      }
    }
    co_await engine::WaitSeconds{_delayBetweenPay};
  }
}

void PurchasableArea::SavePartialPayment() {
  // A purchase under way is left out because CompletePurchase writes the pad itself.
  if (!_hasUnsavedPayment || _isPurchasing || _currentState != PurchableAreaState::Purchasable) return;
  // Cleared before writing, so a SaveProgress call made by the checkpoint inside SaveWithPayment
  // does not write the pad a second time.
  _hasUnsavedPayment = false;
  SaveWithPayment();
}

// Unlike SavePartialPayment, this includes a pad waiting for its camera, which stores a remaining
// price of 0. The flag stays set, so the pad still makes its own write later.
void PurchasableArea::SaveProgress() {
  if (_hasUnsavedPayment && _currentState == PurchableAreaState::Purchasable) Save();
}

// The pad's keys and the money paid for them commit in one batch: with the whole central save when it
// may run now (a checkpoint), else with the money alone. Written apart, a crash between the two would
// keep the pad and give the money back.
void PurchasableArea::SaveWithPayment() {
  engine::SaveStore* store = GetServices().saveStore;
  // Save is still called without a store because it reports the failure.
  if (!store) {
    Save();
    return;
  }
  store->BeginBatch();
  Save();
  GameManager* gameManager = GameManager::Instance();
  // When no checkpoint runs, the money must be written here, or the batch would hold the pad's
  // progress without its cost.
  if (!gameManager || !gameManager->Checkpoint()) {
    if (Tidewell::TwGameCurrency* money = gameManager ? gameManager->Money() : nullptr) money->Save();
  }
  if (store->CommitBatch() != engine::SaveResult::Ok && gameManager)
    gameManager->OnSavingError("purchasable area");
}

// Acts only when the pause begins, since the game may be closed without returning from it.
void PurchasableArea::OnApplicationPause(bool paused) {
  if (paused) SavePartialPayment();
}

void PurchasableArea::OnApplicationQuit() {
  SavePartialPayment();
}

// --- purchase ---

void PurchasableArea::StartPurchase() {
  if (_isPurchasing) return;
  _isPurchasing = true;
  engine::PlayCue(*this, SoundCues::kPurchase);
  if (_toMovePlayerOnPurchase) {
    GameManager* gameManager = GameManager::Instance();
    if (CharacterMovement* keeper = gameManager ? gameManager->CharacterMovement() : nullptr) {
      keeper->SetPosition(_posPlayerOnUnlock);
    }
  }
  // The zoom needs an object to look at, so without one the purchase completes at once. With one,
  // the delay applies even if there is no camera manager.
  if (_objEnableOnPurchase && _enableZoomedCameraOnPurchase) {
    if (CameraManager* cameras = CameraManager::Instance()) {
      cameras->EnableFollowCameraZoomed(_objEnableOnPurchase.Get(), 0);
    }
    Invoke(&PurchasableArea::CompletePurchase, _delayEnableOnPurchase);
  } else {
    CompletePurchase();
  }
}

// SetPurchased comes first so the save below stores the purchased state and deletes the remaining
// price. The responses run after that write, so they act on a purchase that has already been
// handed to the store.
void PurchasableArea::CompletePurchase() {
  SetPurchased();
  if (_purchaseEffectTemplate) {
    engine::Instantiate(GetScene(), *_purchaseEffectTemplate, GetTransform().Position(),
                        GetTransform().Rotation());
  }
  _hasUnsavedPayment = false;
  SaveWithPayment();
  Purchased.Invoke();
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->OnAreaUnlocked(_keySavingId);
}

// --- saving ---

void PurchasableArea::Save() {
  // Writing nothing leaves the keys as they were, so disabling a pad does not erase an earlier
  // saved state.
  if (_currentState == PurchableAreaState::Disabled) return;
  engine::SaveStore* store = GetServices().saveStore;
  bool ok = store && store->SaveEnum(StateKey(), _currentState) == engine::SaveResult::Ok;
  if (store) {
    // What is still owed has meaning only while purchasable; in the other states the key is
    // removed so no old amount is left behind. This runs even if writing the state failed, and
    // either failure leads to one report.
    const engine::SaveResult price = _currentState == PurchableAreaState::Purchasable
                                         ? store->Save(RemainingPriceKey(), _remainingPrice)
                                         : store->DeleteKey(RemainingPriceKey());
    ok = ok && price == engine::SaveResult::Ok;
  }
  if (!ok) {
    if (GameManager* gameManager = GameManager::Instance()) gameManager->OnSavingError("purchasable area");
  }
}

// --- trigger ---

bool PurchasableArea::IsKeeper(const engine::Collider& other) {
  return other.Object().GetComponent<engine::CharacterController>() != nullptr;
}

// Other colliders entering the volume neither start a payment nor, on leaving, stop the keeper's.
void PurchasableArea::OnTriggerEnter(engine::Collider& other) {
  if (IsKeeper(other)) StartPayToArea();
}

void PurchasableArea::OnTriggerExit(engine::Collider& other) {
  if (IsKeeper(other)) StopPay();
}

void PurchasableArea::ReportError(const std::string& message) const {
  if (engine::AnalyticsSdk* analytics = GetServices().analytics) {
    analytics->ErrorEvent(engine::ErrorSeverity::Error, message);
  }
}
