/*
 * Turns pointer drags, held keys and a gamepad stick into one direction, and gives a renderer the
 * centre and handle of a drag. Reading the direction or the handle first goes through Poll, which
 * picks one source for the frame and stores it in the mutable state. A drag carries over from one
 * poll to the next, while key and gamepad values are cleared and read anew. The axes from SetAxes
 * are kept apart and show through when no source was picked.
 */
#include "engine/input/Joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// `v` with its length capped at 1; a non-finite vector reads zero.
Vec2 CapToUnit(Vec2 v) {
  // A NaN or infinite part would spread through the division below, so the whole vector is
  // dropped.
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) return Vec2(0, 0);
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  return length > 1 ? v / length : v;
}

float ClampAxis(float value) {
  // NaN is tested first because std::clamp would pass it through; an infinity becomes 1 or -1.
  return std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
}

bool Ending(TouchPhase phase) {
  return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

}  // namespace

void Joystick::Describe(Describer<Joystick>& d) {
  d.Field("handleRange", &Joystick::handleRange)
      .Field("deadZone", &Joystick::deadZone)
      .Field("useKeys", &Joystick::useKeys)
      .Field("useGamepad", &Joystick::useGamepad)
      .Field("usePointer", &Joystick::usePointer);
}

void Joystick::SetAxes(float x, float y) {
  // Each axis is clamped before the length: (5, 0) gives (1, 0), and (1, 1) gives about (0.71,
  // 0.71).
  setAxes_ = CapToUnit(Vec2(ClampAxis(x), ClampAxis(y)));
}

Vec2 Joystick::Direction() const {
  Poll();
  switch (source_) {
    case Source::Pointer: {
      // With a range of 110, a pointer 55 pixels above the centre has the offset (0, -55), which
      // reads as (0, 0.5).
      const Vec2 o = HandleOffset() / Range();
      return CapToUnit(Vec2(o.x, -o.y));  // the surface's y runs down, the stick's up
    }
    case Source::Keys:
    case Source::Gamepad:
      return deviceAxes_;
    case Source::None:
      break;
  }
  return setAxes_;
}

bool Joystick::Visible() const {
  Poll();
  return dragging_;
}

Vec2 Joystick::Center() const {
  Poll();
  return center_;
}

Vec2 Joystick::HandlePosition() const {
  Poll();
  return dragging_ ? center_ + HandleOffset() : center_;
}

void Joystick::Update(float /*deltaTime*/) {
  Poll();
}

void Joystick::OnDisable() {
  // While disabled, Poll returns early, so the None set here is what makes Direction fall back to
  // setAxes_. Clearing polled_ forces a fresh poll after enabling, even within the same frame.
  dragging_ = false;
  source_ = Source::None;
  deviceAxes_ = Vec2(0, 0);
  polled_ = false;
}

void Joystick::Poll() const {
  if (!IsActiveAndEnabled()) return;
  const Input* input = GetServices().input;
  const int64_t frame = GetTime().FrameCount();
  const uint64_t inputFrame = input ? input->FrameIndex() : 0;
  // polled_ covers the very first call, when the zeros in the other fields could match by chance.
  if (polled_ && frame == polledFrame_ && inputFrame == polledInputFrame_ && input == polledInput_) return;
  polled_ = true;
  polledFrame_ = frame;
  polledInputFrame_ = inputFrame;
  polledInput_ = input;

  source_ = Source::None;
  deviceAxes_ = Vec2(0, 0);
  if (!input) {
    dragging_ = false;
    return;
  }
  if (usePointer) {
    PollPointer(*input);
  } else {
    // Switching usePointer off in the middle of a drag lets go of the stick at the next poll.
    dragging_ = false;
  }
  if (dragging_) {
    source_ = Source::Pointer;
    return;
  }
  // While a popup or menu holds the focus, the arrows and the stick move that (its dim keeps the
  // pointer from the stick the same way).
  if (const UiSystem* ui = GetScene().FindSystem<UiSystem>(); ui && ui->Focus().Focused()) return;
  if (useKeys) {
    const Vec2 keys = KeysDirection(*input);
    // Opposite keys cancel to zero, and then the gamepad gets its turn.
    if (keys != Vec2(0, 0)) {
      source_ = Source::Keys;
      deviceAxes_ = keys;
      return;
    }
  }
  if (useGamepad) {
    const Vec2 stick = GamepadDirection(*input);
    if (stick != Vec2(0, 0)) {
      source_ = Source::Gamepad;
      deviceAxes_ = stick;
    }
  }
}

// Follows (or lets go of) the pointer that holds the stick; otherwise takes a fresh press.
void Joystick::PollPointer(const Input& input) const {
  if (dragging_) {
    if (dragPointer_ == kMousePointer) {
      if (input.PointerHeld()) {
        pointerAt_ = input.PointerPosition();
      } else {
        dragging_ = false;
      }
    } else {
      const Touch* touch = input.FindTouch(dragPointer_);
      if (touch && !Ending(touch->phase)) {
        pointerAt_ = touch->position;
      } else {
        dragging_ = false;
      }
    }
    // A pointer lost above falls through, so a new press in the same frame can start the next drag
    // at once.
    if (dragging_) return;
  }
  // A press that is already released by the time of this poll starts no drag.
  if (input.PointerDown() && input.PointerHeld() && !PressLandsOnUi(input.PointerPosition())) {
    BeginDrag(kMousePointer, input.PointerPosition());
    return;
  }
  for (const Touch& touch : input.Touches()) {
    if (!touch.beganThisFrame || Ending(touch.phase) || PressLandsOnUi(touch.startPosition)) continue;
    BeginDrag(touch.id, touch.startPosition);
    // BeginDrag puts the handle on the centre; this line keeps the movement the touch made within
    // its first frame.
    pointerAt_ = touch.position;
    return;
  }
}

void Joystick::BeginDrag(int32_t pointer, const Vec2& at) const {
  dragging_ = true;
  dragPointer_ = pointer;
  center_ = at;
  pointerAt_ = at;
}

bool Joystick::PressLandsOnUi(const Vec2& at) const {
  const UiSystem* ui = GetScene().FindSystem<UiSystem>();
  return ui && ui->IsOverUi(at);
}

Vec2 Joystick::HandleOffset() const {
  const Vec2 d = pointerAt_ - center_;
  if (!std::isfinite(d.x) || !std::isfinite(d.y)) return Vec2(0, 0);
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  const float range = Range();
  // An offset of (300, 400) has length 500, so a range of 100 scales it by 0.2 to (60, 80).
  return length > range ? d * (range / length) : d;
}

Vec2 Joystick::KeysDirection(const Input& input) {
  auto held = [&input](Key a, Key b) { return input.KeyHeld(a) || input.KeyHeld(b) ? 1.0f : 0.0f; };
  const Vec2 v(held(Key::D, Key::Right) - held(Key::A, Key::Left),
               held(Key::W, Key::Up) - held(Key::S, Key::Down));
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  return length > 0 ? v / length : v;
}

Vec2 Joystick::GamepadDirection(const Input& input) const {
  if (!input.GamepadConnected()) return Vec2(0, 0);
  // The device reports y down; the stick's y is up.
  const Vec2 v(input.GamepadAxisValue(GamepadAxis::LeftX), -input.GamepadAxisValue(GamepadAxis::LeftY));
  const float length = std::min(std::sqrt(v.x * v.x + v.y * v.y), 1.0f);
  const float zone = std::isnan(deadZone) ? 0.0f : std::clamp(deadZone, 0.0f, 1.0f);
  // The negated test also sends a NaN length to zero. A zone of 1 always returns here, before the
  // division by 1 - zone.
  if (!(length > zone)) return Vec2(0, 0);
  // With a zone of 0.2, a length of 0.6 becomes 0.4 / 0.8 = 0.5, and a length of 1 stays 1.
  const float rescaled = (length - zone) / (1.0f - zone);
  // The direction needs the uncapped length: a raw (1, 1) is about 1.41 long, and dividing by the
  // capped 1 would leave it too long.
  return v / std::sqrt(v.x * v.x + v.y * v.y) * rescaled;
}

}  // namespace engine
