/*
 * Shows either a zone's milestone count or its upgrade pad, and hides both while an upgrade plays
 * out. The zone's state event leads to UpdateDisplay, which drops waiting transitions and picks
 * the state from the zone. _isUpgradeState remembers that the pad was the last thing shown, and
 * _isWaitingForFinishingLevelUp keeps the count hidden after the pad is completed.
 * OnZoneLevelUpCompleted has to follow to bring the count back.
 */
#include "progression/MilestoneDisplay.h"

#include <fmt/format.h>

#include <string>

#include "core/CatalogueEnums.h"
#include "engine/core/Callback.h"
#include "engine/data/Registry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "progression/Zone.h"

void MilestoneDisplay::Describe(engine::Describer<MilestoneDisplay>& d) {
  d.Field("_zone", &MilestoneDisplay::_zone)
      .Field("_playerInteractionPoint", &MilestoneDisplay::_playerInteractionPoint,
             engine::Requirement::Required)
      .Field("_pointTarget", &MilestoneDisplay::_pointTarget)
      .Field("_objParent", &MilestoneDisplay::_objParent, engine::Requirement::Required)
      .Field("_objParentUpgrade", &MilestoneDisplay::_objParentUpgrade, engine::Requirement::Required)
      .Field("_objParentMilestone", &MilestoneDisplay::_objParentMilestone, engine::Requirement::Required)
      .Field("_objUpgradeInteractPoint", &MilestoneDisplay::_objUpgradeInteractPoint,
             engine::Requirement::Required)
      .Field("_sliderMilestone", &MilestoneDisplay::_sliderMilestone)
      .Field("_textCurrentValue", &MilestoneDisplay::_textCurrentValue)
      .Field("_textGoalValue", &MilestoneDisplay::_textGoalValue)
      .Field("_sliderTotalProgression", &MilestoneDisplay::_sliderTotalProgression)
      .Field("_delayEnable", &MilestoneDisplay::_delayEnable)
      .Operation("OnPlayerInteractionWithUpgradeZone", &MilestoneDisplay::OnPlayerInteractionWithUpgradeZone)
      .Operation("OnZoneLevelUpCompleted", &MilestoneDisplay::OnZoneLevelUpCompleted);
}

void MilestoneDisplay::OnEnable() {
  if (Zone* zone = _zone.Get()) {
    _subscriptions.Add(zone->OnMilestoneStateChange.Subscribe({this, &MilestoneDisplay::UpdateDisplay}));
  }
  if (PlayerInteractionPoint* pad = _playerInteractionPoint.Get()) {
    _subscriptions.Add(
        pad->OnFinish.Subscribe({this, &MilestoneDisplay::OnPlayerInteractionWithUpgradeZone}));
  }
}

void MilestoneDisplay::OnDisable() {
  _subscriptions.Reset();
}

void MilestoneDisplay::SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
  if (engine::SceneObject* target = object.Get()) target->SetActive(shown);
}

// A newer state replaces a transition still waiting.
void MilestoneDisplay::CancelTransitions() {
  // Both delayed calls are dropped, since either could otherwise overwrite the state about to be
  // chosen.
  CancelInvoke(&MilestoneDisplay::SwitchToUpgradeState);
  CancelInvoke(&MilestoneDisplay::ShowCurrentMilestone);
}

void MilestoneDisplay::UpdateDisplay() {
  const Zone* zone = _zone.Get();
  if (!zone) return;
  // Has to precede the branches below, because they may schedule a transition of their own.
  CancelTransitions();
  if (zone->IsMilestonesOver()) {
    SetShown(_objParent, false);
    return;
  }
  if (zone->IsUpgradeAvailable()) {
    ShowUpgradableState();
  } else {
    ShowMilestoneState();
  }
  if (engine::Slider* total = _sliderTotalProgression.Get()) {
    total->SetMaxValue(static_cast<float>(zone->TotalMilestones()));
    // The index counts milestones already passed: at index 2 of 5 the bar gets value 2 against a
    // maximum of 5.
    total->SetValue(static_cast<float>(zone->MilestoneIndex()));
  }
}

void MilestoneDisplay::ShowUpgradableState() {
  const Zone* zone = _zone.Get();
  if (zone && zone->AreaType() == AreaType::Area1 && zone->MilestoneIndex() == 0) {
    // The tutorial's first upgrade: the full count is shown first.
    ShowCurrentMilestone();
    Invoke(&MilestoneDisplay::SwitchToUpgradeState, _delayEnable);
    return;
  }
  // SwitchToUpgradeState changes only the parts inside the parent, so the parent is turned on
  // here. In the delayed case above, ShowCurrentMilestone has already done that.
  SetShown(_objParent, true);
  SwitchToUpgradeState();
}

void MilestoneDisplay::SwitchToUpgradeState() {
  SetShown(_objParentUpgrade, true);
  SetShown(_objUpgradeInteractPoint, true);
  SetShown(_objParentMilestone, false);
  _isUpgradeState = true;
  _isWaitingForFinishingLevelUp = false;
}

void MilestoneDisplay::ShowMilestoneState() {
  if (_isWaitingForFinishingLevelUp) {
    SetShown(_objParent, false);
    return;
  }
  // The pad was the last thing shown, so the display pauses hidden before counting starts. The
  // flag stays set until ShowCurrentMilestone runs, so another update during the pause restarts
  // it: with a delay of 1, an update after 0.4 seconds brings the count at 1.4.
  if (_isUpgradeState) {
    SetShown(_objParent, false);
    Invoke(&MilestoneDisplay::ShowCurrentMilestone, _delayEnable);
    return;
  }
  ShowCurrentMilestone();
}

void MilestoneDisplay::ShowCurrentMilestone() {
  SetShown(_objParent, true);
  SetShown(_objParentUpgrade, false);
  SetShown(_objUpgradeInteractPoint, false);
  SetShown(_objParentMilestone, true);
  // With both flags cleared, later count updates redraw at once instead of pausing.
  _isUpgradeState = false;
  _isWaitingForFinishingLevelUp = false;

  engine::Slider* slider = _sliderMilestone.Get();
  engine::TextLabel* goalText = _textGoalValue.Get();
  if (slider) slider->Object().SetActive(true);
  if (goalText) goalText->Object().SetActive(true);

  const Zone* zone = _zone.Get();
  // Read when shown rather than when scheduled, so a delayed call displays the count as it is by
  // then. Without a zone both numbers are 0.
  _milestoneCurrentValue = zone ? zone->CurrentMilestoneSellCounter() : 0;
  _milestoneCurrentGoal = zone ? zone->CurrentMilestoneSellTarget() : 0;
  if (engine::TextLabel* current = _textCurrentValue.Get())
    current->SetText(std::to_string(_milestoneCurrentValue));
  if (goalText) goalText->SetText(fmt::format("/ {}", _milestoneCurrentGoal));
  if (slider) {
    slider->SetMaxValue(static_cast<float>(_milestoneCurrentGoal));
    slider->SetValue(static_cast<float>(_milestoneCurrentValue));
  }
}

void MilestoneDisplay::OnPlayerInteractionWithUpgradeZone() {
  // Set before Upgrade, so that a state change raised during that call already finds the display
  // waiting and keeps the count hidden.
  _isWaitingForFinishingLevelUp = true;
  if (Zone* zone = _zone.Get()) zone->Upgrade();
  // Comes after Upgrade so the display ends up hidden even if an update during the call turned it
  // on.
  SetShown(_objParent, false);
}

void MilestoneDisplay::OnZoneLevelUpCompleted() {
  // Cleared first, or ShowMilestoneState would hide the display again. _isUpgradeState is normally
  // still set from the pad, so a zone that is counting shows its new milestone only after
  // _delayEnable.
  _isWaitingForFinishingLevelUp = false;
  UpdateDisplay();
}
