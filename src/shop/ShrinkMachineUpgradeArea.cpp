/*
 * Keeps the indicator of the machine's upgrade station in step with the money and the yields.
 * Money changes, the machine's initialisation, enabling and closing the menu all lead to
 * UpdateUpgradeAvailableIndicator, which works the state out afresh instead of storing it.
 */
#include "shop/ShrinkMachineUpgradeArea.h"

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/EventChannels.h"
#include "core/GameManager.h"
#include "core/TwGameCurrency.h"
#include "engine/data/Registry.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkUpgradeAnimalItem.h"
#include "shop/ShrinkUpgradeMenu.h"

void ShrinkMachineUpgradeArea::Describe(engine::Describer<ShrinkMachineUpgradeArea>& d) {
  d.Field("_objUpgradeIndicator", &ShrinkMachineUpgradeArea::_objUpgradeIndicator)
      .Field("_moneyChangedChannel", &ShrinkMachineUpgradeArea::_moneyChangedChannel)
      .Field("_onShrinkManagerInitialized", &ShrinkMachineUpgradeArea::_onShrinkManagerInitialized)
      .Operation("UpdateUpgradeAvailableIndicator",
                 &ShrinkMachineUpgradeArea::UpdateUpgradeAvailableIndicator);
}

void ShrinkMachineUpgradeArea::OnEnable() {
  if (_moneyChangedChannel) {
    _subscriptions.Add(
        _moneyChangedChannel->Subscribe(this, &ShrinkMachineUpgradeArea::UpdateUpgradeAvailableIndicator));
  }
  if (_onShrinkManagerInitialized) {
    _subscriptions.Add(_onShrinkManagerInitialized->Subscribe(
        this, &ShrinkMachineUpgradeArea::UpdateUpgradeAvailableIndicator));
  }
  // Changes raised while the component was disabled were not heard, so the indicator is brought up
  // to date here.
  UpdateUpgradeAvailableIndicator();
}

void ShrinkMachineUpgradeArea::OnDisable() {
  _subscriptions.Reset();
}

void ShrinkMachineUpgradeArea::SetEnabled(bool value) {
  // The base call goes first because the refresh reads IsEnabled().
  UpgradeArea::SetEnabled(value);
  UpdateUpgradeAvailableIndicator();
}

void ShrinkMachineUpgradeArea::OpenMenu() {
  if (ShrinkUpgradeMenu* menu = ShrinkUpgradeMenu::Instance()) {
    // The menu is told its station before it is shown.
    menu->SetOpenedBy(this);
    menu->ShowMenu();
  }
}

void ShrinkMachineUpgradeArea::CloseMenu() {
  UpdateUpgradeAvailableIndicator();
}

void ShrinkMachineUpgradeArea::UpdateUpgradeAvailableIndicator() {
  if (engine::SceneObject* indicator = _objUpgradeIndicator.Get()) {
    indicator->SetActive(IsEnabled() && IsUpgradeAvailable());
  }
}

bool ShrinkMachineUpgradeArea::IsUpgradeAvailable() const {
  const ShrinkManager* machine = ShrinkManager::Instance();
  // Before its Init has run, the machine has not restored the yields or moved the upgrade ladders
  // to them, so there is nothing sound to judge by.
  if (!machine || !machine->IsInitialized()) return false;
  for (const AnimalType type : ShrinkUpgradeMenu::LevelAnimalTypes()) {
    // One affordable type is enough; the remaining ones are not looked at.
    if (IsAnimalUpgradeAvailable(type)) return true;
  }
  return false;
}

bool ShrinkMachineUpgradeArea::IsAnimalUpgradeAvailable(AnimalType animalType) const {
  const DataManager* data = DataManager::Instance();
  const GameManager* gameManager = GameManager::Instance();
  const Tidewell::TwGameCurrency* money = gameManager ? gameManager->Money() : nullptr;
  if (!data || !money) return false;
  if (data->GetAnimalLevel(animalType) == -1 || !data->CanPlayerCatchAnimal(animalType)) {
    return false;
  }
  // The top of the ladder is ruled out before a price is asked for.
  if (data->IsAnimalShrinkUpgradeAtMax(animalType)) return false;
  const int32_t price = data->GetAnimalShrinkUpgradePrice(animalType);
  // A price of -1 means there is none, so it is sorted out before the balance is compared.
  return price != -1 && money->CanPay(price);
}
