#pragma once

#include <string>

#include "core/CatalogueEnums.h"
#include "engine/core/Handle.h"
#include "shop/UpgradeButton.h"

// A yield upgrade of the machine's station, one per creature type: sells the next rung of the type's
// shrink-upgrade ladder (whose rung follows the machine's yield). Locked while the player cannot catch
// the creature yet; the lock level shown is the creature's level. Values are shown as "x2".
class ShrinkUpgradeAnimalItem : public UpgradeButton {
 public:
  static void Describe(engine::Describer<ShrinkUpgradeAnimalItem>& d);

  // Whether the player's level has reached the creature's catalogue level (true without a catalogue).
  static bool CanPlayerCatchAnimal(::AnimalType animalType);

  // --- settings ---
  engine::Ref<engine::TextLabel> txtCurrentValue;
  engine::Ref<engine::TextLabel> txtNextValue;
  ::AnimalType _animalType = ::AnimalType::Ant;

  void InitUpgrade() override;
  bool IsUpgradeLockedByLevel() override;
  // Buyable now, the missions run an UpgradeMachine mission and this is the Ant item.
  bool ToShowClickIndication() override;
  void UpdateCurrentLevelFields() override;
  void UpdateNextLevelFields() override;
  // "upgrade:" + creature type name + ":level" + the current level, e.g. "upgrade:Ant:level0".
  std::string GetRewardedVideoName() override;
  int32_t GetLockLevel() override;
  // Raises the machine's yield (its ladder follows, the missions count UpgradeMachine), ends the
  // machine menu's tutorial and reports the new yield. _onUpgradeChannel is not raised.
  void Upgrade() override;

  ::AnimalType AnimalType() const { return _animalType; }
};
