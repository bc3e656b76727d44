#pragma once

#include <string>

namespace engine {

class AssetDatabase;
class Diagnostics;
class Mixer;

inline constexpr const char* kSoundBankPath = "data/sounds.json";

// Loads the game's sound bank (kSoundBankPath) through `assets`, checks it and synthesises every cue
// into `mixer`. False, with every fault located in `faults`, when the bank is missing or wrong; the
// mixer then stays silent.
bool LoadSoundBank(AssetDatabase& assets, Mixer& mixer, Diagnostics& faults);

// Writes what the mixer recorded: `path` (a WAV file) and the cue log beside it, `path` + ".cues".
// A recording that reached its limit (Mixer::SetRecording) is written as far as it goes, and `error` says so
// (the result is still true).
bool WriteRecording(const Mixer& mixer, const std::string& path, std::string& error);

}  // namespace engine
