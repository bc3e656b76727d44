/*
 * Runs a mission's HUD button through one cycle: Init sets up the bar and pops the button in,
 * UpdateProgress keeps bar and label current, OnMissionFinish brings up the reward button, and
 * OnGetReward ends the cycle. The mission data is read afresh from TwMissionsManager on each call,
 * so nothing about the mission is kept here. Pop-in and pop-out tween the same object's scale, so
 * each kills the other before it starts. Unresolved references and absent managers are tolerated,
 * and the step that needs them is skipped.
 */
#include "progression/TwMissionButton.h"

#include <fmt/format.h>

#include <string>

#include "core/LevelManager.h"
#include "engine/anim/TweenSystem.h"
#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "framework/TwSlider.h"
#include "progression/ExperienceSystem.h"
#include "progression/TwMissionsManager.h"

namespace Tidewell {

namespace {
// Start of the pop-in and end of the pop-out, so both animations meet at the same size.
constexpr float kHiddenScale = 0.5f;
}  // namespace

void TwMissionButton::Describe(engine::Describer<TwMissionButton>& d) {
  d.Field("buttonMission", &TwMissionButton::buttonMission, engine::Requirement::Required)
      .Field("sliderMissionProgress", &TwMissionButton::sliderMissionProgress, engine::Requirement::Required)
      .Field("txtProgress", &TwMissionButton::txtProgress, engine::Requirement::Required)
      .Field("buttonReward", &TwMissionButton::buttonReward, engine::Requirement::Required)
      .Field("imgClickTutorial", &TwMissionButton::imgClickTutorial, engine::Requirement::Required)
      .Field("blockTouchVisible", &TwMissionButton::blockTouchVisible, engine::Requirement::Required)
      .Field("_buttonAnimationEasing", &TwMissionButton::_buttonAnimationEasing)
      .Field("_durationButtonAnimation", &TwMissionButton::_durationButtonAnimation)
      .Field("OnClaimReward", &TwMissionButton::OnClaimReward)
      .Operation("Init", &TwMissionButton::Init)
      .Operation("UpdateProgress", &TwMissionButton::UpdateProgress)
      .Operation<float>("OnMissionFinish", &TwMissionButton::OnMissionFinish)
      .Operation("OnGetReward", &TwMissionButton::OnGetReward);
}

// Accepts null so that callers can pass an unresolved reference straight in.
void TwMissionButton::SetShown(engine::SceneObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

engine::SceneObject* TwMissionButton::MissionButtonObject() const {
  engine::Button* button = buttonMission.Get();
  return button ? &button->Object() : nullptr;
}

void TwMissionButton::Awake() {
  // The reference is tested here because Object() needs a live button; the two calls below hand
  // their possible null to SetShown.
  if (engine::Button* reward = buttonReward.Get()) SetShown(&reward->Object(), false);
  SetShown(MissionButtonObject(), false);
  SetShown(imgClickTutorial.Get(), false);
}

void TwMissionButton::Init() {
  const TwMissionsManager* missions = TwMissionsManager::Instance();
  const MissionData* mission = missions ? missions->CurrentMission() : nullptr;
  TwSlider* slider = sliderMissionProgress.Get();
  // There is no current mission before the first one starts or past the end of the list; the bar
  // is then hidden, yet the button still pops in.
  if (mission && mission->ContainsSlider) {
    if (slider) {
      SetShown(&slider->Object(), true);
      const bool reachLevel = mission->Type == MissionType::ReachLevel;
      // Widened to 64 bits before adding 1, so the largest int32 Value cannot overflow. A
      // ReachLevel target of 5 gives a maximum of 6.
      slider->Init(static_cast<float>(reachLevel ? int64_t{mission->Value} + 1 : mission->Value), 0.0f);
    }
    // Must follow the slider's Init, because the aim is scaled by the maximum set there. It also
    // runs without a slider, to write the label.
    UpdateProgress();
  } else if (slider) {
    SetShown(&slider->Object(), false);
  }

  engine::SceneObject* button = MissionButtonObject();
  if (!button) return;
  SetShown(button, true);
  auto& tweens = GetScene().GetSystem<engine::TweenSystem>();
  tweens.KillAll(*button);  // a pop-out still running would hide the button again
  // Resetting the scale makes the pop-in start from half size even when it interrupts another
  // tween.
  button->GetTransform().SetLocalScale(engine::Vec3(kHiddenScale));
  tweens.ScaleTo(*button, engine::Vec3(1.0f), _durationButtonAnimation).SetCurve(_buttonAnimationEasing);
}

void TwMissionButton::UpdateProgress() {
  const TwMissionsManager* missions = TwMissionsManager::Instance();
  const MissionData* mission = missions ? missions->CurrentMission() : nullptr;
  if (!mission || !mission->ContainsSlider) return;
  if (TwSlider* slider = sliderMissionProgress.Get()) {
    // CurrentProgress is a fraction from 0 to 1: 3 of 10 items gives 0.3, which on a maximum of 10
    // aims at 3.
    const float aim = missions->CurrentProgress() * slider->MaxValue();
    if (aim != slider->TargetValue() || !slider->IsVisible()) slider->UpdateValue(aim);
  }
  // A level mission reads as the player's level over the level to reach.
  int32_t count = missions->CurrentValue();
  if (mission->Type == MissionType::ReachLevel) {
    const ExperienceSystem* experience = ExperienceSystem::Instance();
    count = experience ? experience->CurrentLevel() : 1;
  }
  if (engine::TextLabel* label = txtProgress.Get()) {
    std::string text = fmt::format("{0}/{1}", count, mission->Value);
    // This runs every fixed step while the button is shown, so the label is only written when its
    // text differs.
    if (label->Text() != text) label->SetText(std::move(text));
  }
}

void TwMissionButton::FixedUpdate(float /*fixedDeltaTime*/) {
  const engine::SceneObject* button = MissionButtonObject();
  if (button && button->ActiveInHierarchy()) UpdateProgress();
}

void TwMissionButton::OnMissionFinish(float delayShowReward) {
  // Zero or a negative delay shows the button within this call; a positive one leaves a scheduled
  // call that OnGetReward can cancel.
  if (delayShowReward <= 0.0f) {
    ShowRewardButton();
  } else {
    Invoke(&TwMissionButton::ShowRewardButton, delayShowReward);
  }
}

void TwMissionButton::ShowRewardButton() {
  if (engine::Button* reward = buttonReward.Get()) SetShown(&reward->Object(), true);
  const LevelManager* levelManager = LevelManager::Instance();
  const TwMissionsManager* missions = TwMissionsManager::Instance();
  // Without either manager the reward button still appears, just with no hint and no blocker.
  if (levelManager && levelManager->IsTutorialLevel() && missions && missions->IsFirstMissions()) {
    SetShown(imgClickTutorial.Get(), true);
    SetShown(blockTouchVisible.Get(), true);
  }
}

void TwMissionButton::OnGetReward() {
  // A reward button still waiting to be shown belongs to the reward just claimed.
  CancelInvoke(&TwMissionButton::ShowRewardButton);
  if (engine::SceneObject* button = MissionButtonObject()) {
    auto& tweens = GetScene().GetSystem<engine::TweenSystem>();
    tweens.KillAll(*button);
    tweens.ScaleTo(*button, engine::Vec3(kHiddenScale), _durationButtonAnimation)
        .OnComplete(engine::Callback<>(this, &TwMissionButton::HideButtons));
  } else {
    // With no button to animate, no tween would complete, so the hiding is done directly.
    HideButtons();
  }
  engine::SceneObject* blocker = blockTouchVisible.Get();
  if (blocker && blocker->ActiveSelf()) blocker->SetActive(false);
  // Invoked last, so a listener that leads to Init finds the pop-out already running and can kill
  // it; started afterwards, the pop-out would hide the new mission's button.
  OnClaimReward.Invoke();
}

// Leaves the mission button at its shrunken scale; Init sets the scale itself before the next
// pop-in.
void TwMissionButton::HideButtons() {
  if (engine::Button* reward = buttonReward.Get()) SetShown(&reward->Object(), false);
  SetShown(MissionButtonObject(), false);
  SetShown(imgClickTutorial.Get(), false);
}

}  // namespace Tidewell
