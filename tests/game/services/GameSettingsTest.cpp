// The settings panel's values through the game: the managers' setters when the scene has them, the
// save's keys when it has not (the title), each read back on the next start; and a new game, which
// keeps the old save as a backup file and starts over with the settings kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/data/SceneLoader.h"
#include "engine/services/AudioSdk.h"
#include "engine/services/MemorySaveStore.h"
#include "engine/services/SqliteSaveStore.h"
#include "game/services/ServicesFixture.h"
#include "game/support/DiskSceneFixture.h"
#include "services/GameSettings.h"
#include "services/HapticManager.h"
#include "services/SoundManager.h"
#include "support/TempDir.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

class GameSettingsTest : public ServicesFixture {
 protected:
  GameSettingsTest() { scene.MutableServices().audio = &audio; }
  engine::RecordingAudio audio;
};

engine::PlayerSettings Changed() {
  engine::PlayerSettings s;
  s.effectsVolume = 0.3f;
  s.musicVolume = 0.8f;
  s.vibration = false;
  s.fullscreen = true;
  s.highQuality = false;
  return s;
}

TEST_F(GameSettingsTest, ValuesAreSavedAtOnceAndReadBackWithOrWithoutTheManagers) {
  GameSettings settings(store);
  EXPECT_EQ(settings.Read(), engine::PlayerSettings{}) << "a new installation: the defaults";

  // On the title: no managers, the values go into the save under the managers' keys.
  settings.Write(Changed());
  EXPECT_FLOAT_EQ(savedData.LoadOr("effectsVolume", -1.0f), 0.3f);
  EXPECT_FLOAT_EQ(savedData.LoadOr("musicVolume", -1.0f), 0.8f);
  EXPECT_FALSE(savedData.LoadOr("vibration", true));
  EXPECT_EQ(settings.Read(), Changed());

  // The game's managers read them at their start, and then take the changes themselves.
  SoundManager& sound = Spawn<SoundManager>("Sound");
  HapticManager& haptic = Spawn<HapticManager>("Haptics");
  EXPECT_FLOAT_EQ(sound.EffectsVolume(), 0.3f);
  EXPECT_FLOAT_EQ(audio.MusicVolume(), 0.8f);
  EXPECT_FALSE(haptic.Vibration());
  engine::PlayerSettings louder = Changed();
  louder.effectsVolume = 0.9f;
  louder.vibration = true;
  louder.highQuality = true;
  settings.Write(louder);
  EXPECT_FLOAT_EQ(audio.EffectsVolume(), 0.9f) << "applied at once, through the sound manager";
  EXPECT_TRUE(haptic.Vibration());
  EXPECT_FLOAT_EQ(savedData.LoadOr("effectsVolume", -1.0f), 0.9f);
  EXPECT_TRUE(savedData.LoadOr("vibration", false));
  EXPECT_TRUE(savedData.LoadOr(GameSettings::kHighQualityKey, false));
  EXPECT_EQ(GameSettings(store).Read(), louder);
}

TEST(NewGameSaveTest, KeepsTheOldSaveAsABackupAndLeavesOnlyTheSettings) {
  test_support::TempDir dir;
  const fs::path file = dir.Path() / "save.db";
  engine::SqliteSaveStore store(file);
  ASSERT_TRUE(store.Prepare());
  std::string backup;
  std::string error;
  EXPECT_TRUE(GameSettings::FreshSave(store, {"musicVolume"}, backup, error)) << error;
  EXPECT_TRUE(backup.empty()) << "nothing saved yet: nothing to keep";

  ASSERT_EQ(store.Save("money", 1234), engine::SaveResult::Ok);
  ASSERT_EQ(store.Save("level", 3), engine::SaveResult::Ok);
  ASSERT_EQ(store.Save("musicVolume", 0.2f), engine::SaveResult::Ok);
  ASSERT_TRUE(GameSettings::FreshSave(store, {"musicVolume", "vibration"}, backup, error)) << error;
  ASSERT_FALSE(backup.empty());
  EXPECT_FALSE(store.HasKey("money")) << "a fresh game";
  EXPECT_FALSE(store.HasKey("level"));
  EXPECT_FALSE(store.HasKey("vibration")) << "a setting never saved stays absent";
  EXPECT_FLOAT_EQ(store.LoadOr("musicVolume", -1.0f), 0.2f) << "settings are not progress";
  {
    engine::SqliteSaveStore old(dir.Path() / backup);
    ASSERT_TRUE(old.Prepare()) << old.RefusalReason();
    EXPECT_EQ(old.LoadOr("money", 0), 1234) << "the old game, whole, in the backup";
    EXPECT_EQ(old.LoadOr("level", 0), 3);
  }

  // A second new game keeps a second backup: the first is never written over.
  ASSERT_EQ(store.Save("money", 7), engine::SaveResult::Ok);
  std::string second;
  ASSERT_TRUE(GameSettings::FreshSave(store, {}, second, error)) << error;
  EXPECT_NE(second, backup);
  EXPECT_TRUE(fs::exists(dir.Path() / backup));
  engine::SqliteSaveStore older(dir.Path() / backup);
  EXPECT_EQ(older.LoadOr("money", 0), 1234);
  engine::SqliteSaveStore newer(dir.Path() / second);
  EXPECT_EQ(newer.LoadOr("money", 0), 7);
}

// The whole new game on a scene from disk over a real SQLite save: the old game unloads into the old
// save, which is kept aside; the scene loads again over the fresh save, the settings still set.
class NewGameTest : public DiskSceneFixture {
 protected:
  NewGameTest() : DiskSceneFixture("keeper-new-game") {
    Write("scenes/Game.json", R"({"$scene": "Game", "objects": [
      {"id": "sound", "name": "Sound", "components": [{"$type": "SoundManager"}]}]})");
    UseDiskAssets();
  }
};

TEST_F(NewGameTest, TheOldSaveIsKeptAsABackupAndTheGameLoadsAgainOverAFreshOne) {
  engine::Diagnostics d;
  ASSERT_TRUE(engine::LoadSceneByName(scene, *gameAssets, "Game", d)) << d.Format();
  GameSettings settings(*sqlite);
  engine::PlayerSettings quiet;
  quiet.musicVolume = 0.1f;
  settings.Write(quiet);
  ASSERT_EQ(sqlite->Save("money", 900), engine::SaveResult::Ok);
  // Held as a Ref: the reloaded manager may well be built at the freed one's address.
  const engine::Ref<SoundManager> before(SoundManager::Instance());
  ASSERT_TRUE(before);

  std::string backup;
  std::string error;
  ASSERT_TRUE(settings.StartNewGame(scene, "Game", backup, error)) << error;
  ASSERT_FALSE(backup.empty());
  EXPECT_FALSE(sqlite->HasKey("money"));
  ASSERT_NE(SoundManager::Instance(), nullptr) << "the scene loaded again";
  EXPECT_FALSE(before) << "the old scene's manager is gone";
  EXPECT_FLOAT_EQ(SoundManager::Instance()->MusicVolume(), 0.1f) << "read from the fresh save";
  engine::SqliteSaveStore old(root / backup);
  EXPECT_EQ(old.LoadOr("money", 0), 900);

  // On the title (no scene to load again) only the save is made fresh.
  ASSERT_EQ(sqlite->Save("money", 5), engine::SaveResult::Ok);
  const SoundManager* current = SoundManager::Instance();
  ASSERT_TRUE(settings.StartNewGame(scene, "", backup, error)) << error;
  EXPECT_EQ(SoundManager::Instance(), current);
  EXPECT_FALSE(sqlite->HasKey("money"));
}

TEST(NewGameSaveTest, ASaveThatCannotBeCopiedIsNotWiped) {
  engine::MemorySaveStore memory;  // keeps no file to copy
  ASSERT_EQ(memory.Save("money", 50), engine::SaveResult::Ok);
  std::string backup;
  std::string error;
  EXPECT_FALSE(GameSettings::FreshSave(memory, {}, backup, error));
  EXPECT_NE(error.find("no backup"), std::string::npos) << error;
  EXPECT_EQ(memory.LoadOr("money", 0), 50);

  memory.BeginBatch();
  EXPECT_FALSE(GameSettings::FreshSave(memory, {}, backup, error)) << "not in the middle of a save";
  memory.CancelBatch();
}

}  // namespace
}  // namespace game::test
