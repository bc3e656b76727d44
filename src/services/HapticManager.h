#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "engine/fx/FeedbackPlayer.h"

// The game's one haptic pulse, rate-limited: pick-ups, ropes attaching and the accessories stand ask
// for it. The pulse is a feedback effect; each play of it reaches the haptics SDK as a pulse named by
// the feedback. One per scene; reach it through Instance() from Start onwards.
class HapticManager : public engine::Component {
 public:
  // The scene's haptic manager, or null when there is none.
  static HapticManager* Instance();

  static void Describe(engine::Describer<HapticManager>& d);

  // --- settings ---
  engine::Ref<engine::FeedbackPlayer> feedbackHaptic;  // the pulse; none: requests only keep the rhythm
  float delayBetweenHaptic = 0.0f;                     // least seconds of game time between two pulses
  std::string _keySavingVibration = "vibration";       // the player's vibration setting

  // The player's setting (on unless saved off): off, pulses keep their rhythm but nothing is felt.
  // Read at Awake; a setting, not progress: saved at once under its own key (also in the tutorial).
  bool Vibration() const { return _vibration; }
  void SetVibration(bool on);

  // Plays the pulse unless the last one was less than delayBetweenHaptic seconds of game time ago
  // (exactly the delay is allowed). Requests inside the gap are dropped, not queued. The first request
  // always plays.
  void PlayHaptic();

  void Awake() override;
  void OnDestroy() override;

 private:
  int64_t _lastHaptic = 0;  // game time of the last pulse, in Time ticks
  bool _hasPlayed = false;  // _lastHaptic holds a pulse
  bool _vibration = true;
};
