#include "engine/physics/CharacterController.h"

#include <cmath>

#include "engine/data/Registry.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

void CharacterController::Describe(Describer<CharacterController>& d) {
  d.Field("radius", &CharacterController::radius_)
      .Field("height", &CharacterController::height_)
      .Field("skinWidth", &CharacterController::skinWidth_)
      .Field("slopeLimit", &CharacterController::slopeLimit_)
      .Field("minMoveDistance", &CharacterController::minMoveDistance_);
}

CollisionFlags CharacterController::Move(const Vec3& displacement) {
  if (!InWorld()) return {};
  return World()->Internal().MoveMover(*this, displacement);
}

void CharacterController::SetRadius(float radius) {
  radius_ = std::abs(radius);
  ShapeChanged();
}

void CharacterController::SetHeight(float height) {
  height_ = std::abs(height);
  ShapeChanged();
}

void CharacterController::BuildWorldShape(const Mat4& world, physics_detail::WorldShape& out) const {
  CapsuleCollider::BuildCapsule(world, Center(), radius_, height_, 1, true, out);
}

}  // namespace engine
