/*
 * Turns device events into input state that can be read per frame. Press, release and touch calls
 * record what happened as it arrives; BeginFrame drops the previous frame's marks and finished
 * touches, so it must run before new events are fed. Keys and buttons are reached through Slot,
 * whose null for an out-of-range code makes feeding calls do nothing and queries return false.
 * Touches stay in the order they began, with at most one live touch per id.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

namespace {

struct KeyEntry {
  const char* name;
  Key key;
};

// Built from the same list as the Key enum, so names and codes stay in step. Input sizes its key
// array by Key::Backquote, so a new key has to go before that one in the list.
constexpr KeyEntry kKeys[] = {
#define KEEPER_INPUT_KEY_ENTRY(name) {#name, Key::name},
    KEEPER_INPUT_KEYS(KEEPER_INPUT_KEY_ENTRY)
#undef KEEPER_INPUT_KEY_ENTRY
};

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool IsTrigger(GamepadAxis axis) {
  return axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
}

}  // namespace

// --- frame ---

void Input::BeginFrame() {
  ++frameIndex_;
  for (ButtonState& k : keys_) k.NextFrame();
  for (ButtonState& b : pointerButtons_) b.NextFrame();
  for (ButtonState& b : gamepadButtons_) b.NextFrame();
  // Taken before this frame's moves, so they add up: x going from 10 to 14 to 20 gives a delta of
  // 10.
  pointerAtFrameStart_ = pointer_;
  // Has to come before the loop below, which would turn finished touches into Stationary ones and
  // keep them alive.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.beganThisFrame = false;
  }
}

void Input::ReleaseAll() {
  for (ButtonState& k : keys_) k.Release();
  for (ButtonState& b : pointerButtons_) b.Release();
  for (ButtonState& b : gamepadButtons_) b.Release();
  for (Touch& t : touches_) {
    // A touch that ended normally keeps its phase, so a tap completed in this frame still reads as
    // Ended.
    if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
  }
}

// --- keyboard ---

Key Input::KeyFromName(std::string_view name) {
  for (const KeyEntry& e : kKeys) {
    if (SameNameIgnoringCase(e.name, name)) return e.key;
  }
  return Key::None;
}

const char* Input::KeyName(Key key) {
  for (const KeyEntry& e : kKeys) {
    if (e.key == key) return e.name;
  }
  return "";
}

void Input::PressKey(Key key) {
  // Key::None is code 0, which is a valid index for Slot, so it is excluded here. Its entry is
  // then never pressed and queries for it stay false.
  if (ButtonState* s = key == Key::None ? nullptr : Slot(keys_, key)) s->Press();
}

void Input::ReleaseKey(Key key) {
  if (ButtonState* s = key == Key::None ? nullptr : Slot(keys_, key)) s->Release();
}

bool Input::PressKey(std::string_view name) {
  const Key key = KeyFromName(name);
  PressKey(key);
  return key != Key::None;
}

bool Input::ReleaseKey(std::string_view name) {
  const Key key = KeyFromName(name);
  ReleaseKey(key);
  // Tells whether the name is known, not whether the key was held.
  return key != Key::None;
}

bool Input::KeyDown(Key key) const {
  const ButtonState* s = Slot(keys_, key);
  return s && s->down;
}

bool Input::KeyHeld(Key key) const {
  const ButtonState* s = Slot(keys_, key);
  return s && s->held;
}

bool Input::KeyUp(Key key) const {
  const ButtonState* s = Slot(keys_, key);
  return s && s->up;
}

// --- pointer ---

void Input::SetPointer(const Vec2& pixels) {
  pointer_ = pixels;
}

void Input::PressPointer(PointerButton button) {
  if (ButtonState* s = Slot(pointerButtons_, button)) s->Press();
}

void Input::ReleasePointer(PointerButton button) {
  if (ButtonState* s = Slot(pointerButtons_, button)) s->Release();
}

bool Input::PointerDown(PointerButton button) const {
  const ButtonState* s = Slot(pointerButtons_, button);
  return s && s->down;
}

bool Input::PointerHeld(PointerButton button) const {
  const ButtonState* s = Slot(pointerButtons_, button);
  return s && s->held;
}

bool Input::PointerUp(PointerButton button) const {
  const ButtonState* s = Slot(pointerButtons_, button);
  return s && s->up;
}

// --- touches ---

Touch* Input::FindTouchMutable(int32_t id) {
  for (Touch& t : touches_) {
    // Stopped touches are skipped so that an id reused within the same frame cannot alter the
    // finished entry.
    if (t.id == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
  }
  return nullptr;
}

const Touch* Input::FindTouch(int32_t id) const {
  // The live touch of that id, else one that stopped this frame.
  const Touch* stopped = nullptr;
  for (const Touch& t : touches_) {
    if (t.id != id) continue;
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    // Without a live touch, the latest stopped one wins if the id was used several times this
    // frame.
    stopped = &t;
  }
  return stopped;
}

void Input::BeginTouch(int32_t id, const Vec2& pixels) {
  if (Touch* t = FindTouchMutable(id)) {
    // A repeated begin keeps the original start position and phase instead of adding a second live
    // touch.
    MoveTouch(t->id, pixels);
    return;
  }
  Touch t;
  t.id = id;
  t.position = pixels;
  t.startPosition = pixels;
  t.phase = TouchPhase::Began;
  t.beganThisFrame = true;
  touches_.push_back(t);
}

void Input::MoveTouch(int32_t id, const Vec2& pixels) {
  Touch* t = FindTouchMutable(id);
  if (!t) return;
  // Began is not overwritten, so a finger that lands and moves in one frame still reads as new.
  // Once Moved, the phase stays so until the next frame, even if the finger returns.
  if (t->position != pixels && t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
  t->position = pixels;
}

void Input::EndTouch(int32_t id, const Vec2& pixels) {
  Touch* t = FindTouchMutable(id);
  if (!t) return;
  t->position = pixels;
  t->phase = TouchPhase::Ended;
}

void Input::CancelTouch(int32_t id) {
  if (Touch* t = FindTouchMutable(id)) t->phase = TouchPhase::Canceled;
}

// --- gamepad ---

void Input::SetGamepadConnected(bool connected) {
  gamepadConnected_ = connected;
  if (connected) return;
  // Otherwise the last stick position would keep being read after the device is gone.
  gamepadAxes_.fill(0.0f);
  for (ButtonState& b : gamepadButtons_) b.Release();
}

void Input::SetGamepadAxis(GamepadAxis axis, float value) {
  const auto i = static_cast<size_t>(axis);
  if (i >= kGamepadAxes) return;
  const float lo = IsTrigger(axis) ? 0.0f : -1.0f;
  // NaN fails both comparisons with lo and falls through to 0. A trigger at -0.5 becomes 0, a
  // stick at 1.2 becomes 1.
  gamepadAxes_[i] = value > lo ? (value < 1 ? value : 1.0f) : (value <= lo ? lo : 0.0f);  // NaN -> 0
}

float Input::GamepadAxisValue(GamepadAxis axis) const {
  const auto i = static_cast<size_t>(axis);
  return i < kGamepadAxes ? gamepadAxes_[i] : 0.0f;
}

void Input::PressGamepadButton(GamepadButton button) {
  if (ButtonState* s = Slot(gamepadButtons_, button)) s->Press();
}

void Input::ReleaseGamepadButton(GamepadButton button) {
  if (ButtonState* s = Slot(gamepadButtons_, button)) s->Release();
}

bool Input::GamepadButtonDown(GamepadButton button) const {
  const ButtonState* s = Slot(gamepadButtons_, button);
  return s && s->down;
}

bool Input::GamepadButtonHeld(GamepadButton button) const {
  const ButtonState* s = Slot(gamepadButtons_, button);
  return s && s->held;
}

bool Input::GamepadButtonUp(GamepadButton button) const {
  const ButtonState* s = Slot(gamepadButtons_, button);
  return s && s->up;
}

}  // namespace engine
