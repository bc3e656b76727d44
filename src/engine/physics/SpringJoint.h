#pragma once

#include "engine/physics/Joint.h"

namespace engine {

// Pulls the two anchors together like a spring once their distance leaves [minDistance, maxDistance]:
// a force of spring x (excess distance) plus damper x (speed apart), in newtons, along the line
// between them, on both bodies. Soft: a drag line rather than a rigid tie.
class SpringJoint final : public Joint {
 public:
  static void Describe(Describer<SpringJoint>& d);

  float Spring() const { return spring_; }  // newtons per metre
  void SetSpring(float spring) { spring_ = spring; }
  float Damper() const { return damper_; }  // newtons per (metre per second)
  void SetDamper(float damper) { damper_ = damper; }
  float MinDistance() const { return minDistance_; }
  float MaxDistance() const { return maxDistance_; }
  void SetDistances(float minDistance, float maxDistance);

 private:
  float spring_ = 10;
  float damper_ = 0.2f;
  float minDistance_ = 0;
  float maxDistance_ = 0;
};

}  // namespace engine
