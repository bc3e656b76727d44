#pragma once

#include <string>
#include <vector>

#include "engine/services/PlayerSettings.h"

namespace engine {
class SaveStore;
class Scene;
}  // namespace engine

// The player's settings between the settings panel and the game: the two volumes go through the
// SoundManager's setters and the vibration through the HapticManager's when the scene has them (the
// title has neither: then straight into the save under the same keys); fullscreen and quality are
// the window's, saved here. Each is a setting, not progress: saved at once under its own key, also in
// the tutorial. Main thread only.
class GameSettings {
 public:
  static constexpr const char* kFullscreenKey = "fullscreen";
  static constexpr const char* kHighQualityKey = "highQuality";

  explicit GameSettings(engine::SaveStore& store) : store_(store) {}

  engine::PlayerSettings Read() const;
  // Saves (and applies, through the managers) what differs from Read().
  void Write(const engine::PlayerSettings& settings);

  // A new game: `scene` is unloaded (its last saves land in the old save), the save is copied aside
  // as a backup file (`backupName`, empty when nothing had been saved yet), wiped but for the
  // settings, and `sceneName` is loaded over the fresh save (empty: the scene stays as it is, for
  // the title, which loads the game after it anyway). Never deletes a save it could not copy:
  // false with `error`, and the old game is loaded again as it was. Call outside the scene's frame.
  bool StartNewGame(engine::Scene& scene, const std::string& sceneName, std::string& backupName,
                    std::string& error);

  // The save's half of it: copies the save aside, then leaves only `keep` (the settings' keys) in it.
  static bool FreshSave(engine::SaveStore& store, const std::vector<std::string>& keep,
                        std::string& backupName, std::string& error);

 private:
  std::vector<std::string> SettingsKeys() const;

  engine::SaveStore& store_;
};
