/*
 * Turns an object about its own axes a little each frame while a flag is on; Start can set it and
 * two operations switch it.
 */
#include "catching/AutoRotator.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/data/Registry.h"

void AutoRotator::Describe(engine::Describer<AutoRotator>& d) {
  d.Field("speed", &AutoRotator::speed)
      .Field("rotateOnStart", &AutoRotator::rotateOnStart)
      .Operation("StartRotate", &AutoRotator::StartRotate)
      .Operation("StopRotate", &AutoRotator::StopRotate);
}

void AutoRotator::Start() {
  if (rotateOnStart) _isRotating = true;
}

void AutoRotator::Update(float deltaTime) {
  if (!_isRotating) return;
  const engine::Vec3 step = glm::radians(speed * deltaTime);
  engine::Transform& t = GetTransform();
  // Normalized every time so that rounding errors do not build up over many frames.
  t.SetLocalRotation(glm::normalize(t.LocalRotation() * engine::Quat(step)));
}
