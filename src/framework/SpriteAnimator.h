#pragma once

#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/data/RegistryFwd.h"
#include "engine/visual/SpriteRenderer.h"

// Fades a sprite in and out. At start it is shown (opacity alphaEnabled) when startsEnabled, else
// hidden (opacity 0); the rest of the colour is kept. StartShow raises the opacity by `speed` per
// second up to exactly alphaEnabled, StartHide lowers it to exactly 0; each is ignored while the
// sprite already is (or is becoming) what it asks for. A fade started during the other one takes
// over from the present opacity.
class SpriteAnimator : public engine::Component {
 public:
  static void Describe(engine::Describer<SpriteAnimator>& d);

  // --- settings ---
  engine::Ref<engine::SpriteRenderer> sprite;
  bool startsEnabled = false;
  float alphaEnabled = 1;  // opacity when shown
  float speed = 1;         // opacity per second of game time

  engine::Event<> OnShow;
  engine::Event<> OnHide;

  void StartShow();
  void StartHide();
  // Shown, or fading in.
  bool IsVisible() const { return _isVisible; }
  engine::SpriteRenderer* SpriteRenderer() const { return sprite.Get(); }

  void Start() override;

 private:
  engine::Routine ShowFade();
  engine::Routine HideFade();
  void StopFade();

  bool _isHiding = false;
  bool _isShowing = false;
  bool _isVisible = false;
  engine::RoutineHandle _fade;
};
