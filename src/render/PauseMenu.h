#pragma once

#include "engine/ui/UiFocus.h"

namespace render {

// The Escape menu, in the HUD's style: Resume, Settings (the GameWindow opens the SettingsPanel in
// its place, the game still paused), Quit. While it is open the scene's frames do not run (game time
// stands still). Its buttons take the keyboard and gamepad focus: arrows, the d-pad or the stick move
// it, Enter, Space or South press the focused one, and East resumes (Escape and Start are the
// window's: they close the menu).
class PauseMenu {
 public:
  enum class Choice { None, Resume, Settings, Quit };
  enum class Item { Resume = 0, Settings = 1, Quit = 2 };

  bool Open() const { return open_; }
  // Opening puts the focus on Resume.
  void SetOpen(bool open);
  // Back from the settings: the focus on Settings.
  void FocusSettings() { focused_ = Item::Settings; }
  Item Focused() const { return focused_; }

  // This frame's keys and buttons (see NavReader); returns what was chosen. Resume closes the menu.
  Choice Navigate(const engine::NavReader::Command& command);

  // Draws the menu (when open) with ImGui in the middle of the surface; returns what was clicked this
  // frame. Resume closes it.
  Choice Draw(float surfaceWidth, float surfaceHeight);

 private:
  Choice Choose(Choice choice);

  bool open_ = false;
  Item focused_ = Item::Resume;
};

}  // namespace render
