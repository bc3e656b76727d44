#include "render/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "engine/audio/Mixer.h"

namespace render {

SdlAudio::~SdlAudio() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open() {
  if (device_ != 0) return true;
  if (!initialised_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      std::fprintf(stderr, "keeper: no sound (%s); the game plays silent\n", SDL_GetError());
      return false;
    }
    initialised_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = mixer_.SampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to what the device takes
  if (device_ == 0) {
    std::fprintf(stderr, "keeper: no sound device (%s); the game plays silent\n", SDL_GetError());
    return false;
  }
  // The outbox holds no more than could ever be queued: a long stall's sound is not worth hearing late.
  mixer_.SetOutbox(true, static_cast<size_t>((kMaxLeadSeconds + kSlackSeconds) * mixer_.SampleRate()));
  return true;
}

void SdlAudio::Pump() {
  if (device_ == 0) return;
  std::vector<float> samples = mixer_.TakeOutbox();
  const double rate = mixer_.SampleRate();
  const auto queuedSeconds = [this, rate] {
    const size_t queuedSamples = SDL_GetQueuedAudioSize(device_) / sizeof(float);
    return static_cast<double>(queuedSamples) / rate;
  };
  const double queued = queuedSeconds();
  const bool hasSound = !samples.empty();
  if (playing_ && queued <= 0) {
    if (hasSound && lastHadSound_) {
      // Ran dry while the game ran: the frames are slower than the lead. Wait for a longer one.
      ++underruns_;
      lead_ = std::min(kMaxLeadSeconds, lead_ + kLeadStepSeconds);
    }
    SDL_PauseAudioDevice(device_, 1);  // start again cleanly, with a full lead
    playing_ = false;
  }
  lastHadSound_ = hasSound;
  // The game ran ahead of the device (a stall, a burst of steps): the oldest of the new sound goes.
  const auto room = static_cast<ptrdiff_t>(std::max(0.0, lead_ + kSlackSeconds - queued) * rate);
  if (static_cast<ptrdiff_t>(samples.size()) > room) {
    samples.erase(samples.begin(), samples.end() - room);
  }
  if (!samples.empty()) {
    SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(float)));
  }
  if (!playing_ && queuedSeconds() >= lead_) {
    SDL_PauseAudioDevice(device_, 0);
    playing_ = true;
  }
}

}  // namespace render
