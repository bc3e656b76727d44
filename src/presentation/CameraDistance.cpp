/*
 * Sets a virtual camera's distance each frame from the game clock rather than from summed frame
 * times, then switches its own object off.
 */
#include "presentation/CameraDistance.h"

#include <algorithm>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"

void CameraDistance::Describe(engine::Describer<CameraDistance>& d) {
  d.Field("camera", &CameraDistance::camera, engine::Requirement::Required)
      .Field("startDistance", &CameraDistance::startDistance)
      .Field("endDistance", &CameraDistance::endDistance)
      .Field("duration", &CameraDistance::duration);
}

void CameraDistance::Start() {
  _body = camera;
}

void CameraDistance::Update(float /*deltaTime*/) {
  const double now = GetTime().Now();
  // The distance below is still written in this last frame. With the factor clamped to 1 it lands
  // exactly on endDistance, even if the frame overshot.
  if (now > duration) Object().SetActive(false);
  // A zero duration is over at once rather than a division by zero.
  const double factor = duration > 0 ? std::clamp(now / duration, 0.0, 1.0) : 1.0;
  if (engine::VirtualCamera* body = _body.Get()) {
    // From 10 to 20 over 4 seconds, time 1 gives factor 0.25 and distance 12.5.
    body->cameraDistance = startDistance + (endDistance - startDistance) * static_cast<float>(factor);
  }
}
