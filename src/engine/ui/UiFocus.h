#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Button;
class Canvas;
class Input;

// What the keyboard and the gamepad ask of a menu in one input frame: a step of the focus (arrows,
// the d-pad or a push of the left stick), a press of the focused button (Enter, Space, the gamepad's
// South) and a close (Escape, the gamepad's East). The stick steps once per push: it must come back
// near the centre before it steps again.
class NavReader {
 public:
  struct Command {
    Vec2 step{0, 0};  // one of (±1, 0), (0, ±1) or none; y down, as on the screen
    bool submit = false;
    bool cancel = false;
  };

  static constexpr float kStickPush = 0.6f;
  static constexpr float kStickRelease = 0.3f;

  Command Read(const Input& input);

 private:
  bool stickArmed_ = true;
};

// The keyboard and gamepad focus of the screen's popups and menus. A popup or menu is a screen-space
// canvas that shows a pointer blocker over half the screen or more (a dim behind a card): while one is
// up, its buttons that the pointer could press (those hit at their centre) take the focus, one at a
// time. The topmost such canvas wins. Without one nothing is focused and the keys are left alone.
//
// When a menu comes up the focus goes to its first button in reading order that does not close it
// (else to the closing one). Steps go to the nearest button in their direction; a press clicks the
// focused button; a close clicks the menu's cancel button (Button::IsCancel), when it has one that can
// be pressed. A focused button that goes away (a buy face turning into a video face) hands the focus to
// the nearest button left.
class UiFocus {
 public:
  // One button that can take the focus, and where it is on the screen.
  struct Target {
    Button* button = nullptr;
    ScreenRect rect;
  };

  // The target a step in `direction` reaches from `from`; -1 when none lies that way.
  static int32_t Step(const std::vector<Target>& targets, int32_t from, const Vec2& direction);
  // The first target in reading order (top to bottom, then left to right) that is not a cancel button,
  // else the first one; -1 when there are none.
  static int32_t First(const std::vector<Target>& targets);

  // Brings the focus up to date with the targets of this frame, those of the menu `scope` (null: no
  // menu is up), and applies `command`. Returns the button it clicked, if any.
  Button* Update(Canvas* scope, const std::vector<Target>& targets, const NavReader::Command& command);

  Button* Focused() const { return focused_.Get(); }
  // The open menu has a cancel button that can be pressed now (Escape belongs to it, not the window).
  bool CanCancel() const { return canCancel_; }
  void Clear();

 private:
  Ref<Button> focused_;
  Ref<Canvas> scope_;
  Vec2 lastCentre_{0, 0};
  bool canCancel_ = false;
};

}  // namespace engine
