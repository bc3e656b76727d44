#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/services/AudioSdk.h"

namespace engine {
namespace {

// Sound follows game time: the scene hands the fixed clock to the audio service after its steps, and
// a paused game (time scale 0, or no frames at all) renders nothing.
TEST(SceneAudio, TheSoundAdvancesWithTheFixedStepsAndStopsWithThePause) {
  RecordingAudio audio;
  Services services;
  services.audio = &audio;
  Scene scene(services);
  scene.Tick(0.05);  // two fixed steps; the half step left over waits for the next frame
  EXPECT_EQ(audio.AdvancedTo(), 2 * Time::kFixedStepTicks);
  scene.Tick(0.01);
  EXPECT_EQ(audio.AdvancedTo(), 3 * Time::kFixedStepTicks);
  scene.MutableTime().SetTimeScale(0);
  scene.Tick(1.0);
  EXPECT_EQ(audio.AdvancedTo(), 3 * Time::kFixedStepTicks);
  scene.MutableTime().SetTimeScale(1);
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(audio.AdvancedTo(), 4 * Time::kFixedStepTicks);
}

}  // namespace
}  // namespace engine
