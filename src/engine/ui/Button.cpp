/*
 * Turns presses and clicks into a sound, response lists and events, with `pressed_` letting a
 * release through only after an accepted press.
 */
#include "engine/ui/Button.h"

#include "engine/data/Registry.h"
#include "engine/services/AudioSdk.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void Button::Describe(Describer<Button>& d) {
  d.Field("interactable", &Button::interactable_)
      .Field("cancel", &Button::cancel_)
      .Field("clickCue", &Button::clickCue)
      .Field("onClick", &Button::onClick_)
      .Field("onPointerDown", &Button::onPointerDown_)
      .Field("onPointerUp", &Button::onPointerUp_)
      .Operation("SetInteractable", &Button::SetInteractable);
}

bool Button::IsInteractable() const {
  return interactable_ && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(Object());
}

// Leaves `pressed_` alone, and checks once up front: `clicked` is still raised when an onClick
// response clears `interactable_`.
bool Button::Click() {
  if (!IsInteractable()) return false;
  if (!clickCue.empty()) PlayCue(*this, clickCue);
  onClick_.Invoke();
  clicked.Raise();
  return true;
}

// The flag is set before the responses run, so a nested call from one returns at once.
void Button::OnPointerDown() {
  if (pressed_ || !IsInteractable()) return;
  pressed_ = true;
  onPointerDown_.Invoke();
  pressed.Raise();
}

void Button::OnPointerUp() {
  if (!pressed_) return;
  pressed_ = false;
  onPointerUp_.Invoke();
  released.Raise();
}

}  // namespace engine
