/*
 * Changes the framing by writing a preset radius to the first member of the camera target group.
 */
#include "presentation/TargetGroupZoom.h"

#include "engine/camera/CameraTargetGroup.h"
#include "engine/data/Registry.h"

void TargetGroupZoom::Describe(engine::Describer<TargetGroupZoom>& d) {
  d.Field("RadiusZoomIn", &TargetGroupZoom::RadiusZoomIn)
      .Field("RadiusZoomOut", &TargetGroupZoom::RadiusZoomOut)
      .Operation("ZoomIn", &TargetGroupZoom::ZoomIn)
      .Operation("ZoomOut", &TargetGroupZoom::ZoomOut);
}

void TargetGroupZoom::ZoomIn() {
  SetFirstRadius(RadiusZoomIn);
}

void TargetGroupZoom::ZoomOut() {
  SetFirstRadius(RadiusZoomOut);
}

void TargetGroupZoom::SetFirstRadius(float radius) {
  engine::CameraTargetGroup* group = Object().GetComponent<engine::CameraTargetGroup>();
  // The radius goes to whichever member is at the front, so the order of joining the group
  // matters. The change is immediate, with no blending.
  if (group && !group->members.empty()) group->members.front().radius = radius;
}
