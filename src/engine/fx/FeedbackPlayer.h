#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Callback.h"
#include "engine/core/Object.h"

namespace engine {

template <class T>
class Describer;

// A designer feedback (a shake, a flash, a pulse...) that game code plays at a moment. Headless it
// records its plays; a haptics stand-in or the renderer listens to onPlay / onStop to give it a body.
class FeedbackPlayer final : public Component {
 public:
  // --- settings ---
  std::string feedback;  // the feedback's name, for whoever gives it a body
  float duration = 0;    // seconds of game time it counts as playing; 0 or less: a one-shot
  float intensity = 1;

  static void Describe(Describer<FeedbackPlayer>& d);

  // Counts a play, (re)starts the playing time and raises onPlay. Ignored while the component is not
  // active and enabled (a feedback on a hidden object does not play).
  void Play();
  // Ends the playing time early and raises onStop; nothing when it is not playing.
  void Stop();

  // Within `duration` seconds of game time of the last Play, and not stopped since.
  bool IsPlaying() const;
  int32_t PlayCount() const { return playCount_; }
  // Game time of the last Play; negative before the first.
  double LastPlayTime() const { return lastPlayTime_; }

  Event<const FeedbackPlayer&> onPlay;
  Event<const FeedbackPlayer&> onStop;

 private:
  int32_t playCount_ = 0;
  double lastPlayTime_ = -1;
  int64_t endTicks_ = 0;  // game time (Time ticks) at which the playing time ends
};

}  // namespace engine
