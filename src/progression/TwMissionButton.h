#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "engine/data/ResponseList.h"

namespace engine {
class Button;
class Slider;
class TextLabel;
}  // namespace engine

namespace Tidewell {

class TwSlider;

// The running mission's HUD button: pops in with the mission's progress bar, shows a reward button
// when the mission has finished (with a tap hint on the first missions of the first level) and pops
// out when the reward is claimed. Scene responses call Init, OnMissionFinish and OnGetReward.
class TwMissionButton : public engine::Component {
 public:
  static void Describe(engine::Describer<TwMissionButton>& d);

  // --- settings ---
  engine::Ref<engine::Button> buttonMission;
  engine::Ref<TwSlider> sliderMissionProgress;  // the progress bar; glides to each new count
  engine::Ref<engine::TextLabel> txtProgress;   // "{count}/{target}"
  engine::Ref<engine::Button> buttonReward;
  engine::Ref<engine::SceneObject> imgClickTutorial;   // the tap hint
  engine::Ref<engine::SceneObject> blockTouchVisible;  // blocks touches while the hint is up
  engine::AnimationCurve _buttonAnimationEasing;       // shapes the pop-in; linear when empty
  float _durationButtonAnimation = 0.3f;               // seconds of the pop-in and pop-out
  engine::ResponseList OnClaimReward;

  // Sets up the bar for the running mission (shown only when its data has ContainsSlider: maximum
  // Value, or Value + 1 for ReachLevel, starting empty and gliding to the mission's progress) and pops
  // the mission button in from half size. Wired to the missions manager's OnMissionStart.
  void Init();
  // Aims the bar at the running mission's progress (TwMissionsManager::CurrentProgress; for a level
  // mission that follows the experience, not just whole levels) and writes "{count}/{target}", the
  // player level for a level mission. Wired to the missions manager's OnProgress, and run every fixed
  // step while the mission button is shown (the experience moves without a count); the bar is re-aimed
  // only when the progress changed, so a glide under way is not restarted.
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
