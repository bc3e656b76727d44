#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/audio/Mixer.h"
#include "engine/core/Time.h"
#include "render/SdlAudio.h"

namespace render {
namespace {

// No device: one warning, then the game runs on silent (the mixer keeps no sound for the device).
TEST(SdlAudio, WithoutADeviceTheGameIsSilentAfterOneWarning) {
  const char* before = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = before ? before : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  engine::Mixer mixer;
  SdlAudio speaker(mixer);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(speaker.Open());
  mixer.AdvanceTo(engine::Time::ToTicks(1.0));
  speaker.Pump();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("the game plays silent"), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "more than one line: " << err;
  EXPECT_FALSE(speaker.IsOpen());
  EXPECT_TRUE(mixer.TakeOutbox().empty());
  if (before) {
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  } else {
    unsetenv("SDL_AUDIODRIVER");
  }
}

}  // namespace
}  // namespace render
