#pragma once

#include <string>
#include <vector>

#include "engine/audio/Mixer.h"

namespace engine {

// Writes mono samples (-1..1, clamped) as a 16-bit PCM WAV file; false with `error` set when the file
// cannot be written.
bool WriteWav(const std::string& path, const std::vector<float>& samples, int sampleRate, std::string& error);

// The cue log beside a recorded run: a header line, then one line per cue,
// "<sample>\t<seconds of game time>\t<fixed step>\t<cue>\t<step>".
bool WriteCueLog(const std::string& path, const std::vector<CueLogEntry>& cues, std::string& error);

}  // namespace engine
