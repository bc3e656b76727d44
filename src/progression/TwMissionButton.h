#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/Registry.h"
#include "engine/data/ResponseList.h"

namespace engine {
class Button;
class Slider;
class TextLabel;
}  // namespace engine

namespace Tidewell {

// The running mission's HUD button: pops in with the mission's progress bar, shows a reward button
// when the mission has finished (with a tap hint on the first missions of the first level) and pops
// out when the reward is claimed. Scene responses call Init, OnMissionFinish and OnGetReward.
class TwMissionButton : public engine::Component {
 public:
  static void Describe(engine::Describer<TwMissionButton>& d);

  // --- settings ---
  engine::Ref<engine::Button> buttonMission;
  // The progress bar. The engine's bar for now; the gliding HUD bar takes its place when it joins
  // (the data reference "#id" stays the same).
  engine::Ref<engine::Slider> sliderMissionProgress;
  engine::Ref<engine::TextLabel> txtProgress;  // "{count}/{target}"
  engine::Ref<engine::Button> buttonReward;
  engine::Ref<engine::SceneObject> imgClickTutorial;   // the tap hint
  engine::Ref<engine::SceneObject> blockTouchVisible;  // blocks touches while the hint is up
  engine::AnimationCurve _buttonAnimationEasing;       // shapes the pop-in; linear when empty
  float _durationButtonAnimation = 0.3f;               // seconds of the pop-in and pop-out
  engine::ResponseList OnClaimReward;

  // Sets up the bar for the running mission (shown only when its data has ContainsSlider: maximum
  // Value, or Value + 1 for ReachLevel, filled to the mission's progress) and pops the mission button
  // in from half size.
  void Init();
  // Fills the bar to the running mission's progress (TwMissionsManager::CurrentProgress; for a level
  // mission that follows the experience, not just whole levels) and writes "{count}/{target}", the
  // player level for a level mission. Runs every fixed step while the mission button is shown.
  void UpdateProgress();
  // Shows the reward button `delayShowReward` seconds from now (at once when 0).
  void OnMissionFinish(float delayShowReward);
  // Pops the mission button out, then hides the buttons and the hint; hides the touch blocker at once
  // and invokes OnClaimReward.
  void OnGetReward();

  // Hides the reward button, the mission button and the tap hint.
  void Awake() override;
  void FixedUpdate(float fixedDeltaTime) override;

 private:
  void ShowRewardButton();
  void HideButtons();
  engine::SceneObject* MissionButtonObject() const;
  static void SetShown(engine::SceneObject* object, bool shown);
};

}  // namespace Tidewell
