#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "shop/CharacterUpgradeType.h"
#include "shop/UpgradeButton.h"

// A keeper upgrade of the keeper's station: sells the next rung of the catalogue's ladder of
// _upgradeType. Walking speed shows rung numbers (level + 1), the others their values. Buying a rope
// rung ends the keeper's menu tutorial and is reported to the missions and to analytics.
class CharacterUpgradeButton : public UpgradeButton {
 public:
  static void Describe(engine::Describer<CharacterUpgradeButton>& d);

  // --- settings ---
  engine::Ref<engine::TextLabel> _textCurrentValue;
  engine::Ref<engine::TextLabel> _textNextValue;
  CharacterUpgradeType _upgradeType = CharacterUpgradeType::MoveSpeed;

  void InitUpgrade() override;
  // Buyable now, the missions run an UpgradeRopeAmount mission and this is the rope button.
  bool ToShowClickIndication() override;
  void UpdateCurrentLevelFields() override;
  void UpdateNextLevelFields() override;
  // "upgrade:" + type name + ":level" + the current level, e.g. "upgrade:RopesAmount:level1".
  std::string GetRewardedVideoName() override;
  void Upgrade() override;

  CharacterUpgradeType UpgradeType() const { return _upgradeType; }
};
