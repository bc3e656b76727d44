#pragma once

namespace render {

// The Escape menu. While it is open the scene's frames do not run (game time stands still).
class PauseMenu {
 public:
  enum class Choice { None, Resume, Quit };

  bool Open() const { return open_; }
  void SetOpen(bool open) { open_ = open; }

  // Draws the menu (when open) with ImGui in the middle of the surface; returns what was chosen this
  // frame. Resume closes it.
  Choice Draw(float surfaceWidth, float surfaceHeight);

 private:
  bool open_ = false;
};

}  // namespace render
