/*
 * Ties a generic upgrade button to one creature type: its caption, picture, lock and ladder of
 * values are all looked up from that type. InitUpgrade fetches the ladder, and the value methods
 * read it for the labels. Buying goes through Upgrade, which leaves the new yield to the machine,
 * then ends the menu's tutorial and reports the result. The looked-up ladder has to be refreshed
 * whenever the type changes, which SetAnimalType does.
 */
#include "shop/ShrinkUpgradeAnimalItem.h"

#include <fmt/format.h>

#include <cctype>

#include "core/CatalogueTypes.h"
#include "core/CreatureNames.h"
#include "core/DataManager.h"
#include "engine/data/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "progression/MissionData.h"
#include "progression/TwMissionsManager.h"
#include "services/AdPlacements.h"
#include "services/AnalyticsManager.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkUpgradeMenu.h"

namespace {
void ShowValue(const engine::Ref<engine::TextLabel>& label, float value) {
  // A whole value prints without decimals, so 2 gives "x2" and 2.5 gives "x2.5".
  if (engine::TextLabel* l = label.Get()) l->SetText(fmt::format("x{}", value));
}
}  // namespace

void ShrinkUpgradeAnimalItem::Describe(engine::Describer<ShrinkUpgradeAnimalItem>& d) {
  d.Field("txtCurrentValue", &ShrinkUpgradeAnimalItem::txtCurrentValue)
      .Field("txtNextValue", &ShrinkUpgradeAnimalItem::txtNextValue)
      .Field("txtName", &ShrinkUpgradeAnimalItem::txtName)
      .Field("imgIcon", &ShrinkUpgradeAnimalItem::imgIcon)
      .Field("_animalType", &ShrinkUpgradeAnimalItem::_animalType);
}

std::string ShrinkUpgradeAnimalItem::AnimalCaption(::AnimalType animalType) {
  std::string caption = CreatureDisplayName(animalType);
  // The cast to unsigned char matters: toupper is undefined for negative values, which a plain
  // char can hold for non-ASCII bytes.
  for (char& c : caption) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return caption;
}

void ShrinkUpgradeAnimalItem::SetAnimalType(::AnimalType animalType) {
  // Compared before the field is overwritten; afterwards the two would always be equal and the
  // value refresh below would never run.
  const bool isNewType = animalType != _animalType;
  _animalType = animalType;
  ShowName();
  InitUpgrade();
  // A locked row writes no values: a row given another creature shows that one's yields at once,
  // so that it never shows the previous creature's.
  if (isNewType && _upgrade) {
    ShowValue(txtCurrentValue, _upgrade->GetCurrentValue());
    ShowValue(txtNextValue, _upgrade->GetNextValue());
  }
  if (IsActiveAndEnabled()) UpdateButton();  // otherwise OnEnable does
}

void ShrinkUpgradeAnimalItem::OnEnable() {
  ShowName();
  UpgradeButton::OnEnable();
}

void ShrinkUpgradeAnimalItem::ShowName() {
  if (engine::TextLabel* label = txtName.Get()) label->SetText(AnimalCaption(_animalType));
  const DataManager* data = DataManager::Instance();
  if (engine::Image* icon = imgIcon.Get(); icon && data) icon->SetSprite(data->GetAnimalSprite(_animalType));
}

void ShrinkUpgradeAnimalItem::InitUpgrade() {
  const DataManager* data = DataManager::Instance();
  UpgradeLevelsDataSO* upgrades = data ? data->GetAnimalShrinkUpgrades(_animalType) : nullptr;
  // Points into the catalogue's data and is not owned here. It is null without a data manager or a
  // ladder for the type, so every reader in this class checks it first.
  _upgrade = upgrades ? &upgrades->UpgradeLevels : nullptr;
}

bool ShrinkUpgradeAnimalItem::IsUpgradeLockedByLevel() {
  const DataManager* data = DataManager::Instance();
  // Without a data manager the row counts as not locked.
  return data && !data->CanPlayerCatchAnimal(_animalType);
}

int32_t ShrinkUpgradeAnimalItem::GetLockLevel() {
  const DataManager* data = DataManager::Instance();
  return data ? data->GetAnimalLevel(_animalType) : 0;
}

bool ShrinkUpgradeAnimalItem::ToShowClickIndication() {
  if (_state != ButtonState::Purchasable) return false;
  const ShrinkUpgradeMenu* menu = ShrinkUpgradeMenu::Instance();
  // The menu's tutorial row is recognised by identity, not by type, so it may show any creature.
  // The Ant test serves scenes that have no menu.
  const bool isTutorialRow = menu ? menu->_antUpgrade.Get() == this : _animalType == ::AnimalType::Ant;
  if (!isTutorialRow) return false;
  const Tidewell::TwMissionsManager* missions = Tidewell::TwMissionsManager::Instance();
  if (!missions || missions->IsMissionsOver()) return false;
  const Tidewell::MissionData* mission = missions->CurrentMission();
  return mission && mission->Type == Tidewell::MissionType::UpgradeMachine;
}

void ShrinkUpgradeAnimalItem::UpdateCurrentLevelFields() {
  // A locked row leaves its label untouched, as does a type without a ladder.
  if (_state == ButtonState::Locked || !_upgrade) return;
  ShowValue(txtCurrentValue, _upgrade->GetCurrentValue());
}

void ShrinkUpgradeAnimalItem::UpdateNextLevelFields() {
  if (_state == ButtonState::Locked || !_upgrade) return;
  ShowValue(txtNextValue, _upgrade->GetNextValue());
}

std::string ShrinkUpgradeAnimalItem::GetRewardedVideoName() {
  return AdPlacements::Upgrade(AnimalTypeName(_animalType), _upgrade ? _upgrade->GetCurrentLevel() : 0);
}

void ShrinkUpgradeAnimalItem::Upgrade() {
  ShrinkManager* machine = ShrinkManager::Instance();
  if (!machine) return;  // no machine, no yield to raise: nothing is reported either
  machine->UpgradeShrinkPerAnimal(_animalType);
  // Comes after the yield is raised, since this can hide the menu. Outside a tutorial it changes
  // nothing.
  if (ShrinkUpgradeMenu* menu = ShrinkUpgradeMenu::Instance()) menu->EnableTutorial(false);
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) {
    // Read back after the raise, so a yield going from 1 to 2 is reported as 2.
    analytics->OnMachineUpgrade(_animalType, machine->GetShrinkedPerAnimal(_animalType));
  }
}
