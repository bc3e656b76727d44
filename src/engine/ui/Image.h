#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/UiTypes.h"

namespace engine {

template <class T>
class Describer;

// A sprite drawn in its object's UiRect, tinted by `color`, shown only in part when the fill amount
// is below 1 (see FillMethod). Drawn while the component is enabled on an active object. With
// raycastTarget it catches the pointer: it can be clicked through a Button on it (or above it), and
// it blocks what lies under it.
class Image final : public Component {
 public:
  static void Describe(Describer<Image>& d);

  // The art id of the sprite ("" draws a plain rectangle in the colour).
  const std::string& Sprite() const { return sprite_; }
  void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }
  engine::Color GetColor() const { return color_; }
  void SetColor(const engine::Color& color) { color_ = color; }
  void SetAlpha(float alpha) { color_.a = alpha; }
  // 0..1; values outside (and NaN) are clamped (NaN to 0).
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method) { fillMethod_ = method; }
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool target) { raycastTarget_ = target; }

  // Clamps a fill amount read from data.
  void Awake() override { SetFillAmount(fillAmount_); }

 private:
  std::string sprite_;
  engine::Color color_;
  float fillAmount_ = 1;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  bool raycastTarget_ = true;
};

}  // namespace engine
