/*
 * Gives the player's settings one access point, whether or not the scene has sound and haptic
 * managers, and starts a new game without losing them. Read and Write go through a live manager
 * when there is one and otherwise use the store under the same keys; fullscreen and quality always
 * use the store. StartNewGame collects the settings keys, and FreshSave carries their values
 * across the clearing of the save.
 */
#include "services/GameSettings.h"

#include <utility>

#include "engine/core/Scene.h"
#include "engine/services/SaveStore.h"
#include "services/HapticManager.h"
#include "services/SoundManager.h"

namespace {

// The managers' default keys, for when the scene has no manager of its own (the title).
const SoundManager& SoundDefaults() {
  // Built on the first call and used here only for its key names, so the keys are not spelled out
  // a second time.
  static const SoundManager defaults;
  return defaults;
}
const HapticManager& HapticDefaults() {
  static const HapticManager defaults;
  return defaults;
}

}  // namespace

// Where the store is read, the value already in `s` is the fallback, so a missing key yields the
// default of PlayerSettings.
engine::PlayerSettings GameSettings::Read() const {
  engine::PlayerSettings s;
  if (const SoundManager* sound = SoundManager::Instance()) {
    s.effectsVolume = sound->EffectsVolume();
    s.musicVolume = sound->MusicVolume();
  } else {
    s.effectsVolume = store_.LoadOr(SoundDefaults()._keySavingEffectsVolume, s.effectsVolume);
    s.musicVolume = store_.LoadOr(SoundDefaults()._keySavingMusicVolume, s.musicVolume);
  }
  if (const HapticManager* haptics = HapticManager::Instance()) {
    s.vibration = haptics->Vibration();
  } else {
    s.vibration = store_.LoadOr(HapticDefaults()._keySavingVibration, s.vibration);
  }
  s.fullscreen = store_.LoadOr(kFullscreenKey, s.fullscreen);
  s.highQuality = store_.LoadOr(kHighQualityKey, s.highQuality);
  return s;
}

// Only values that differ from the current ones are passed on, so an untouched setting causes no
// write and a key that was absent stays absent.
void GameSettings::Write(const engine::PlayerSettings& settings) {
  const engine::PlayerSettings now = Read();
  SoundManager* sound = SoundManager::Instance();
  if (settings.effectsVolume != now.effectsVolume) {
    if (sound) {
      sound->SetEffectsVolume(settings.effectsVolume);
    } else {
      store_.Save(SoundDefaults()._keySavingEffectsVolume, settings.effectsVolume);
    }
  }
  if (settings.musicVolume != now.musicVolume) {
    if (sound) {
      sound->SetMusicVolume(settings.musicVolume);
    } else {
      store_.Save(SoundDefaults()._keySavingMusicVolume, settings.musicVolume);
    }
  }
  if (settings.vibration != now.vibration) {
    if (HapticManager* haptics = HapticManager::Instance()) {
      haptics->SetVibration(settings.vibration);
    } else {
      store_.Save(HapticDefaults()._keySavingVibration, settings.vibration);
    }
  }
  if (settings.fullscreen != now.fullscreen) store_.Save(kFullscreenKey, settings.fullscreen);
  if (settings.highQuality != now.highQuality) store_.Save(kHighQualityKey, settings.highQuality);
}

std::vector<std::string> GameSettings::SettingsKeys() const {
  const SoundManager* sound = SoundManager::Instance();
  const HapticManager* haptics = HapticManager::Instance();
  return {(sound ? *sound : SoundDefaults())._keySavingEffectsVolume,
          (sound ? *sound : SoundDefaults())._keySavingMusicVolume,
          (haptics ? *haptics : HapticDefaults())._keySavingVibration, kFullscreenKey, kHighQualityKey};
}

// The order protects the player's data: copy the save aside, read the kept values into memory,
// delete the file, write the values back. A failure before the deletion leaves the old save in
// place.
bool GameSettings::FreshSave(engine::SaveStore& store, const std::vector<std::string>& keep,
                             std::string& backupName, std::string& error) {
  backupName.clear();
  if (store.IsRefused() || store.IsReadOnly()) {
    error = "the save cannot be written: " + (store.IsRefused() ? store.RefusalReason() : store.LastError());
    return false;
  }
  // Clearing the save in the middle of a batch would mix the old game's pending writes with the
  // new save.
  if (store.BatchDepth() > 0) {
    error = "the game is saving: try again";
    return false;
  }
  // `backupName` stays empty here, which tells the caller that success came without a backup.
  if (!store.SaveFileExists()) return true;  // nothing saved yet: it is a new game already
  if (!store.CopyAside(backupName, error)) {
    error = "no backup of the save could be made (" + error + "); the game goes on as it was";
    return false;
  }
  std::vector<std::pair<std::string, engine::SaveValue>> kept;
  for (const std::string& key : keep) {
    engine::SaveValue value;
    // Keys that hold no readable value are dropped, so they fall back to their defaults in the new
    // save.
    if (store.Read(key, value) == engine::LoadResult::Value) kept.emplace_back(key, std::move(value));
  }
  if (store.DeleteSaveFile() != engine::SaveResult::Ok) {
    error = "the save could not be cleared (" + store.LastError() + "); it was kept as " + backupName;
    return false;
  }
  for (const auto& [key, value] : kept) store.Write(key, value);
  return true;
}

bool GameSettings::StartNewGame(engine::Scene& scene, const std::string& sceneName, std::string& backupName,
                                std::string& error) {
  // Collected before the unload, while the scene's managers can still supply their own keys.
  const std::vector<std::string> keep = SettingsKeys();
  if (sceneName.empty()) return FreshSave(store_, keep, backupName, error);
  // Unloading comes first so that anything the old scene saves on its way out lands before the
  // clearing, not in the new save.
  scene.Unload();
  const bool fresh = FreshSave(store_, keep, backupName, error);
  // Fresh or not, a game goes on: the new one, or the old one from its save as it was.
  if (!scene.LoadScene(sceneName)) {
    // Appended to an earlier error with "; " so both reasons survive. The result is false even
    // when the save was cleared, and `backupName` still names the copy.
    error += (error.empty() ? "" : "; ") + std::string("the scene '") + sceneName + "' could not be loaded";
    return false;
  }
  return fresh;
}
