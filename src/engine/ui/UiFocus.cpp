/*
 * Turns key and gamepad state into focus moves and clicks among the buttons of a menu. The reader
 * folds one input frame into a command; the update then finds the focused button among this
 * frame's targets, moves it by the step and clicks last, so a step and a press in one frame click
 * the button just reached. The focused button, its menu and its last centre persist between
 * updates, while the targets are passed in anew each time.
 */
#include "engine/ui/UiFocus.h"

#include <cmath>
#include <limits>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

namespace engine {

NavReader::Command NavReader::Read(const Input& input) {
  Command c;
  auto down = [&](Key key, GamepadButton pad) { return input.KeyDown(key) || input.GamepadButtonDown(pad); };
  // Later checks overwrite earlier ones, so Up and Right going down in one frame step right, never
  // diagonally.
  if (down(Key::Up, GamepadButton::DpadUp)) c.step = Vec2(0, -1);
  if (down(Key::Down, GamepadButton::DpadDown)) c.step = Vec2(0, 1);
  if (down(Key::Left, GamepadButton::DpadLeft)) c.step = Vec2(-1, 0);
  if (down(Key::Right, GamepadButton::DpadRight)) c.step = Vec2(1, 0);

  const Vec2 stick(input.GamepadAxisValue(GamepadAxis::LeftX), input.GamepadAxisValue(GamepadAxis::LeftY));
  const float push = std::max(std::abs(stick.x), std::abs(stick.y));
  // Between the release and push limits the armed state stays as it was, so a wavering stick does
  // not repeat: pushes of 0.7, 0.5, 0.7 give one step, and 0.7, 0.2, 0.7 give two.
  if (stickArmed_ && push >= kStickPush) {
    stickArmed_ = false;
    // A key's step wins over the stick's, yet the push is still used up.
    if (c.step == Vec2(0, 0)) {
      c.step = std::abs(stick.x) >= std::abs(stick.y) ? Vec2(stick.x > 0 ? 1.0f : -1.0f, 0)
                                                      : Vec2(0, stick.y > 0 ? 1.0f : -1.0f);
    }
  } else if (push < kStickRelease) {
    stickArmed_ = true;
  }

  c.submit =
      input.KeyDown(Key::Enter) || input.KeyDown(Key::Space) || input.GamepadButtonDown(GamepadButton::South);
  c.cancel = input.KeyDown(Key::Escape) || input.GamepadButtonDown(GamepadButton::East);
  return c;
}

int32_t UiFocus::Step(const std::vector<Target>& targets, int32_t from, const Vec2& direction) {
  if (from < 0 || from >= static_cast<int32_t>(targets.size())) return -1;
  const Vec2 origin = targets[static_cast<size_t>(from)].rect.Center();
  // The direction turned a quarter: the dot product with it measures how far a target lies to the
  // side.
  const Vec2 across(-direction.y, direction.x);
  // Within 45 degrees of the direction first; only when nothing lies there, anything on that side.
  int32_t best = -1;
  int32_t bestAside = -1;
  float bestScore = std::numeric_limits<float>::infinity();
  float bestAsideScore = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < targets.size(); ++i) {
    if (static_cast<int32_t>(i) == from) continue;
    const Vec2 d = targets[i].rect.Center() - origin;
    const float along = d.x * direction.x + d.y * direction.y;
    // Negated so that a NaN centre is skipped too.
    if (!(along > 0.5f)) continue;  // not that way (or beside it)
    const float aside = std::abs(d.x * across.x + d.y * across.y);
    // Straight ahead beats nearer but off to the side.
    const float score = along + 2 * aside;
    // Stepping right, a target at (100, 0) from the origin scores 100 and beats one at (60, 30),
    // which scores 60 + 2 * 30 = 120. One at (40, 50) is more aside than along, so it can only be
    // the fallback.
    if (aside <= along && score < bestScore) {
      bestScore = score;
      best = static_cast<int32_t>(i);
    }
    if (score < bestAsideScore) {
      bestAsideScore = score;
      bestAside = static_cast<int32_t>(i);
    }
  }
  if (best < 0) best = bestAside;
  return best;
}

int32_t UiFocus::First(const std::vector<Target>& targets) {
  int32_t first = -1;
  int32_t firstCancel = -1;
  auto before = [](const ScreenRect& a, const ScreenRect& b) {
    const Vec2 ca = a.Center();
    const Vec2 cb = b.Center();
    // Rows: centres less than half the lower one's height apart read as one line.
    const float rowTolerance = 0.5f * std::min(a.size.y, b.size.y);
    // Heights of 100 and 60 give a tolerance of 30: centres 20 apart vertically are ordered by x,
    // 40 apart by y.
    if (std::abs(ca.y - cb.y) > rowTolerance) return ca.y < cb.y;
    return ca.x < cb.x;
  };
  for (size_t i = 0; i < targets.size(); ++i) {
    // One pass keeps the best of each kind in its own slot, so a cancel button is returned only
    // when there is no other.
    int32_t& slot = targets[i].button->IsCancel() ? firstCancel : first;
    if (slot < 0 || before(targets[i].rect, targets[static_cast<size_t>(slot)].rect)) {
      slot = static_cast<int32_t>(i);
    }
  }
  return first >= 0 ? first : firstCancel;
}

void UiFocus::Clear() {
  // The button is told before the reference is dropped, as nothing here could reach it afterwards.
  if (Button* b = focused_.Get()) b->SetFocused(false);
  focused_.Reset();
  scope_.Reset();
  canCancel_ = false;
}

Button* UiFocus::Update(Canvas* scope, const std::vector<Target>& targets,
                        const NavReader::Command& command) {
  if (!scope || targets.empty()) {
    Clear();
    canCancel_ = false;
    return nullptr;
  }
  if (scope != scope_.Get()) {
    Clear();  // another menu: it starts from its own first button
    scope_.Reset(scope);
  }
  int32_t current = -1;
  Button* cancel = nullptr;
  for (size_t i = 0; i < targets.size(); ++i) {
    if (targets[i].button == focused_.Get()) current = static_cast<int32_t>(i);
    if (!cancel && targets[i].button->IsCancel()) cancel = targets[i].button;
  }
  canCancel_ = cancel != nullptr;
  if (current < 0) {
    if (focused_.Get()) {
      // The focused button went away while its menu stayed: the nearest one takes over.
      float best = std::numeric_limits<float>::infinity();
      for (size_t i = 0; i < targets.size(); ++i) {
        const Vec2 d = targets[i].rect.Center() - lastCentre_;
        const float distance = d.x * d.x + d.y * d.y;
        if (distance < best) {
          best = distance;
          current = static_cast<int32_t>(i);
        }
      }
    } else {
      current = First(targets);
    }
  }
  if (command.step != Vec2(0, 0)) {
    // A step that finds nothing gives -1 and leaves the focus in place; it does not wrap round.
    if (const int32_t next = Step(targets, current, command.step); next >= 0) current = next;
  }

  Button* focused = targets[static_cast<size_t>(current)].button;
  if (focused != focused_.Get()) {
    if (Button* old = focused_.Get()) old->SetFocused(false);
    focused_.Reset(focused);
  }
  focused->SetFocused(true);
  // Remembered because a button that drops out of the targets no longer brings its rectangle
  // along, and the search for the nearest one left starts here.
  lastCentre_ = targets[static_cast<size_t>(current)].rect.Center();

  // When the focused button's click returns false, a cancel in the same frame still gets its turn;
  // when it succeeds, the cancel is ignored.
  if (command.submit && focused->Click()) return focused;
  if (command.cancel && cancel && cancel->Click()) return cancel;
  return nullptr;
}

}  // namespace engine
