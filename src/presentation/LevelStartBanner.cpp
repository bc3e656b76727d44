/*
 * Runs the level banner and the full-screen cover between levels. Update waits until the level
 * manager has level data, decides once whether to call Show, then advances banner and cover
 * separately every frame. Show starts both timers; the cover can also be driven by the level-end
 * transition, which takes precedence over its timed clearing.
 */
#include "presentation/LevelStartBanner.h"

#include <algorithm>
#include <string>

#include "core/LevelManager.h"
#include "engine/anim/Animator.h"
#include "engine/data/Registry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TextLabel.h"
#include "framework/TwUtilities.h"

namespace {
// `format` with each "{0}" replaced by `value` (designer text: no other placeholder is read).
std::string Filled(std::string format, const std::string& value) {
  const std::string placeholder = "{0}";
  // The search resumes behind the inserted value, so a value that itself contained the placeholder
  // would not be expanded again. "LEVEL {0}" with "2" matches at 6, becomes "LEVEL 2", and the
  // search goes on from 7.
  for (size_t at = format.find(placeholder); at != std::string::npos;
       at = format.find(placeholder, at + value.size())) {
    format.replace(at, placeholder.size(), value);
  }
  return format;
}
}  // namespace

void LevelStartBanner::Describe(engine::Describer<LevelStartBanner>& d) {
  d.Field("_objBanner", &LevelStartBanner::_objBanner, engine::Requirement::Required)
      .Field("_bannerGroup", &LevelStartBanner::_bannerGroup)
      .Field("_txtLevel", &LevelStartBanner::_txtLevel, engine::Requirement::Required)
      .Field("_objCredit", &LevelStartBanner::_objCredit)
      .Field("_txtCredit", &LevelStartBanner::_txtCredit)
      .Field("_levelFormat", &LevelStartBanner::_levelFormat)
      .Field("_creditFormat", &LevelStartBanner::_creditFormat)
      .Field("_durationShown", &LevelStartBanner::_durationShown)
      .Field("_durationFade", &LevelStartBanner::_durationFade)
      .Field("_transition", &LevelStartBanner::_transition)
      .Field("_fadeOutTransitionState", &LevelStartBanner::_fadeOutTransitionState)
      .Field("_fadeCover", &LevelStartBanner::_fadeCover)
      .Field("_durationFadeIn", &LevelStartBanner::_durationFadeIn);
}

void LevelStartBanner::Awake() {
  if (engine::SceneObject* banner = _objBanner.Get()) banner->SetActive(false);
  SetCoverAlpha(0);
}

float LevelStartBanner::CoverAlpha() const {
  const engine::CanvasGroup* cover = _fadeCover.Get();
  return cover ? cover->Alpha() : 0.0f;
}

void LevelStartBanner::SetCoverAlpha(float alpha) {
  if (engine::CanvasGroup* cover = _fadeCover.Get()) {
    cover->SetAlpha(alpha);
    // A clear cover lets the pointer through to the HUD under it.
    cover->SetBlocksRaycasts(alpha > 0);
  }
}

void LevelStartBanner::Update(float deltaTime) {
  if (!_isDecided) {
    const LevelManager* levels = LevelManager::Instance();
    if (levels && levels->LevelData()) {
      // Set even when nothing is shown, so a loaded saved game also ends the waiting.
      _isDecided = true;
      // The level index counts from 0: index 1 is announced as level 2.
      if (!levels->IsLoadedSavedGame()) Show(levels->CurrentLevelIndex() + 1, levels->LeftoversCredit());
    }
  }
  UpdateBanner(deltaTime);
  UpdateCover(deltaTime);
}

void LevelStartBanner::Show(int32_t levelNumber, int32_t credit) {
  _isShown = true;
  _shownTime = 0;
  if (engine::TextLabel* level = _txtLevel.Get())
    level->SetText(Filled(_levelFormat, std::to_string(levelNumber)));
  if (engine::TextLabel* text = _txtCredit.Get()) {
    text->SetText(Filled(_creditFormat, Tidewell::TwUtilities::SimplifyNumbers(credit)));
  }
  // The credit text is filled in either way; a credit of 0 or less only hides its row.
  if (engine::SceneObject* row = _objCredit.Get()) row->SetActive(credit > 0);
  if (engine::CanvasGroup* group = _bannerGroup.Get()) group->SetAlpha(1);
  if (engine::SceneObject* banner = _objBanner.Get()) banner->SetActive(true);
  _isFadingIn = _fadeCover.Get() != nullptr;
  _fadeInTime = 0;
  // The cover starts opaque in the same frame the banner appears, and UpdateCover clears it from
  // there.
  SetCoverAlpha(_isFadingIn ? 1.0f : 0.0f);
}

void LevelStartBanner::UpdateBanner(float deltaTime) {
  if (!_isShown) return;
  _shownTime += deltaTime;
  const float fadeStart = std::max(_durationShown, 0.0f);
  const float fade = std::max(_durationFade, 0.0f);
  // With 3 s shown and 0.6 s of fade the banner goes at 3.6 s. A negative setting counts as 0.
  if (_shownTime >= fadeStart + fade) {
    _isShown = false;
    if (engine::SceneObject* banner = _objBanner.Get()) banner->SetActive(false);
    return;
  }
  if (engine::CanvasGroup* group = _bannerGroup.Get()) {
    // At 3.3 s with those settings the opacity is 1 - 0.3 / 0.6 = 0.5. A fade of 0 never reaches
    // the division, since the banner has already ended at fadeStart.
    group->SetAlpha(_shownTime <= fadeStart || fade <= 0 ? 1.0f : 1.0f - (_shownTime - fadeStart) / fade);
  }
}

void LevelStartBanner::UpdateCover(float deltaTime) {
  // The level end wins over a fade-in still running: the cover only darkens from then on.
  const engine::Animator* transition = _transition.Get();
  // An empty state name or a missing animator turns the level-end darkening off and leaves just
  // the timed clearing.
  if (transition && !_fadeOutTransitionState.empty() && transition->IsInState(_fadeOutTransitionState)) {
    _isFadingIn = false;
    // Taking the larger value avoids a jump to lighter: a cover still at 0.4 stays there until the
    // playhead passes 0.4.
    SetCoverAlpha(std::max(CoverAlpha(), transition->NormalizedTime()));
    return;
  }
  if (!_isFadingIn) return;
  _fadeInTime += deltaTime;
  const float duration = std::max(_durationFadeIn, 0.0f);
  // A duration of 0 ends here on the first update, before the division below. With 0.6 s, the
  // cover is at 0.75 after 0.15 s.
  if (_fadeInTime >= duration) {
    _isFadingIn = false;
    SetCoverAlpha(0);
  } else {
    SetCoverAlpha(1.0f - _fadeInTime / duration);
  }
}
