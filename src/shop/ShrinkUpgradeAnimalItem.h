#pragma once

#include <string>

#include "core/CatalogueEnums.h"
#include "engine/core/Handle.h"
#include "shop/UpgradeButton.h"

namespace engine {
class Image;
}

// A yield upgrade of the machine's station, one row per creature type: sells the next rung of the
// type's shrink-upgrade ladder (whose rung follows the machine's yield). Locked while the player cannot
// catch the creature yet; the lock level shown is the creature's level. Values are shown as "x2", the
// creature's name in capitals ("SMALL CATERPILLAR"). The menu gives the row its type for each level.
class ShrinkUpgradeAnimalItem : public UpgradeButton {
 public:
  static void Describe(engine::Describer<ShrinkUpgradeAnimalItem>& d);

  // --- settings ---
  engine::Ref<engine::TextLabel> txtCurrentValue;
  engine::Ref<engine::TextLabel> txtNextValue;
  engine::Ref<engine::TextLabel> txtName;  // the creature's name; optional
  engine::Ref<engine::Image> imgIcon;      // the creature's picture (its catalogue Image); optional
  ::AnimalType _animalType = ::AnimalType::Ant;

  // The creature's name as the row shows it: "ANT", "SMALL CATERPILLAR".
  static std::string AnimalCaption(::AnimalType animalType);

  // Shows `animalType` from now on: its name at once, and, while enabled, its ladder and face.
  void SetAnimalType(::AnimalType animalType);

  // Shows the name, then the base: InitUpgrade, listen to the money, UpdateButton.
  void OnEnable() override;

  void InitUpgrade() override;
  bool IsUpgradeLockedByLevel() override;
  // Buyable now, the missions run an UpgradeMachine mission and this is the machine menu's tutorial
  // row (without a menu: the Ant item).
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

 private:
  // The creature's name and picture.
  void ShowName();
};
