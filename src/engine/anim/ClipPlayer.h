#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/AnimatorTypes.h"
#include "engine/core/Object.h"

namespace engine {

// A plain clip player: named clips, one playing (and possibly one fading out), each at its own speed.
// The playhead advances in Update by the frame's game time x the clip's speed; a non-looping clip stops
// at its end. Headless it is state that tests read; the renderer turns the clip into motion.
class ClipPlayer final : public Component {
 public:
  // --- settings ---
  std::vector<AnimationClip> clips;
  std::string defaultClip;        // "" = the first clip
  bool playAutomatically = true;  // play the default clip when enabled with nothing playing

  static void Describe(Describer<ClipPlayer>& d);

  bool HasClip(const std::string& name) const;
  // Starts `clip` from its beginning, also when it is playing; ends any fade. False for an unknown clip.
  bool Play(const std::string& clip);
  // Fades from the playing clip to `clip` over `seconds` of game time; a clip already playing carries
  // on. `seconds` <= 0 is Play. False for an unknown clip.
  bool CrossFade(const std::string& clip, float seconds);
  // Stops every clip.
  void Stop();

  bool IsPlaying() const { return current_.clip >= 0; }
  bool IsPlaying(const std::string& clip) const;
  // The playing clip ("" when stopped) and its playhead.
  const std::string& CurrentClip() const;
  float ClipTime() const { return current_.time; }
  float NormalizedTime() const;
  const std::string& FadingClip() const;
  float FadeWeight() const;  // weight of the playing clip, 0 -> 1 over a fade

  // The clip's playback speed (kept across plays). Setting it on an unknown clip is ignored.
  void SetClipSpeed(const std::string& clip, float clipSpeed);
  float ClipSpeed(const std::string& clip) const;  // 0 for an unknown clip

  void OnEnable() override;
  void Update(float deltaTime) override;

 private:
  struct Playhead {
    int32_t clip = -1;
    float time = 0;
  };
  int32_t Find(const std::string& name) const;
  const std::string& NameOf(const Playhead& p) const;
  // Advances by `seconds`; a non-looping clip that reaches its end stops (the playhead is cleared).
  void Advance(Playhead& p, float seconds) const;

  Playhead current_;
  Playhead fading_;
  float fadeSeconds_ = 0;
  float fadeElapsed_ = 0;
};

}  // namespace engine
