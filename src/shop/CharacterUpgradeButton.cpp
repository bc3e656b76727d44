/*
 * Shows and sells the rungs of one upgrade ladder, chosen by _upgradeType. InitUpgrade looks the
 * ladder up, and the label methods and the video name read it afterwards, so it has to run before
 * them. Purchases go through the base Upgrade; the rope type then also ends the tutorial, advances
 * the mission and reports to analytics.
 */
#include "shop/CharacterUpgradeButton.h"

#include <fmt/format.h>

#include "core/DataManager.h"
#include "engine/data/Registry.h"
#include "engine/ui/TextLabel.h"
#include "progression/MissionData.h"
#include "progression/TwMissionsManager.h"
#include "services/AdPlacements.h"
#include "services/AnalyticsManager.h"
#include "shop/CharacterUpgradeMenu.h"

namespace {
void SetText(const engine::Ref<engine::TextLabel>& label, const std::string& text) {
  if (engine::TextLabel* l = label.Get()) l->SetText(text);
}
}  // namespace

void CharacterUpgradeButton::Describe(engine::Describer<CharacterUpgradeButton>& d) {
  d.Field("_textCurrentValue", &CharacterUpgradeButton::_textCurrentValue)
      .Field("_textNextValue", &CharacterUpgradeButton::_textNextValue)
      .Field("_upgradeType", &CharacterUpgradeButton::_upgradeType);
}

void CharacterUpgradeButton::InitUpgrade() {
  const DataManager* data = DataManager::Instance();
  // Stays null without a DataManager or a ladder; the label methods then leave their texts
  // untouched.
  _upgrade = data ? data->GetUpgradeLevels(_upgradeType) : nullptr;
}

bool CharacterUpgradeButton::ToShowClickIndication() {
  if (_state != ButtonState::Purchasable || _upgradeType != CharacterUpgradeType::RopesAmount) return false;
  const Tidewell::TwMissionsManager* missions = Tidewell::TwMissionsManager::Instance();
  // CurrentMission is asked only once it is known that missions remain.
  if (!missions || missions->IsMissionsOver()) return false;
  const Tidewell::MissionData* mission = missions->CurrentMission();
  return mission && mission->Type == Tidewell::MissionType::UpgradeRopeAmount;
}

// Shortest decimal forms: 3, 1.5.
void CharacterUpgradeButton::UpdateCurrentLevelFields() {
  if (!_upgrade) return;
  // Speed levels count from 0 but are shown from 1, so level 0 reads "1". The other types show the
  // ladder's value itself.
  SetText(_textCurrentValue, _upgradeType == CharacterUpgradeType::MoveSpeed
                                 ? fmt::format("{}", _upgrade->GetCurrentLevel() + 1)
                                 : fmt::format("{}", _upgrade->GetCurrentValue()));
}

void CharacterUpgradeButton::UpdateNextLevelFields() {
  if (!_upgrade) return;
  // The same shift as for the current level: a next level of 1 reads "2".
  SetText(_textNextValue, _upgradeType == CharacterUpgradeType::MoveSpeed
                              ? fmt::format("{}", _upgrade->GetNextLevel() + 1)
                              : fmt::format("{}", _upgrade->GetNextValue()));
}

std::string CharacterUpgradeButton::GetRewardedVideoName() {
  // Without a ladder the name is built with level 0.
  return AdPlacements::Upgrade(CharacterUpgradeTypeName(_upgradeType),
                               _upgrade ? _upgrade->GetCurrentLevel() : 0);
}

void CharacterUpgradeButton::Upgrade() {
  // Goes first, so the level sent to analytics below is the one that holds after the base has
  // handled the purchase.
  UpgradeButton::Upgrade();
  if (_upgradeType != CharacterUpgradeType::RopesAmount) return;
  // With no tutorial running, this leaves the menu open and the flag false.
  if (CharacterUpgradeMenu* menu = CharacterUpgradeMenu::Instance()) menu->EnableTutorial(false);
  if (Tidewell::TwMissionsManager* missions = Tidewell::TwMissionsManager::Instance()) {
    missions->ProceedValue(Tidewell::MissionType::UpgradeRopeAmount);
  }
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) {
    analytics->OnCharacterUpgrade(CharacterUpgradeType::RopesAmount,
                                  _upgrade ? _upgrade->GetCurrentLevel() : 0);
  }
}
