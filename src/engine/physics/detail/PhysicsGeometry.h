#pragma once

// Exact shape tests used by the world's queries, triggers, the character mover and the rope.
// Internal to src/engine/physics. Every shape is a core grown by a radius: a sphere is a point, a
// capsule a segment, a box an oriented box (radius 0). All values are world units.

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine::physics_detail {

enum class ShapeKind : uint8_t { Sphere, Capsule, Box };

struct WorldShape {
  // (What a shape moved along changes comes first.)
  ShapeKind kind = ShapeKind::Sphere;
  Vec3 center{0, 0, 0};  // sphere centre, capsule midpoint, box centre
  Vec3 a{0, 0, 0};       // capsule segment (a sphere has a = b = center)
  Vec3 b{0, 0, 0};
  float radius = 0;           // sphere and capsule
  int axis = 1;               // capsule: the column of `axes` it stands along
  Vec3 halfExtents{0, 0, 0};  // box
  glm::mat3 axes{1.0f};       // box: unit axes (columns)

  Bounds Aabb() const;
};

// Splits a world matrix (translation, rotation, positive scale; no shear) into unit axes and scale.
// A zero-scaled axis keeps a unit direction so shapes stay well formed.
void DecomposeAxes(const Mat4& world, glm::mat3& axes, Vec3& scale);

// Squared distance from p to segment ab; `closest` receives the nearest point of the segment.
float SqDistPointSegment(const Vec3& p, const Vec3& a, const Vec3& b, Vec3& closest);
// Closest points of segments p1q1 and p2q2; returns their squared distance.
float ClosestSegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2, Vec3& c1,
                            Vec3& c2);
// Nearest point of the (solid) box to p.
Vec3 ClosestPointOnBox(const WorldShape& box, const Vec3& p);
// Closest points of segment ab and the solid box; 0 (and a shared point) when they intersect.
float ClosestSegmentBox(const Vec3& a, const Vec3& b, const WorldShape& box, Vec3& onSegment, Vec3& onBox);
// Oriented boxes overlap (separating-axis test).
bool BoxesOverlap(const WorldShape& x, const WorldShape& y);

// The two shapes touch or overlap.
bool Overlap(const WorldShape& x, const WorldShape& y);
// Sphere (centre c, radius r) touches or overlaps the shape.
bool SphereOverlaps(const Vec3& c, float r, const WorldShape& s);
// Nearest point of the solid shape to p (p itself when inside).
Vec3 ClosestPoint(const WorldShape& s, const Vec3& p);

// Moves a sphere (centre c, radius r) out of the shape along the shortest way; false when it was not
// inside.
bool PushOutSphere(const WorldShape& s, Vec3& c, float r);

// Gap between a swept capsule (segment ab grown by r) and a shape.
struct Separation {
  float distance = 0;    // between the surfaces; negative: depth of penetration
  Vec3 normal{0, 1, 0};  // unit, from the shape towards the capsule
  Vec3 point{0, 0, 0};   // on the shape's surface
};
// False when the cores themselves intersect (no usable direction).
bool CapsuleSeparation(const Vec3& a, const Vec3& b, float r, const WorldShape& s, Separation& out);

struct CastHit {
  float distance = 0;
  Vec3 normal{0, 1, 0};
  Vec3 point{0, 0, 0};
};
// A sphere of radius r (0: a ray) from `origin` along unit `dir`, at most `maxDistance`: its first
// touch with the shape. A shape the sphere already overlaps at the origin is not reported.
bool SphereCast(const Vec3& origin, float r, const Vec3& dir, float maxDistance, const WorldShape& s,
                CastHit& hit);
// A capsule (segment ab grown by r) swept along unit `dir`, at most `maxDistance`. Reports a shape it
// already touches only when the sweep goes further into it (distance 0); ignores one whose core it
// already intersects.
bool CapsuleCast(const Vec3& a, const Vec3& b, float r, const Vec3& dir, float maxDistance,
                 const WorldShape& s, CastHit& hit);

}  // namespace engine::physics_detail
