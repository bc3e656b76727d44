/*
 * Drives an upgrade button from the ladder that a derived class puts into _upgrade. UpdateButton
 * derives the state from the ladder, the player's level and the money, then shows the matching
 * face and the value fields. Buying and a rewarded video both go through Upgrade and then
 * UpdateButton, so the next rung shows at once. Changes of money arrive through a channel heard
 * only while the button is enabled.
 */
#include "shop/UpgradeButton.h"

#include "core/EventChannels.h"
#include "core/GameManager.h"
#include "core/TwGameCurrency.h"
#include "engine/data/Registry.h"
#include "engine/ui/TextLabel.h"
#include "framework/TwUtilities.h"
#include "progression/ExperienceSystem.h"
#include "progression/LevelDisplay.h"
#include "services/AdPlacements.h"
#include "services/AdsManager.h"

namespace {
Tidewell::TwGameCurrency* Money() {
  const GameManager* gameManager = GameManager::Instance();
  return gameManager ? gameManager->Money() : nullptr;
}
}  // namespace

void UpgradeButton::Describe(engine::Describer<UpgradeButton>& d) {
  d.Field("_txtPriceBuy", &UpgradeButton::_txtPriceBuy)
      .Field("_txtPriceAd", &UpgradeButton::_txtPriceAd)
      .Field("_lockLevelDisplay", &UpgradeButton::_lockLevelDisplay)
      .Field("_objNextLevelFieldsParent", &UpgradeButton::_objNextLevelFieldsParent)
      .Field("_btnBuy", &UpgradeButton::_btnBuy)
      .Field("_btnMax", &UpgradeButton::_btnMax)
      .Field("_btnWatchAd", &UpgradeButton::_btnWatchAd)
      .Field("_btnLocked", &UpgradeButton::_btnLocked)
      .Field("_currencyChangedChannel", &UpgradeButton::_currencyChangedChannel)
      .Field("_onUpgradeChannel", &UpgradeButton::_onUpgradeChannel)
      .Field("_objClickIndication", &UpgradeButton::_objClickIndication)
      .Operation("UpdateButton", &UpgradeButton::UpdateButton)
      .Operation("OnUpgradeClick", &UpgradeButton::OnUpgradeClick)
      .Operation("OnWatchAdClick", &UpgradeButton::OnWatchAdClick);
}

int32_t UpgradeButton::PlayerLevel() {
  const ExperienceSystem* experience = ExperienceSystem::Instance();
  return experience ? experience->CurrentLevel() : 1;
}

void UpgradeButton::OnEnable() {
  // The ladder must be found first, because UpdateButton reads _upgrade and would show the max
  // face without one. The refresh at the end also catches money changes that happened while the
  // button was disabled and not subscribed.
  InitUpgrade();
  if (_currencyChangedChannel)
    _subscriptions.Add(_currencyChangedChannel->Subscribe(this, &UpgradeButton::UpdateButton));
  UpdateButton();
}

void UpgradeButton::OnDisable() {
  _subscriptions.Reset();
}

// Compares addresses, not the objects referred to, so the argument must be one of the four _btn
// members itself. A copy would match none of them and hide every face.
void UpgradeButton::ShowOnlyFace(const engine::Ref<engine::SceneObject>& face) {
  for (const engine::Ref<engine::SceneObject>* each : {&_btnBuy, &_btnMax, &_btnWatchAd, &_btnLocked}) {
    if (engine::SceneObject* object = each->Get()) object->SetActive(each == &face);
  }
}

void UpgradeButton::UpdateButton() {
  // The order of the tests matters: a ladder at its top never shows a lock or a price. Only the
  // last branch refreshes _price, so in the other two states it keeps its earlier value.
  if (IsUpgradeAtMax()) {
    ShowOnlyFace(_btnMax);
    _state = ButtonState::MaxLevel;
  } else if (IsUpgradeLockedByLevel()) {
    ShowOnlyFace(_btnLocked);
    if (LevelDisplay* display = _lockLevelDisplay.Get()) display->Init(GetLockLevel());
    _state = ButtonState::Locked;
  } else {
    // Must be set before IsPurchasable, which checks the money against _price and not against the
    // ladder.
    _price = GetUpgradePrice();
    const std::string text = Tidewell::TwUtilities::SimplifyNumbers(_price);
    if (IsPurchasable()) {
      ShowOnlyFace(_btnBuy);
      if (engine::TextLabel* label = _txtPriceBuy.Get()) label->SetText(text);
      _state = ButtonState::Purchasable;
    } else {
      ShowOnlyFace(_btnWatchAd);
      if (engine::TextLabel* label = _txtPriceAd.Get()) label->SetText(text);
      _state = ButtonState::NotEnoughMoney;
    }
  }
  if (engine::SceneObject* hand = _objClickIndication.Get()) hand->SetActive(ToShowClickIndication());
  // Runs after _state is set, because it hides or shows the next-value fields by that state.
  UpdateDisplayFields();
}

bool UpgradeButton::IsUpgradeAtMax() {
  return !_upgrade || _upgrade->IsMax();
}

bool UpgradeButton::IsUpgradeLockedByLevel() {
  // Both conditions are needed: the rung must be marked as locked and the player must be below its
  // level. With a lock level of 5, level 4 is locked and level 5 is not.
  return _upgrade && _upgrade->IsLockedByLevel() && PlayerLevel() < _upgrade->GetLockLevel();
}

bool UpgradeButton::OffersRung() {
  // Reads the ladder again so that the answer also holds for a button that has not been enabled
  // yet. It leaves _state, _price and the faces alone.
  InitUpgrade();
  return !IsUpgradeAtMax() && !IsUpgradeLockedByLevel();
}

int32_t UpgradeButton::GetLockLevel() {
  return _upgrade ? _upgrade->GetLockLevel() : 0;
}

int32_t UpgradeButton::GetUpgradePrice() {
  return _upgrade ? _upgrade->GetUpgradePrice() : -1;
}

void UpgradeButton::UpdateDisplayFields() {
  UpdateCurrentLevelFields();
  engine::SceneObject* nextFields = _objNextLevelFieldsParent.Get();
  if (_state == ButtonState::MaxLevel) {
    if (nextFields) nextFields->SetActive(false);
    return;
  }
  if (nextFields) nextFields->SetActive(true);
  UpdateNextLevelFields();
}

bool UpgradeButton::IsPurchasable() {
  const Tidewell::TwGameCurrency* money = Money();
  return money && money->CanPay(_price);
}

void UpgradeButton::OnUpgradeClick() {
  // A price of -1 would pay the player, and a rung that cannot be bought would take the money for
  // nothing: neither is offered by the buy face, so neither is paid for.
  if (_price < 0 || IsUpgradeAtMax() || IsUpgradeLockedByLevel()) return;
  Tidewell::TwGameCurrency* money = Money();
  // Pay is the last condition, so money is taken only once the other checks have passed, and a
  // refused payment leaves the ladder unchanged.
  if (!money || !money->Pay(_price)) return;
  Upgrade();
  UpdateButton();
}

void UpgradeButton::Upgrade() {
  if (!_upgrade) return;
  _upgrade->Upgrade();
  // Raised after the ladder has moved, so listeners that read it see the new rung.
  if (_onUpgradeChannel) _onUpgradeChannel->RaiseEvent();
}

void UpgradeButton::OnWatchAdClick() {
  if (AdsManager* ads = AdsManager::Instance()) {
    // Nothing is granted here; the upgrade waits for the callback. Without an ads manager the
    // click has no effect.
    ads->ShowRewardedVideo(GetRewardedVideoName(), engine::Callback<>(this, &UpgradeButton::OnRewardedVideo));
  }
}

void UpgradeButton::OnRewardedVideo() {
  // Takes no money, so the refresh has to be called here rather than left to the currency channel.
  Upgrade();
  UpdateButton();
}

std::string UpgradeButton::GetRewardedVideoName() {
  return std::string(AdPlacements::kUpgrade);
}
