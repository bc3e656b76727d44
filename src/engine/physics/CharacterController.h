#pragma once

#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// The keeper's collision mover: an upright capsule (world y) that Move() carries by a displacement,
// sliding along what it meets. It meets the non-trigger colliders of the layers its object's layer
// meets (the world's layer matrix), except its own object's and its children's. It is a collider
// itself: triggers see it, dynamic bodies bump into it, queries find it. It applies no gravity.
//
// To teleport, switch it off (SetEnabled(false)), set the transform, switch it on again: a position
// set while it is on is taken as it is, too, but the jump is not swept. Switching it off ends its
// trigger overlaps, like any collider.
class CharacterController final : public Collider {
 public:
  static void Describe(Describer<CharacterController>& d);

  // Moves by `displacement` (world units, usually one fixed step's worth) at once: sweeps the capsule,
  // stops `skinWidth` short of what it hits and slides the rest along the surface (at most four
  // contacts), then pushes itself out of shallow overlaps. Ignored while disabled. Returns what it
  // touched.
  CollisionFlags Move(const Vec3& displacement);
  // The last Move ended standing on something (a contact whose slope is at most slopeLimit).
  bool IsGrounded() const { return grounded_; }
  CollisionFlags Flags() const { return flags_; }
  // World units actually moved by the last Move.
  Vec3 LastMotion() const { return lastMotion_; }

  float Radius() const { return radius_; }
  void SetRadius(float radius);
  float Height() const { return height_; }
  void SetHeight(float height);
  float SkinWidth() const { return skinWidth_; }
  void SetSkinWidth(float skin) { skinWidth_ = skin < 0 ? 0 : skin; }
  float SlopeLimit() const { return slopeLimit_; }  // degrees from flat
  void SetSlopeLimit(float degrees) { slopeLimit_ = degrees; }
  // Moves shorter than this (world units) are skipped.
  float MinMoveDistance() const { return minMoveDistance_; }
  void SetMinMoveDistance(float distance) { minMoveDistance_ = distance < 0 ? 0 : distance; }

 private:
  friend struct PhysicsWorldImpl;
  void BuildWorldShape(const Mat4& world, physics_detail::WorldShape& out) const override;

  float radius_ = 0.5f;
  float height_ = 2.0f;
  float skinWidth_ = 0.02f;
  float slopeLimit_ = 45.0f;
  float minMoveDistance_ = 0.0f;
  bool grounded_ = false;
  CollisionFlags flags_;
  Vec3 lastMotion_{0, 0, 0};
  std::vector<int> candidates_;  // scratch of Move
};

}  // namespace engine
