/*
 * Joins asset loading, validation and the mixer at startup, and saves the mixer's tape and cue log
 * after a recorded run.
 */
#include "engine/audio/SoundSetup.h"

#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/WavFile.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Diagnostics.h"

namespace engine {

bool LoadSoundBank(AssetDatabase& assets, Mixer& mixer, Diagnostics& faults) {
  // The caller's list may already hold faults, so success is judged by whether the count grew.
  const size_t before = faults.Count();
  DataAsset* asset = assets.LoadAsset(kSoundBankPath, faults);
  const auto* bank = dynamic_cast<const SoundBank*>(asset);
  if (asset && !bank) faults.Error(kSoundBankPath, "", "expected a SoundBank");
  if (bank) ValidateSoundBank(*bank, kSoundBankPath, faults);
  // Checked before Load, so a faulty bank leaves the mixer's current sounds untouched.
  if (!bank || faults.Count() != before) return false;
  mixer.Load(*bank);
  return true;
}

bool WriteRecording(const Mixer& mixer, const std::string& path, std::string& error) {
  if (!WriteWav(path, mixer.Tape(), mixer.SampleRate(), error)) return false;
  if (!WriteCueLog(path + ".cues", mixer.CueLog(), error)) return false;
  if (mixer.TapeFull()) error = "only the first hour of sound was recorded";
  return true;
}

}  // namespace engine
