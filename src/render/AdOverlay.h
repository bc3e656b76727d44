#pragma once

#include "render/HudOverlay.h"

namespace engine {
class ScriptedAds;
struct AdRequest;
}  // namespace engine

namespace render {

// The ads stand-in's screens on the desktop, over a ScriptedAds in Manual mode: the ad on screen covers
// the game (which does not run meanwhile). An interstitial stays until its close button. A rewarded
// video plays for kVideoSeconds of wall time with a progress bar and pays (onRewarded, then onClosed)
// only when watched to its end; closing it earlier pays nothing (onClosed only). Queued ads follow one
// another.
class AdOverlay final : public HudOverlay {
 public:
  static constexpr float kVideoSeconds = 5;

  explicit AdOverlay(engine::ScriptedAds& ads) : ads_(ads) {}

  // Advance, then the ad's screen with ImGui.
  void Draw(const Viewport& surface, float wallSeconds) override;
  bool IsModal() const override;

  // Runs the clock of the ad on screen by `wallSeconds`; a video watched to its end pays and closes.
  void Advance(float wallSeconds);
  // The close button of the ad on screen (nothing when there is none).
  void Close();
  // 0..1 through the video on screen (0 for an interstitial or none).
  float Progress() const;

 private:
  // Forgets the clock when the ad on screen is another one than last seen.
  const engine::AdRequest* Current();
  void Ended();

  engine::ScriptedAds& ads_;
  const engine::AdRequest* shown_ = nullptr;
  float elapsed_ = 0;  // wall seconds the ad on screen has been shown
};

}  // namespace render
