/*
 * Maps a value range onto an image's fill amount: Init sets the fill directly, Glide eases it
 * towards the aim, and the getters read it back from the image.
 */
#include "framework/ImageFiller.h"

#include <cmath>

#include "engine/data/Registry.h"
#include "framework/TwMotion.h"

void ImageFiller::Describe(engine::Describer<ImageFiller>& d) {
  d.Field("image", &ImageFiller::image, engine::Requirement::Required);
}

void ImageFiller::Init(float newMaxValue, float initialValue) {
  _targetVal = initialValue;
  maxValue = newMaxValue;
  if (engine::Image* img = image.Get()) img->SetFillAmount(Fraction(initialValue));
  Show();
  isInitialized = true;
}

float ImageFiller::GetValue() const {
  const engine::Image* img = image.Get();
  // Mid-glide this is the value shown, not the aim: fill 0.25 with maximum 200 gives 50.
  return img ? img->FillAmount() * maxValue : 0.0f;
}

bool ImageFiller::IsReachedTarget() const {
  const engine::Image* img = image.Get();
  return img && img->FillAmount() == 1.0f;
}

void ImageFiller::Start() {
  if (hideOnStart) Hide();
}

void ImageFiller::Glide() {
  engine::Image* img = image.Get();
  if (!img) return;
  const float progress = Tidewell::TwMotion::Progress(TimeSinceLastChange(), speed);
  // At progress 1 std::lerp returns its end value exactly, which the == in IsReachedTarget relies
  // on.
  img->SetFillAmount(std::lerp(img->FillAmount(), Fraction(_targetVal), progress));
}
