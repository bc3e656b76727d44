#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catching/RopeChannels.h"
#include "core/EventChannels.h"
#include "engine/services/AudioSdk.h"
#include "game/services/ServicesFixture.h"
#include "services/SoundManager.h"

namespace game::test {
namespace {

class SoundManagerTest : public ServicesFixture {
 protected:
  SoundManagerTest() { scene.MutableServices().audio = &audio; }

  SoundManager& SpawnSound() {
    return Spawn<SoundManager>("Sound", [&](SoundManager& s) {
      s._onRopeShootChannel = &shoot;
      s._onRopeAttachedChannel = &attached;
      s._onAnimalPlacedChannel = &placed;
      s._onCharacterUpgradedChannel = &upgraded;
      s._onLevelChangedChannel = &levelChanged;
    });
  }

  engine::RecordingAudio audio;
  VoidEventChannelSO& shoot = MakeAsset<VoidEventChannelSO>();
  RopeDraggableEventChannelSO& attached = MakeAsset<RopeDraggableEventChannelSO>();
  AnimalTypeChannelSO& placed = MakeAsset<AnimalTypeChannelSO>();
  VoidEventChannelSO& upgraded = MakeAsset<VoidEventChannelSO>();
  IntEventChannelSO& levelChanged = MakeAsset<IntEventChannelSO>();
};

TEST_F(SoundManagerTest, VolumesAreSavedAtOnceUnderTheirOwnKeysAndReadAtWake) {
  SoundManager& sound = SpawnSound();
  EXPECT_FLOAT_EQ(audio.EffectsVolume(), 1.0f);  // a new game: the defaults
  EXPECT_FLOAT_EQ(audio.MusicVolume(), 0.5f);

  sound.SetMusicVolume(0.25f);
  sound.SetEffectsVolume(1.5f);  // held to 0..1
  // Committed now, not with the game's next save (which the tutorial holds back).
  EXPECT_FLOAT_EQ(savedData.LoadOr("musicVolume", -1.0f), 0.25f);
  EXPECT_FLOAT_EQ(savedData.LoadOr("effectsVolume", -1.0f), 1.0f);
  EXPECT_FLOAT_EQ(audio.MusicVolume(), 0.25f);

  // The next start reads them back before anything plays.
  scene.Destroy(sound.Object());
  scene.AdvanceFixedSteps(1);
  // Overwrites the 1.0 saved above, which equals the default for effects. With 0.4 in the store, a
  // second manager that ignored the saved value would be caught.
  savedData.Save("effectsVolume", 0.4f);
  SoundManager& again = SpawnSound();
  EXPECT_FLOAT_EQ(again.MusicVolume(), 0.25f);
  EXPECT_FLOAT_EQ(again.EffectsVolume(), 0.4f);
  EXPECT_FLOAT_EQ(audio.EffectsVolume(), 0.4f);
}

TEST_F(SoundManagerTest, TheChannelsPlayTheirCuesAndTheMusicRunsWhileItIsEnabled) {
  SoundManager& sound = SpawnSound();
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(audio.Names(), std::vector<std::string>{"music"});
  // Drops the "music" entry, so that the list compared below starts with the first raised cue.
  audio.Clear();

  shoot.RaiseEvent();
  // Raised with two null arguments: the cue has to play without looking into them.
  attached.RaiseEvent(nullptr, nullptr);
  placed.RaiseEvent(AnimalType::Ant);
  upgraded.RaiseEvent();
  levelChanged.RaiseEvent(2);
  // Five events give six cues, so one event answers with two. The order counts too, since the
  // vectors are compared element by element.
  EXPECT_EQ(audio.Names(),
            (std::vector<std::string>{"ropeThrow", "ropeTie", "squeal", "unload", "upgrade", "levelUp"}));
  EXPECT_DOUBLE_EQ(audio.Plays().front().time, scene.GetTime().Now());

  sound.SetEnabled(false);
  shoot.RaiseEvent();
  EXPECT_EQ(audio.Plays().size(), 6u);  // a disabled manager hears nothing
  // "machine" is stopped as well, although no play of it was recorded in this test.
  EXPECT_EQ(audio.Stops(), (std::vector<std::string>{"music", "machine"}));
}

}  // namespace
}  // namespace game::test
