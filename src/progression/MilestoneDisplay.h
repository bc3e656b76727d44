#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "presentation/PlayerInteractionPoint.h"
#include "presentation/PointType.h"

namespace engine {
class Slider;
class TextLabel;
}  // namespace engine
class Zone;

// A zone's display on the ground: the count towards the current milestone while counting, the upgrade
// pad once the zone is upgradable. Completing the pad upgrades the zone; the display then stays hidden
// until the level-up's unlock sequence has ended (OnZoneLevelUpCompleted). The first zone's first pad
// appears _delayEnable seconds after its full count has been shown.
class MilestoneDisplay : public engine::Component {
 public:
  static void Describe(engine::Describer<MilestoneDisplay>& d);

  // --- settings ---
  engine::Ref<Zone> _zone;
  engine::Ref<PlayerInteractionPoint> _playerInteractionPoint;  // the pad; its OnFinish upgrades the zone
  ::PointTarget _pointTarget;
  engine::Ref<engine::SceneObject> _objParent;           // the whole display
  engine::Ref<engine::SceneObject> _objParentUpgrade;    // the upgrade part
  engine::Ref<engine::SceneObject> _objParentMilestone;  // the milestone part
  engine::Ref<engine::SceneObject> _objUpgradeInteractPoint;
  engine::Ref<engine::Slider> _sliderMilestone;
  engine::Ref<engine::TextLabel> _textCurrentValue;
  engine::Ref<engine::TextLabel> _textGoalValue;
  engine::Ref<engine::Slider> _sliderTotalProgression;
  float _delayEnable = 1.0f;  // seconds of pause in the display's transitions

  // The upgrade pad was completed: upgrades the zone and hides the display.
  void OnPlayerInteractionWithUpgradeZone();
  // The level-up that followed the upgrade has finished revealing its items.
  void OnZoneLevelUpCompleted();
  // Shows the zone's current state.
  void UpdateDisplay();

  // --- properties ---
  const ::PointTarget& PointTarget() const { return _pointTarget; }
  int32_t MilestoneCurrentValue() const { return _milestoneCurrentValue; }
  int32_t MilestoneCurrentGoal() const { return _milestoneCurrentGoal; }
  bool IsUpgradeState() const { return _isUpgradeState; }
  bool IsWaitingForFinishingLevelUp() const { return _isWaitingForFinishingLevelUp; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowUpgradableState();
  void ShowMilestoneState();
  void SwitchToUpgradeState();
  void ShowCurrentMilestone();
  void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown);
  void CancelTransitions();

  int32_t _milestoneCurrentValue = 0;
  int32_t _milestoneCurrentGoal = 0;
  bool _isUpgradeState = false;
  bool _isWaitingForFinishingLevelUp = false;
  engine::Subscriptions _subscriptions;  // the zone and pad events heard while enabled
};
