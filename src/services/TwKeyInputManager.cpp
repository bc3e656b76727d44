/*
 * Polls the keyboard once per frame and invokes the responses of each bind whose key changed or is
 * held.
 */
#include "services/TwKeyInputManager.h"

#include "engine/core/Services.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"

namespace Tidewell {

void TwKeyBind::Describe(engine::Describer<TwKeyBind>& d) {
  d.Field("name", &TwKeyBind::name)
      .Field("keyCode", &TwKeyBind::keyCode)
      .Field("onKeyDown", &TwKeyBind::onKeyDown)
      .Field("onKeyPressed", &TwKeyBind::onKeyPressed)
      .Field("onKeyUp", &TwKeyBind::onKeyUp);
}

void TwKeyInputManager::Describe(engine::Describer<TwKeyInputManager>& d) {
  d.Field("keyboardBinds", &TwKeyInputManager::keyboardBinds);
}

void TwKeyInputManager::Update(float /*deltaTime*/) {
  const engine::Input* input = GetServices().input;
  if (!input) return;
  // Binds are independent, so two on the same key both respond. A response must not add or remove
  // binds, as that would invalidate this loop's iterators.
  for (const TwKeyBind& bind : keyboardBinds) {
    if (input->KeyDown(bind.keyCode)) bind.onKeyDown.Invoke();
    if (input->KeyHeld(bind.keyCode)) bind.onKeyPressed.Invoke();
    if (input->KeyUp(bind.keyCode)) bind.onKeyUp.Invoke();
  }
}

}  // namespace Tidewell
