#include "framework/SpriteAnimator.h"

#include "engine/core/Time.h"
#include "engine/data/Registry.h"

void SpriteAnimator::Describe(engine::Describer<SpriteAnimator>& d) {
  d.Field("sprite", &SpriteAnimator::sprite, engine::Requirement::Required)
      .Field("startsEnabled", &SpriteAnimator::startsEnabled)
      .Field("alphaEnabled", &SpriteAnimator::alphaEnabled)
      .Field("speed", &SpriteAnimator::speed)
      .Operation("StartShow", &SpriteAnimator::StartShow)
      .Operation("StartHide", &SpriteAnimator::StartHide);
}

void SpriteAnimator::Start() {
  if (engine::SpriteRenderer* s = sprite.Get()) s->color.a = startsEnabled ? alphaEnabled : 0.0f;
  // A sprite that starts shown must be hideable, so it starts visible.
  _isVisible = startsEnabled;
}

void SpriteAnimator::StartShow() {
  if (_isVisible) return;
  StopFade();
  _fade = StartRoutine(ShowFade());
  _isVisible = true;
  OnShow.Raise();
}

void SpriteAnimator::StartHide() {
  if (!_isVisible) return;
  StopFade();
  _fade = StartRoutine(HideFade());
  _isVisible = false;
  OnHide.Raise();
}

void SpriteAnimator::StopFade() {
  if (_fade) StopRoutine(_fade);
  _fade = {};
  // A stopped fade never reaches its own end, so its flag is cleared here; otherwise the next fade
  // would stop at once and leave the sprite half faded.
  _isShowing = false;
  _isHiding = false;
}

engine::Routine SpriteAnimator::ShowFade() {
  _isShowing = true;
  for (engine::SpriteRenderer* s = sprite.Get(); s && s->color.a < alphaEnabled && !_isHiding;
       s = sprite.Get()) {
    s->color.a += GetTime().DeltaTime() * speed;
    co_await engine::WaitFrame{};
  }
  engine::SpriteRenderer* s = sprite.Get();
  if (s && !_isHiding) s->color.a = alphaEnabled;
  _isShowing = false;
}

engine::Routine SpriteAnimator::HideFade() {
  _isHiding = true;
  for (engine::SpriteRenderer* s = sprite.Get(); s && s->color.a > 0 && !_isShowing; s = sprite.Get()) {
    s->color.a -= GetTime().DeltaTime() * speed;
    co_await engine::WaitFrame{};
  }
  engine::SpriteRenderer* s = sprite.Get();
  if (s && !_isShowing) s->color.a = 0;
  _isHiding = false;
}
