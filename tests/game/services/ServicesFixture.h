#pragma once

#include "engine/core/Services.h"
#include "engine/input/Input.h"
#include "engine/services/AdsSdk.h"
#include "engine/services/HapticsSdk.h"
#include "game/support/GameFixture.h"

namespace game::test {

// The game fixture with the platform stand-ins the services reach: a scripted ads SDK (rewarded videos
// pay at once unless a test says otherwise), recorded haptics and an input fed by the test.
class ServicesFixture : public GameFixture {
 protected:
  ServicesFixture() {
    engine::Services& services = scene.MutableServices();
    services.ads = &ads;
    services.haptics = &haptics;
    services.input = &input;
  }
  // The scene goes first: its components unsubscribe from the stand-ins while these still exist.
  ~ServicesFixture() override { scene.Unload(); }

  engine::ScriptedAds ads;
  engine::RecordingHaptics haptics;
  engine::Input input;
};

}  // namespace game::test
