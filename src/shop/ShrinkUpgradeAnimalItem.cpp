/*
 * Sells the shrink yield of one creature type through the upgrade button it derives from. The
 * price ladder comes from the catalogue, while the yield itself lives in ShrinkManager, so a
 * purchase goes through the machine and not through the ladder. The lock compares the player's
 * level with the creature's, and the labels and the ad name are read from the ladder's current
 * rung.
 */
#include "shop/ShrinkUpgradeAnimalItem.h"

#include <fmt/format.h>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "engine/ui/TextLabel.h"
#include "progression/MissionData.h"
#include "progression/TwMissionsManager.h"
#include "services/AdPlacements.h"
#include "services/AnalyticsManager.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkUpgradeMenu.h"

void ShrinkUpgradeAnimalItem::Describe(engine::Describer<ShrinkUpgradeAnimalItem>& d) {
  d.Field("txtCurrentValue", &ShrinkUpgradeAnimalItem::txtCurrentValue)
      .Field("txtNextValue", &ShrinkUpgradeAnimalItem::txtNextValue)
      .Field("_animalType", &ShrinkUpgradeAnimalItem::_animalType);
}

bool ShrinkUpgradeAnimalItem::CanPlayerCatchAnimal(::AnimalType animalType) {
  const DataManager* data = DataManager::Instance();
  // Reaching the level exactly is enough: a creature of level 3 is open to a player of level 3,
  // not to one of level 2.
  return PlayerLevel() >= (data ? data->GetAnimalLevel(animalType) : 0);
}

void ShrinkUpgradeAnimalItem::InitUpgrade() {
  const DataManager* data = DataManager::Instance();
  UpgradeLevelsDataSO* upgrades = data ? data->GetAnimalShrinkUpgrades(_animalType) : nullptr;
  // Points into the catalogue's own ladder, which this item does not own. It stays null when the
  // type has no ladder, so each use below checks it first.
  _upgrade = upgrades ? &upgrades->UpgradeLevels : nullptr;
}

bool ShrinkUpgradeAnimalItem::IsUpgradeLockedByLevel() { return !CanPlayerCatchAnimal(_animalType); }

int32_t ShrinkUpgradeAnimalItem::GetLockLevel() {
  const DataManager* data = DataManager::Instance();
  // Reads the same catalogue level as CanPlayerCatchAnimal, so the level shown and the level that
  // unlocks agree.
  return data ? data->GetAnimalLevel(_animalType) : 0;
}

bool ShrinkUpgradeAnimalItem::ToShowClickIndication() {
  // Only the Ant item can point at itself, matching the tutorial of ShrinkUpgradeMenu, which hands
  // out money for the Ant upgrade.
  if (_state != ButtonState::Purchasable || _animalType != ::AnimalType::Ant) return false;
  const Tidewell::TwMissionsManager* missions = Tidewell::TwMissionsManager::Instance();
  if (!missions || missions->IsMissionsOver()) return false;
  const Tidewell::MissionData* mission = missions->CurrentMission();
  return mission && mission->Type == Tidewell::MissionType::UpgradeMachine;
}

void ShrinkUpgradeAnimalItem::UpdateCurrentLevelFields() {
  // A locked item, or one without a ladder, keeps whatever text the label already has.
  if (_state == ButtonState::Locked || !_upgrade) return;
  if (engine::TextLabel* label = txtCurrentValue.Get()) label->SetText(fmt::format("x{}", _upgrade->GetCurrentValue()));
}

void ShrinkUpgradeAnimalItem::UpdateNextLevelFields() {
  if (_state == ButtonState::Locked || !_upgrade) return;
  if (engine::TextLabel* label = txtNextValue.Get()) label->SetText(fmt::format("x{}", _upgrade->GetNextValue()));
}

std::string ShrinkUpgradeAnimalItem::GetRewardedVideoName() {
  // Uses the rung's index, not the yield shown on the label; without a ladder the level is given
  // as 0.
  return AdPlacements::Upgrade(AnimalTypeName(_animalType), _upgrade ? _upgrade->GetCurrentLevel() : 0);
}

void ShrinkUpgradeAnimalItem::Upgrade() {
  ShrinkManager* machine = ShrinkManager::Instance();
  if (!machine) return;  // no machine, no yield to raise: nothing is reported either
  // The yield is raised first, so that the analytics call below reads the new one: going from 2 to
  // 3 reports 3.
  machine->UpgradeShrinkPerAnimal(_animalType);
  // During the tutorial this raises the popup channel and hides the menu; outside it, the flag
  // merely stays false.
  if (ShrinkUpgradeMenu* menu = ShrinkUpgradeMenu::Instance()) menu->EnableTutorial(false);
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) {
    analytics->OnMachineUpgrade(_animalType, machine->GetShrinkedPerAnimal(_animalType));
  }
}
