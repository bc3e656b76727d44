/*
 * Turns channel events into sound cues and holds the effects and music volumes. Awake claims the
 * static slot, loads both volumes and hands them to the audio SDK; OnEnable subscribes a handler
 * to each channel that is set, and Start begins the music. A volume setter cleans the value,
 * applies it, then saves it, so member, SDK and save agree. The save store and the audio SDK are
 * both optional: without them the volumes live only in the members.
 */
#include "services/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "catching/DraggableAnimal.h"
#include "catching/RopeChannels.h"
#include "core/EventChannels.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Services.h"
#include "engine/data/Registry.h"
#include "engine/services/AudioSdk.h"
#include "engine/services/SaveStore.h"

namespace {
constinit engine::InstanceSlot<SoundManager> s_instance;

float Volume(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}
}  // namespace

SoundManager* SoundManager::Instance() {
  return s_instance.Get();
}

void SoundManager::Describe(engine::Describer<SoundManager>& d) {
  d.Field("_onRopeShootChannel", &SoundManager::_onRopeShootChannel)
      .Field("_onRopeAttachedChannel", &SoundManager::_onRopeAttachedChannel)
      .Field("_onAnimalPlacedChannel", &SoundManager::_onAnimalPlacedChannel)
      .Field("_onCharacterUpgradedChannel", &SoundManager::_onCharacterUpgradedChannel)
      .Field("_onLevelChangedChannel", &SoundManager::_onLevelChangedChannel)
      .Field("_keySavingEffectsVolume", &SoundManager::_keySavingEffectsVolume)
      .Field("_keySavingMusicVolume", &SoundManager::_keySavingMusicVolume)
      .Field("_playMusic", &SoundManager::_playMusic)
      .Operation("SetEffectsVolume", &SoundManager::SetEffectsVolume)
      .Operation("SetMusicVolume", &SoundManager::SetMusicVolume);
}

void SoundManager::Awake() {
  s_instance.Claim(this);
  // Volumes are read at once, so a settings panel that opens on the first frame shows them.
  if (engine::SaveStore* save = GetServices().saveStore) {
    // The member's initial value is the fallback, so with nothing saved the effects start at 1 and
    // the music at 0.5.
    _effectsVolume = Volume(save->LoadOr(_keySavingEffectsVolume, _effectsVolume));
    _musicVolume = Volume(save->LoadOr(_keySavingMusicVolume, _musicVolume));
  }
  ApplyVolumes();
}

void SoundManager::OnDestroy() {
  s_instance.Release(this);
}

void SoundManager::OnEnable() {
  // A channel left unset only silences its own cue. The subscriptions are kept together so that
  // OnDisable can drop them at once; otherwise a second enable would play each cue twice.
  if (_onRopeShootChannel)
    _subscriptions.Add(_onRopeShootChannel->Subscribe(this, &SoundManager::OnRopeShoot));
  if (_onRopeAttachedChannel)
    _subscriptions.Add(_onRopeAttachedChannel->Subscribe(this, &SoundManager::OnRopeAttached));
  if (_onAnimalPlacedChannel)
    _subscriptions.Add(_onAnimalPlacedChannel->Subscribe(this, &SoundManager::OnAnimalPlaced));
  if (_onCharacterUpgradedChannel)
    _subscriptions.Add(_onCharacterUpgradedChannel->Subscribe(this, &SoundManager::OnCharacterUpgraded));
  if (_onLevelChangedChannel)
    _subscriptions.Add(_onLevelChangedChannel->Subscribe(this, &SoundManager::OnLevelChanged));
}

void SoundManager::OnDisable() {
  _subscriptions.Reset();
  // These two cues loop, so they have to be stopped explicitly; the machine's is stopped here
  // although no method of this class starts it.
  engine::StopCue(*this, SoundCues::kMusic);
  engine::StopCue(*this, SoundCues::kMachine);
}

void SoundManager::Start() {
  if (_playMusic) engine::PlayCue(*this, SoundCues::kMusic);
}

void SoundManager::SetEffectsVolume(float volume) {
  _effectsVolume = Volume(volume);
  ApplyVolumes();
  if (engine::SaveStore* save = GetServices().saveStore) save->Save(_keySavingEffectsVolume, _effectsVolume);
}

void SoundManager::SetMusicVolume(float volume) {
  _musicVolume = Volume(volume);
  ApplyVolumes();
  if (engine::SaveStore* save = GetServices().saveStore) save->Save(_keySavingMusicVolume, _musicVolume);
}

// The SDK takes both volumes in one call, so a setter must store its new value before calling
// this.
void SoundManager::ApplyVolumes() {
  if (engine::AudioSdk* audio = GetServices().audio) audio->SetVolumes(_effectsVolume, _musicVolume);
}

void SoundManager::OnRopeShoot() {
  engine::PlayCue(*this, SoundCues::kRopeThrow);
}

void SoundManager::OnRopeAttached(DragRope*, DraggableItem* item) {
  engine::PlayCue(*this, SoundCues::kRopeTie);
  // Each kind squeals at its own pitch.
  const auto* animal = dynamic_cast<const DraggableAnimal*>(item);
  // The step is the type's number modulo 6, so type 7 gives step 1, the same as type 1. An item
  // that isn't an animal, or a null one, fails the cast and uses step 0.
  engine::PlayCue(*this, SoundCues::kSqueal, animal ? static_cast<int32_t>(animal->AnimalType()) % 6 : 0);
}

void SoundManager::OnAnimalPlaced(AnimalType) {
  engine::PlayCue(*this, SoundCues::kUnload);
}

void SoundManager::OnCharacterUpgraded() {
  engine::PlayCue(*this, SoundCues::kUpgrade);
}

void SoundManager::OnLevelChanged(int32_t) {
  engine::PlayCue(*this, SoundCues::kLevelUp);
}
