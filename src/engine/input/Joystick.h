#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Input;
class TypeRegistry;
template <class T>
class Describer;

// The on-screen joystick: two axes in [-1, 1] (x to the right, y up the screen), never longer than 1
// together. Fed each frame from Services::input, by the first source in use, in this order:
//   1. a pointer drag (the left mouse button or one touch): the press sets the centre, the drag moves
//      the handle up to `handleRange` pixels away, the axes are the handle's offset over the range;
//      releasing (or losing) the pointer brings them back to zero. A press on the UI (a hit target of
//      the scene's UiSystem) does not start a drag. One pointer owns the stick until it is released.
//   2. the keys W A S D and the arrow keys (a diagonal reads as a unit vector);
//   3. a gamepad's left stick, with a radial dead zone: inside `deadZone` it reads zero, beyond it the
//      length is rescaled from the dead zone's edge, so there is no jump;
//      (keys and stick are left alone while a popup or menu holds the UiSystem's focus: they move that)
//   4. the axes last given to SetAxes (tests and the bot), kept until changed.
// Readers may ask at any point of a frame: the input is polled once per frame and input frame, at
// the first read or in Update, whichever comes first, so the order of components does not matter.
// Disabled, it reads only SetAxes and shows nothing.
class Joystick final : public Component {
 public:
  static void Describe(Describer<Joystick>& d);

  // --- settings ---
  float handleRange = 110;  // pixels from the centre to full tilt; below 1 counts as 1
  float deadZone = 0.2f;    // fraction of the gamepad stick's travel that reads as centred, [0, 1)
  bool useKeys = true;
  bool useGamepad = true;
  bool usePointer = true;

  // --- axes ---
  float Horizontal() const { return Direction().x; }
  float Vertical() const { return Direction().y; }
  Vec2 Direction() const;
  // Sets the axes directly (each clamped to [-1, 1], the pair to length 1; NaN reads 0). They hold
  // while no device is in use.
  void SetAxes(float x, float y);

  // --- handle range (the debug panel steps it) ---
  float HandleRange() const { return handleRange; }
  void SetHandleRange(float pixels) { handleRange = pixels; }

  // --- what a renderer draws (surface pixels, origin top left, y down) ---
  // True while a pointer drag holds the stick.
  bool Visible() const;
  Vec2 Center() const;
  // Where the handle is drawn: within the range of the centre, at the centre when not visible.
  Vec2 HandlePosition() const;

  void Update(float deltaTime) override;
  void OnDisable() override;

 private:
  enum class Source : uint8_t { None, Pointer, Keys, Gamepad };
  static constexpr int32_t kMousePointer = -1;  // the UiSystem's id for the mouse

  // Polls the input once per (frame, input frame); does nothing while disabled.
  void Poll() const;
  void PollPointer(const Input& input) const;
  void BeginDrag(int32_t pointer, const Vec2& at) const;
  bool PressLandsOnUi(const Vec2& at) const;
  Vec2 HandleOffset() const;                                             // pixels, clamped to the range
  float Range() const { return handleRange >= 1 ? handleRange : 1.0f; }  // NaN counts as 1 too
  static Vec2 KeysDirection(const Input& input);
  Vec2 GamepadDirection(const Input& input) const;

  Vec2 setAxes_{0, 0};
  // Polled state (mutable: reads poll lazily).
  mutable Source source_ = Source::None;
  mutable Vec2 deviceAxes_{0, 0};
  mutable bool dragging_ = false;
  mutable int32_t dragPointer_ = 0;
  mutable Vec2 center_{0, 0};
  mutable Vec2 pointerAt_{0, 0};
  mutable bool polled_ = false;
  mutable int64_t polledFrame_ = 0;
  mutable uint64_t polledInputFrame_ = 0;
  mutable const Input* polledInput_ = nullptr;
};

}  // namespace engine

// Registers the joystick with the type registry (engine::RegisterEngineTypes calls it).
void RegisterJoystickTypes(engine::TypeRegistry& r);
