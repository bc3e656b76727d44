#pragma once

namespace render {

// The application's pause as the game sees it: paused while the window has no focus or is minimised.
// Focus and minimise events arrive in any order and often together (minimising also takes the focus);
// the game must hear one pause and one resume, never two of either. Each setter says whether the
// paused state changed, which is when the caller notifies the scene.
class ApplicationFocus {
 public:
  bool SetFocused(bool focused) { return Change(focused_, focused); }
  bool SetMinimised(bool minimised) { return Change(minimised_, minimised); }
  bool Paused() const { return !focused_ || minimised_; }

 private:
  bool Change(bool& flag, bool value) {
    const bool before = Paused();
    flag = value;
    return Paused() != before;
  }

  bool focused_ = true;
  bool minimised_ = false;
};

}  // namespace render
