#pragma once

#include "engine/core/Handle.h"
#include "engine/data/RegistryFwd.h"
#include "engine/ui/Image.h"
#include "framework/TwSlider.h"

// A TwSlider drawn as a filled image (radial or linear, fill amount 0..1). It glides the fill
// towards aim / maximum over `speed` seconds like the relative bar, and counts as reached only when
// the fill is exactly full: aimed below the maximum it never raises OnReachedTarget.
class ImageFiller : public Tidewell::TwSlider {
 public:
  static void Describe(engine::Describer<ImageFiller>& d);

  // --- settings ---
  engine::Ref<engine::Image> image;

  // Sets the aim, the maximum and the fill (initialValue / maximum) at once; shows itself.
  void Init(float newMaxValue, float initialValue) override;
  // The fill amount in value units (fill x maximum).
  float GetValue() const override;
  bool IsReachedTarget() const override;

  // Hides itself when hideOnStart is set (also after an Init made before its first frame).
  void Start() override;

 protected:
  void Glide() override;
};
