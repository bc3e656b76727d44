/*
 * Opens and closes the keeper menu from its station and keeps an indicator in step with what the
 * player could buy. Money events, upgrade events, OnEnable and SetEnabled all lead to the same
 * recalculation. It asks the ladders and the money afresh, so no affordability is stored here that
 * could go stale.
 */
#include "shop/CharacterUpgradeArea.h"

#include "core/DataManager.h"
#include "core/EventChannels.h"
#include "core/GameManager.h"
#include "core/TwGameCurrency.h"
#include "engine/data/Registry.h"
#include "shop/CharacterUpgradeMenu.h"
#include "shop/UpgradeButton.h"

void CharacterUpgradeArea::Describe(engine::Describer<CharacterUpgradeArea>& d) {
  d.Field("_objUpgradeIndicator", &CharacterUpgradeArea::_objUpgradeIndicator)
      .Field("_moneyChangedChannel", &CharacterUpgradeArea::_moneyChangedChannel)
      .Field("_characterUpgradeChannel", &CharacterUpgradeArea::_characterUpgradeChannel)
      .Operation("UpdateUpgradeAvailableIndicator", &CharacterUpgradeArea::UpdateUpgradeAvailableIndicator);
}

void CharacterUpgradeArea::OnEnable() {
  if (_moneyChangedChannel) {
    _subscriptions.Add(
        _moneyChangedChannel->Subscribe(this, &CharacterUpgradeArea::UpdateUpgradeAvailableIndicator));
  }
  if (_characterUpgradeChannel) {
    _subscriptions.Add(
        _characterUpgradeChannel->Subscribe(this, &CharacterUpgradeArea::UpdateUpgradeAvailableIndicator));
  }
  // Events raised while this was disabled went unheard, so the indicator is recalculated at once.
  UpdateUpgradeAvailableIndicator();
}

void CharacterUpgradeArea::OnDisable() {
  _subscriptions.Reset();
}

void CharacterUpgradeArea::SetEnabled(bool value) {
  // The base call goes first because the indicator reads IsEnabled().
  UpgradeArea::SetEnabled(value);
  UpdateUpgradeAvailableIndicator();
}

void CharacterUpgradeArea::OpenMenu() {
  if (CharacterUpgradeMenu* menu = CharacterUpgradeMenu::Instance()) {
    menu->SetOpenedBy(this);
    menu->ShowMenu();
  }
}

// HideMenu returns without effect during the menu's tutorial, so the menu can still be open after
// this call.
void CharacterUpgradeArea::CloseMenu() {
  if (CharacterUpgradeMenu* menu = CharacterUpgradeMenu::Instance()) menu->HideMenu();
}

void CharacterUpgradeArea::UpdateUpgradeAvailableIndicator() {
  if (engine::SceneObject* indicator = _objUpgradeIndicator.Get()) {
    indicator->SetActive(IsEnabled() && IsUpgradeAvailable());
  }
}

bool CharacterUpgradeArea::IsUpgradeAvailable() const {
  return IsUpgradeAvailable(CharacterUpgradeType::RopesAmount) ||
         IsUpgradeAvailable(CharacterUpgradeType::StackCapacity) ||
         IsUpgradeAvailable(CharacterUpgradeType::MoveSpeed);
}

bool CharacterUpgradeArea::IsUpgradeAvailable(CharacterUpgradeType upgradeType) const {
  const DataManager* data = DataManager::Instance();
  const Tidewell::TwCharacterDataItem<float>* upgrade = data ? data->GetUpgradeLevels(upgradeType) : nullptr;
  const GameManager* gameManager = GameManager::Instance();
  const Tidewell::TwGameCurrency* money = gameManager ? gameManager->Money() : nullptr;
  // A missing manager, ladder or currency counts as nothing to buy. The top of the ladder is ruled
  // out before a price is asked for.
  if (!upgrade || !money || upgrade->IsMax() || IsUpgradeLockedByLevel(*upgrade)) return false;
  return money->CanPay(upgrade->GetUpgradePrice());
}

// With a lock level of 5, a player at level 4 is locked out and one at level 5 is not.
bool CharacterUpgradeArea::IsUpgradeLockedByLevel(const Tidewell::TwCharacterDataItem<float>& upgrade) {
  return upgrade.IsLockedByLevel() && UpgradeButton::PlayerLevel() < upgrade.GetLockLevel();
}
