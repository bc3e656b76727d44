#include "render/SdlAudio.h"

#include <SDL.h>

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
  const auto rate = static_cast<size_t>(mixer_.SampleRate());
  mixer_.SetOutbox(true, static_cast<size_t>(kMaxQueuedSeconds * static_cast<double>(rate)));
  return true;
}

void SdlAudio::Pump() {
  if (device_ == 0) return;
  const std::vector<float> samples = mixer_.TakeOutbox();
  const double rate = mixer_.SampleRate();
  const double queued = SDL_GetQueuedAudioSize(device_) / sizeof(float) / rate;
  // The game ran ahead of the device (a stall, a fast frame): what is late is not worth hearing.
  if (queued > kMaxQueuedSeconds) SDL_ClearQueuedAudio(device_);
  if (!samples.empty()) {
    SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(float)));
  }
  const double now = SDL_GetQueuedAudioSize(device_) / sizeof(float) / rate;
  if (!playing_ && now >= kStartSeconds) {
    SDL_PauseAudioDevice(device_, 0);
    playing_ = true;
  } else if (playing_ && now <= 0) {
    // Ran dry (the game is paused): wait for a fresh lead before playing on, so it resumes cleanly.
    SDL_PauseAudioDevice(device_, 1);
    playing_ = false;
  }
}

}  // namespace render
