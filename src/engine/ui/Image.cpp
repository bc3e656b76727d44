/*
 * Describes the image to the data layer and bounds the fill amount, which Slider drives through
 * SetFillAmount.
 */
#include "engine/ui/Image.h"

#include "engine/data/Registry.h"

namespace engine {

void Image::Describe(Describer<Image>& d) {
  d.Field("sprite", &Image::sprite_)
      .Field("color", &Image::color_)
      .Field("fillAmount", &Image::fillAmount_)
      .Field("fillMethod", &Image::fillMethod_)
      .Field("raycastTarget", &Image::raycastTarget_)
      .Operation("SetFillAmount", &Image::SetFillAmount)
      .Operation("SetSprite", &Image::SetSprite)
      .Operation("SetAlpha", &Image::SetAlpha);
}

void Image::SetFillAmount(float amount) {
  // NaN fails the first comparison and becomes 0; 1.5 becomes 1.
  fillAmount_ = amount > 0 ? (amount < 1 ? amount : 1.0f) : 0.0f;
}

}  // namespace engine
