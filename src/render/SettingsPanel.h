#pragma once

#include "engine/services/PlayerSettings.h"
#include "engine/ui/UiFocus.h"

namespace render {

// Where the settings panel's values come from and go to (the game's settings, see keeper's main).
class SettingsHost {
 public:
  virtual ~SettingsHost() = default;
  virtual engine::PlayerSettings Load() = 0;
  // Saves the values (each at once, under its own key).
  virtual void Save(const engine::PlayerSettings& settings) = 0;
  // Starts a new game over a fresh save, the old one kept as a backup. Called between frames.
  virtual void StartNewGame() = 0;
};

// The settings, reached from the pause menu and in its style: sound and music volumes, vibration,
// fullscreen, quality, "New game" (asked again before anything happens: the old save is kept as a
// backup) and Back. Keys and buttons as in the pause menu: up and down move the focus, left and right
// change the focused value (a tenth of a volume, or flip a switch), Enter, Space or South flip a switch
// or press a button, East or Escape go back (from the question: to the panel).
class SettingsPanel {
 public:
  enum class Row { Sound = 0, Music, Vibration, Fullscreen, Quality, NewGame, Back };
  static constexpr int kRows = 7;
  enum class Result { None, Changed, NewGame, Back };

  bool Open() const { return open_; }
  // Opens on `values`, the focus on Sound.
  void Show(const engine::PlayerSettings& values);
  void Close() { open_ = false; }
  const engine::PlayerSettings& Values() const { return values_; }
  Row Focused() const { return focused_; }
  // The "New game" question is up; its focus starts on Cancel.
  bool Asking() const { return asking_; }
  bool ConfirmFocused() const { return confirmFocused_; }

  // This frame's keys and buttons. Changed: Values() differ from before. NewGame: confirmed (the
  // panel closes). Back: closed.
  Result Navigate(const engine::NavReader::Command& command);
  // Back from where the panel is: the question closes, else the panel (Back).
  Result Cancel();

  // Draws the panel (when open) with ImGui in the middle of the surface; the result of this frame's
  // clicks and drags.
  Result Draw(float surfaceWidth, float surfaceHeight);

  static constexpr float kVolumeStep = 0.1f;

 private:
  Result Press(Row row);
  Result Step(Row row, int direction);
  Result Confirm(bool yes);

  bool open_ = false;
  bool asking_ = false;
  bool confirmFocused_ = false;
  Row focused_ = Row::Sound;
  engine::PlayerSettings values_;
};

}  // namespace render
