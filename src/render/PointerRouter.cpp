/*
 * Turns the frame's mouse state and touches into presses, moves and releases, and offers each
 * press to screen UI, then world widgets, then the joystick. Presses given to world widgets are
 * remembered until their release or cancel, so that the UiSystem hears the end of each one it was
 * handed.
 */
#include "render/PointerRouter.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "render/JoystickDrag.h"
#include "render/UiHitList.h"

namespace render {

// Touch 3 becomes -1003, while the mouse becomes -2.
int32_t PointerRouter::WorldPointer(int32_t pointer) {
  return pointer == kMousePointer ? kWorldMousePointer : kWorldTouchPointerBase - pointer;
}

void PointerRouter::Route(const engine::Input& input, engine::UiSystem* ui, const UiHitList& worldTargets,
                          JoystickDrag& joystick) {
  // The mouse: a release of an earlier press first, then this frame's press, then the drag.
  const Vec2 at = input.PointerPosition();
  const bool down = input.PointerDown();
  const bool up = input.PointerUp();
  const bool held = input.PointerHeld();
  // Down and up in one frame is ambiguous. If the button is still held, the release belongs to an
  // earlier press and goes first; if not, it was a quick tap and is released after its press
  // below.
  if (up && !(down && !held)) Release(kMousePointer, at, ui, worldTargets, joystick);
  if (down) Press(kMousePointer, at, ui, worldTargets, joystick);
  if (held) joystick.PointerMove(kMousePointer, at);
  if (down && up && !held) Release(kMousePointer, at, ui, worldTargets, joystick);  // a tap within the frame

  for (const engine::Touch& t : input.Touches()) {
    if (t.beganThisFrame) Press(t.id, t.startPosition, ui, worldTargets, joystick);
    joystick.PointerMove(t.id, t.position);
    if (t.phase == engine::TouchPhase::Ended) Release(t.id, t.position, ui, worldTargets, joystick);
    if (t.phase == engine::TouchPhase::Canceled) {
      if (auto it = std::find(openWorldPresses_.begin(), openWorldPresses_.end(), t.id);
          it != openWorldPresses_.end()) {
        openWorldPresses_.erase(it);
        if (ui) ui->PointerCancel(WorldPointer(t.id));
      }
      joystick.PointerUp(t.id);
    }
  }
}

void PointerRouter::Press(int32_t pointer, const Vec2& at, engine::UiSystem* ui,
                          const UiHitList& worldTargets, JoystickDrag& joystick) {
  if (ui && ui->IsOverUi(at)) return;  // the UiSystem takes it during the scene's frame
  if (engine::SceneObject* target = worldTargets.TopmostAt(at)) {
    // The widget still blocks the press without a UiSystem, so the joystick does not start
    // underneath it.
    if (!ui) return;
    ui->PointerDownOn(WorldPointer(pointer), target);
    openWorldPresses_.push_back(pointer);
    return;
  }
  joystick.PointerDown(pointer, at);
}

void PointerRouter::Release(int32_t pointer, const Vec2& at, engine::UiSystem* ui,
                            const UiHitList& worldTargets, JoystickDrag& joystick) {
  // Does nothing unless this pointer holds the stick, so no check is needed first.
  joystick.PointerUp(pointer);
  const auto it = std::find(openWorldPresses_.begin(), openWorldPresses_.end(), pointer);
  if (it == openWorldPresses_.end()) return;
  openWorldPresses_.erase(it);
  // The object under the release may differ from the one pressed.
  if (ui) ui->PointerUpOn(WorldPointer(pointer), worldTargets.TopmostAt(at));
}

void PointerRouter::Cancel(engine::UiSystem* ui, JoystickDrag& joystick) {
  if (ui) {
    for (const int32_t pointer : openWorldPresses_) ui->PointerCancel(WorldPointer(pointer));
  }
  openWorldPresses_.clear();
  joystick.Cancel();
}

}  // namespace render
