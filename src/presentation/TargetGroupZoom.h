#pragma once

#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

// On the camera target group's object: scene-wired zoom of the framing through the radius of the
// group's first member (the keeper).
class TargetGroupZoom : public engine::Component {
 public:
  static void Describe(engine::Describer<TargetGroupZoom>& d);

  // --- settings ---
  float RadiusZoomIn = 0;   // world units
  float RadiusZoomOut = 0;  // world units

  // Nothing when the object has no group or the group no member.
  void ZoomIn();
  void ZoomOut();

 private:
  void SetFirstRadius(float radius);
};
