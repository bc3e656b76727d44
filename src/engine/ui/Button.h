#pragma once

#include <string>

#include "engine/core/Callback.h"
#include "engine/core/Object.h"
#include "engine/data/ResponseList.h"

namespace engine {

template <class T>
class Describer;

// A pressable UI element. The pointer reaches it through the UiSystem (a press on it, or on an
// element under it in the hierarchy without a button of its own); tests, the bot and code press it
// with Click(). Designers wire the response lists; code listens to the events. Each list is invoked
// before its event is raised.
//
// A press counts only while the button is interactable: enabled, on an active object, its own flag
// set, and every canvas group above it interactable. A release is delivered to a pressed button
// even if it stopped being interactable meanwhile; disabling it forgets the press without events.
class Button final : public Component {
 public:
  static void Describe(Describer<Button>& d);

  // --- settings ---
  std::string clickCue = "uiClick";  // the sound cue of a click; "": none

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }
  // Everything a press needs (see above).
  bool IsInteractable() const;
  bool IsPressed() const { return pressed_; }
  // The button that closes its popup or menu: Escape and the gamepad's East press it (see UiFocus).
  bool IsCancel() const { return cancel_; }
  void SetCancel(bool cancel) { cancel_ = cancel; }
  // Holds the keyboard and gamepad focus (set by the UiSystem's UiFocus; drawn by the renderer).
  bool IsFocused() const { return focused_; }
  void SetFocused(bool focused) { focused_ = focused; }

  // Plays clickCue, invokes onClick and raises `clicked` when interactable; returns whether it did.
  bool Click();
  // The pointer went down on the button: when interactable, marks it pressed, invokes onPointerDown
  // and raises `pressed`. Ignored while already pressed.
  void OnPointerDown();
  // The pointer that pressed it went up (anywhere): invokes onPointerUp and raises `released`.
  // Ignored when not pressed.
  void OnPointerUp();

  Event<> clicked;
  Event<> pressed;
  Event<> released;

  void OnDisable() override {
    pressed_ = false;
    focused_ = false;
  }

 private:
  bool interactable_ = true;
  bool cancel_ = false;
  bool focused_ = false;
  ResponseList onClick_;
  ResponseList onPointerDown_;
  ResponseList onPointerUp_;
  bool pressed_ = false;
};

}  // namespace engine
