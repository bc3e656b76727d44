#pragma once

#include "engine/ui/UiFocus.h"

namespace render {

// The Escape menu, in the HUD's style. While it is open the scene's frames do not run (game time
// stands still). Its buttons take the keyboard and gamepad focus: arrows, the d-pad or the stick move
// it, Enter, Space or South press the focused one, and East resumes (Escape and Start are the
// window's: they close the menu).
class PauseMenu {
 public:
  enum class Choice { None, Resume, Quit };
  enum class Item { Resume = 0, Quit = 1 };

  bool Open() const { return open_; }
  // Opening puts the focus on Resume.
  void SetOpen(bool open);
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
