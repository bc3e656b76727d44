/*
 * Plays the game's one haptic pulse, at most once per delay, and keeps the player's vibration
 * setting. Awake claims the static slot behind Instance() and reads the setting; OnDestroy gives
 * the slot back. PlayHaptic puts a request through the time gate, plays the feedback effect, and
 * sends a pulse to the SDK only if the effect played and vibration is on.
 */
#include "services/HapticManager.h"

#include "engine/core/InstanceSlot.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/services/HapticsSdk.h"
#include "engine/services/SaveStore.h"

namespace {
constinit engine::InstanceSlot<HapticManager> s_instance;
}  // namespace

HapticManager* HapticManager::Instance() {
  return s_instance.Get();
}

void HapticManager::Describe(engine::Describer<HapticManager>& d) {
  d.Field("feedbackHaptic", &HapticManager::feedbackHaptic)
      .Field("delayBetweenHaptic", &HapticManager::delayBetweenHaptic)
      .Field("_keySavingVibration", &HapticManager::_keySavingVibration)
      .Operation("PlayHaptic", &HapticManager::PlayHaptic)
      .Operation("SetVibration", &HapticManager::SetVibration);
}

void HapticManager::Awake() {
  s_instance.Claim(this);
  if (engine::SaveStore* save = GetServices().saveStore)
    _vibration = save->LoadOr(_keySavingVibration, _vibration);
}

void HapticManager::SetVibration(bool on) {
  _vibration = on;
  if (engine::SaveStore* save = GetServices().saveStore) save->Save(_keySavingVibration, _vibration);
}

void HapticManager::OnDestroy() {
  s_instance.Release(this);
}

void HapticManager::PlayHaptic() {
  const int64_t now = GetTime().NowTicks();
  // Without _hasPlayed the initial 0 would count as a pulse: with a delay of 0.5, a first request
  // at 0.2 seconds would be dropped.
  if (_hasPlayed && now - _lastHaptic < engine::Time::ToTicks(delayBetweenHaptic)) return;
  if (engine::FeedbackPlayer* feedback = feedbackHaptic.Get()) {
    const int32_t playsBefore = feedback->PlayCount();
    feedback->Play();
    // A feedback on a hidden object does not play; then nothing is felt either.
    engine::HapticsSdk* haptics = GetServices().haptics;
    if (haptics && _vibration && feedback->PlayCount() != playsBefore) {
      haptics->Play(engine::HapticPulse{feedback->feedback, feedback->intensity, feedback->duration});
    }
  }
  // Set even when nothing was felt, so switching vibration on inside a gap doesn't let an early
  // pulse through.
  _lastHaptic = now;
  _hasPlayed = true;
}
