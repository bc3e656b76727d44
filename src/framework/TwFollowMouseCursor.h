#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/data/RegistryFwd.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiRect.h"

namespace Tidewell {

// A cursor picture that trails the pointer: every frame its UI element (the UiRect on its object)
// moves towards the pointer's screen position by at most `speed` pixels. Toggle fades it in or out
// in steps of 0.1 opacity, each held speedFade seconds; isEnabled changes when a fade is complete.
class TwFollowMouseCursor : public engine::Component {
 public:
  static void Describe(engine::Describer<TwFollowMouseCursor>& d);

  // --- settings ---
  bool startEnabled = true;
  float speed = 50;                              // screen pixels per frame
  engine::Ref<engine::CanvasGroup> canvasImage;  // faded group
  float speedFade = 0.05f;                       // seconds of game time per fade step

  // Fades to the opposite of IsEnabled (a fade in progress is replaced).
  void Toggle();
  bool IsEnabled() const { return isEnabled; }

  void Start() override;
  void Update(float deltaTime) override;

 private:
  engine::Routine Fade(bool toVisible);
  void SetAlpha(float alpha);

  bool isEnabled = false;
  engine::Ref<engine::UiRect> _rect;
  engine::RoutineHandle _fade;
};

}  // namespace Tidewell
