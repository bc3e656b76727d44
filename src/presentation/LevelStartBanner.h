#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class Animator;
class CanvasGroup;
class TextLabel;
}  // namespace engine

// The screen between two levels. While a level ends, a full-screen cover darkens with the level
// manager's transition (its fade-out state on `_transition`: the cover's opacity follows the state's
// playhead, 0 to 1). In the scene load that follows a level end the cover clears over
// `_durationFadeIn` seconds and a banner names the level entered ("LEVEL 2") with, when the leftovers
// of the level before were sold, the credit under it ("+143" beside the coin icon); it stays
// `_durationShown` seconds and fades out over `_durationFade`. Any other load shows neither.
//
// The banner waits for the level manager to have built its level (the game manager's start-up), so it
// may start in any order with the managers. Times are seconds of game time.
class LevelStartBanner : public engine::Component {
 public:
  static void Describe(engine::Describer<LevelStartBanner>& d);

  // --- settings ---
  engine::Ref<engine::SceneObject> _objBanner;      // the banner's root, hidden unless shown
  engine::Ref<engine::CanvasGroup> _bannerGroup;    // the banner's opacity; optional (no fade then)
  engine::Ref<engine::TextLabel> _txtLevel;         // the level, from _levelFormat
  engine::Ref<engine::SceneObject> _objCredit;      // the credit's row (icon and text), shown with a credit
  engine::Ref<engine::TextLabel> _txtCredit;        // the credit, from _creditFormat in short form
  std::string _levelFormat = "LEVEL {0}";           // {0}: the level number (counter + 1)
  std::string _creditFormat = "+{0}";               // {0}: the credit, short form ("1.5K")
  float _durationShown = 3.0f;                      // seconds at full opacity
  float _durationFade = 0.6f;                       // seconds of fading out
  engine::Ref<engine::Animator> _transition;        // the level manager's animTransition; optional
  std::string _fadeOutTransitionState = "FadeOut";  // its state played when a level ends
  engine::Ref<engine::CanvasGroup> _fadeCover;      // the full-screen cover; optional
  float _durationFadeIn = 0.6f;                     // seconds the cover takes to clear after a level end

  // --- read-only state ---
  bool IsShown() const { return _isShown; }
  // The cover's current opacity (0 without a cover).
  float CoverAlpha() const;

  void Awake() override;
  void Update(float deltaTime) override;

 private:
  void Show(int32_t levelNumber, int32_t credit);
  void UpdateBanner(float deltaTime);
  void UpdateCover(float deltaTime);
  void SetCoverAlpha(float alpha);

  bool _isDecided = false;  // the level manager's level was looked at
  bool _isShown = false;
  float _shownTime = 0;      // seconds since the banner appeared
  bool _isFadingIn = false;  // the cover is clearing after a level end
  float _fadeInTime = 0;
};
