/*
 * Turns cue requests from game code into timed calls on the scene's audio service, and does
 * nothing when that pointer is null.
 */
#include "engine/services/AudioSdk.h"

#include <algorithm>
#include <ostream>

#include "engine/core/Object.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"

namespace engine {

std::ostream& operator<<(std::ostream& out, const SoundCue& cue) {
  return out << '"' << cue.name << "\" step " << cue.step << " at " << cue.time << " s";
}

std::vector<std::string> RecordingAudio::Names() const {
  std::vector<std::string> names;
  names.reserve(plays_.size());
  for (const SoundCue& cue : plays_) names.push_back(cue.name);
  return names;
}

void PlayCue(const Component& from, std::string_view name, int32_t step, float delay) {
  if (AudioSdk* audio = from.GetServices().audio) {
    // A negative delay counts as zero: at 12 s, a delay of -0.5 gives 12 and 0.25 gives 12.25.
    audio->Play(SoundCue{std::string(name), step, from.GetTime().Now() + std::max(0.0f, delay)});
  }
}

void StopCue(const Component& from, std::string_view name) {
  if (AudioSdk* audio = from.GetServices().audio) audio->Stop(name);
}

}  // namespace engine
