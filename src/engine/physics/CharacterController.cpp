/*
 * Moves an upright capsule through the physics world by casting it along the wanted displacement,
 * stopping short of the nearest blocker and sliding the rest along it. Move() refreshes the
 * collider from its transform, gathers the motion in `moved`, pushes out of overlaps, and writes
 * the transform just once at the end. Contacts from both phases feed the same flags, from which
 * the grounded state is taken.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/data/Registry.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

void CharacterController::Describe(Describer<CharacterController>& d) {
  d.Field("radius", &CharacterController::radius_)
      .Field("height", &CharacterController::height_)
      .Field("skinWidth", &CharacterController::skinWidth_)
      .Field("slopeLimit", &CharacterController::slopeLimit_)
      .Field("minMoveDistance", &CharacterController::minMoveDistance_);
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

CollisionFlags CharacterController::Move(const Vec3& displacement) {
  CollisionFlags flags;
  if (!InWorld()) return flags;
  PhysicsWorldImpl& world = World()->Internal();
  const int slot = Slot();
  world.RefreshCollider(slot, PhysicsWorldImpl::kMovingMargin);  // the transform may have been set since
  const float total = glm::length(displacement);
  // A skipped move also clears the grounded state and the flags, whereas the return for a disabled
  // controller leaves the last results standing.
  if (total < minMoveDistance_ || total < 1e-7f) {
    flags_ = flags;
    grounded_ = false;
    lastMotion_ = Vec3(0);
    return flags;
  }
  const PhysicsWorldImpl::ColliderSlot& self = world.colliders[static_cast<size_t>(slot)];
  // A copy at the starting place: each cast and overlap test below adds `moved` to it, since the
  // transform and the world's slot stay put until the end.
  const physics_detail::WorldShape capsule = self.world;
  const uint32_t meets = world.Row(self.layer);
  const float skin = skinWidth_;
  // The limit becomes a least y for the contact normal: 45 degrees gives about 0.707, so a 30
  // degree slope (0.866) is ground and a 60 degree one (0.5) counts as a side.
  const float groundCos = std::cos(glm::radians(std::clamp(slopeLimit_, 0.0f, 90.0f)));
  const Transform& own = GetTransform();

  auto blocks = [&](const PhysicsWorldImpl::ColliderSlot& cs) {
    return cs.collider != this && !cs.trigger && HandleTable::IsAlive(cs.id) &&
           !cs.collider->GetTransform().IsChildOf(own);
  };
  auto classify = [&](const Vec3& n) {
    if (n.y >= groundCos) {
      flags.below = true;
    } else if (n.y <= -0.7f) {
      flags.above = true;
    } else {
      flags.sides = true;
    }
  };

  Vec3 moved(0);
  Vec3 remaining = displacement;
  std::vector<int>& candidates = candidates_;
  for (int contact = 0; contact < 4; ++contact) {
    const float length = glm::length(remaining);
    if (length < 1e-6f) break;
    const Vec3 dir = remaining / length;
    const Vec3 a = capsule.a + moved;
    const Vec3 b = capsule.b + moved;
    // Bounds of the capsule at both ends of the remaining motion, grown by the skin because the
    // cast reaches that much further.
    Bounds sweep = capsule.Aabb();
    sweep.min += glm::min(moved, moved + remaining) - Vec3(skin);
    sweep.max += glm::max(moved, moved + remaining) + Vec3(skin);
    candidates.clear();
    world.tree.Query(sweep, meets, candidates);
    const PhysicsWorldImpl::ColliderSlot* hitSlot = nullptr;
    physics_detail::CastHit hit;
    for (int s : candidates) {
      const PhysicsWorldImpl::ColliderSlot& cs = world.colliders[static_cast<size_t>(s)];
      if (!blocks(cs)) continue;
      physics_detail::CastHit h;
      if (!physics_detail::CapsuleCast(a, b, capsule.radius, dir, length + skin, cs.world, h)) continue;
      // Equal distances go to the lower serial, so the result does not depend on the order in
      // which the tree lists candidates.
      if (!hitSlot || h.distance < hit.distance ||
          (h.distance == hit.distance && cs.serial < hitSlot->serial)) {
        hitSlot = &cs;
        hit = h;
      }
    }
    if (!hitSlot) {
      moved += remaining;
      break;
    }
    // Stop `skin` short of the surface (measured along its normal), slide the rest along it.
    const float approach = std::max(-glm::dot(dir, hit.normal), 1e-3f);
    // Backing off along the path takes more than the skin when the approach is slanted: with skin
    // 0.02, a head-on hit at 1.0 advances 0.98, but one at 60 degrees from the normal (approach
    // 0.5) advances 0.96. The floor on approach keeps a grazing hit from dividing by zero, and the
    // clamp keeps a capsule already within the skin from moving backwards.
    const float advance = std::clamp(hit.distance - skin / approach, 0.0f, length);
    moved += dir * advance;
    classify(hit.normal);
    remaining = dir * (length - advance);
    const float into = glm::dot(remaining, hit.normal);
    // Drops only the part heading into the surface: (1, -1, 0) left over on a floor with normal
    // (0, 1, 0) becomes (1, 0, 0).
    if (into < 0) remaining -= hit.normal * into;
    if (glm::dot(remaining, displacement) <= 0) break;  // a corner: sliding would go backwards
  }

  // Push out of shallow overlaps (something moved into the capsule).
  for (int pass = 0; pass < 2; ++pass) {
    const Vec3 a = capsule.a + moved;
    const Vec3 b = capsule.b + moved;
    Bounds box = capsule.Aabb();
    box.min += moved;
    box.max += moved;
    candidates.clear();
    world.tree.Query(box, meets, candidates);
    bool pushed = false;
    for (int s : candidates) {
      const PhysicsWorldImpl::ColliderSlot& cs = world.colliders[static_cast<size_t>(s)];
      if (!blocks(cs)) continue;
      physics_detail::Separation sep;
      if (!physics_detail::CapsuleSeparation(a, b, capsule.radius, cs.world, sep) || sep.distance >= -1e-4f)
        continue;
      // A distance of -0.05 moves the capsule 0.05 along the normal. Overlaps within one pass are
      // all measured from where that pass began; the second pass measures again from the corrected
      // place.
      moved += sep.normal * (-sep.distance);
      classify(sep.normal);
      pushed = true;
    }
    if (!pushed) break;
  }

  Transform& t = GetTransform();
  t.SetPosition(t.Position() + moved);
  world.RefreshCollider(slot, PhysicsWorldImpl::kMovingMargin);
  flags_ = flags;
  // Rests on contacts met during this call alone, so a level move that touches no floor ends
  // ungrounded.
  grounded_ = flags.below;
  lastMotion_ = moved;
  return flags;
}

}  // namespace engine
