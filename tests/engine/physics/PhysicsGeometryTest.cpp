// The exact shape tests behind queries and triggers, checked against brute-force references on
// seeded random cases (oriented boxes, segments, swept spheres).

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "engine/physics/detail/PhysicsGeometry.h"

namespace engine::test {
namespace {

using physics_detail::ShapeKind;
using physics_detail::WorldShape;

// Each coordinate lies within extent of zero, so the points fill a cube and not a ball. In a
// braced list the draws run from left to right, which ties each draw to its coordinate.
Vec3 RandomVec(Random& r, float extent) {
  return {r.Range(-extent, extent), r.Range(-extent, extent), r.Range(-extent, extent)};
}

// Its centre lies within spread of the origin on each axis, its half extents run from 0.2 to 1.5,
// and its rotation comes from a normalised random quaternion. Tests that need a capsule change the
// result afterwards.
WorldShape RandomBox(Random& r, float spread) {
  WorldShape box;
  box.kind = ShapeKind::Box;
  box.center = RandomVec(r, spread);
  box.halfExtents = Vec3(r.Range(0.2f, 1.5f), r.Range(0.2f, 1.5f), r.Range(0.2f, 1.5f));
  box.axes =
      glm::mat3_cast(glm::normalize(Quat(r.Range(-1, 1), r.Range(-1, 1), r.Range(-1, 1), r.Range(-1, 1))));
  box.a = box.b = box.center;
  return box;
}

// Maps the cube from -1 to 1 onto the box: 0 is the centre, and a coordinate of 1 or -1 lies on a
// face.
Vec3 BoxPoint(const WorldShape& box, const Vec3& unit) {
  return box.center + box.axes * (unit * box.halfExtents);
}

// Some point of x lies inside y (a grid over x's volume).
bool SampledOverlap(const WorldShape& x, const WorldShape& y) {
  // Nine points per axis, faces included, 0.25 apart in unit coordinates. A point found inside
  // proves an overlap; finding none proves nothing, as the overlap may fall between grid points.
  constexpr int n = 8;
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; j <= n; ++j) {
      for (int k = 0; k <= n; ++k) {
        const Vec3 u(2.0f * i / n - 1, 2.0f * j / n - 1, 2.0f * k / n - 1);
        // The axes form a rotation, so the transpose is the inverse and takes the point into y's
        // own frame, where the test is a plain comparison with the half extents.
        const Vec3 local = glm::transpose(y.axes) * (BoxPoint(x, u) - y.center);
        if (glm::all(glm::lessThanEqual(glm::abs(local), y.halfExtents))) return true;
      }
    }
  }
  return false;
}

// Some direction separates the boxes' projections by a clear gap.
bool SeparatedAlongSomeDirection(Random& r, const WorldShape& x, const WorldShape& y) {
  // Half the length of the box's shadow on d. An unrotated cube with half extents of 1 gives 1
  // along an axis and about 1.73 along its diagonal.
  auto radius = [](const WorldShape& b, const Vec3& d) {
    float s = 0;
    for (int i = 0; i < 3; ++i) s += std::abs(glm::dot(b.axes[i], d)) * b.halfExtents[i];
    return s;
  };
  for (int i = 0; i < 4000; ++i) {
    // The small offset keeps a draw of all zeros from being normalised.
    const Vec3 d = glm::normalize(RandomVec(r, 1) + Vec3(1e-4f));
    // The extra 1e-3 leaves out boxes that all but touch, where rounding could decide the result.
    if (std::abs(glm::dot(y.center - x.center, d)) > radius(x, d) + radius(y, d) + 1e-3f) return true;
  }
  return false;
}

TEST(PhysicsGeometry, OrientedBoxOverlapAgreesWithSamplingAndSeparatingDirections) {
  Random r(11);
  int overlapping = 0;
  int apart = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const WorldShape x = RandomBox(r, 1.5f);
    const WorldShape y = RandomBox(r, 1.5f);
    const bool got = physics_detail::BoxesOverlap(x, y);
    // Sampled both ways, because a small box can slip between the grid points of a large one while
    // its own points lie inside. Trials that neither reference can decide are skipped.
    if (SampledOverlap(x, y) || SampledOverlap(y, x)) {
      EXPECT_TRUE(got) << "trial " << trial;
      ++overlapping;
    } else if (SeparatedAlongSomeDirection(r, x, y)) {
      EXPECT_FALSE(got) << "trial " << trial;
      ++apart;
    }
  }
  // Guards against a test that passes because hardly any trial was decided.
  EXPECT_GT(overlapping, 50);
  EXPECT_GT(apart, 50);
}

TEST(PhysicsGeometry, SegmentToBoxDistanceIsTheSmallestOverTheSegment) {
  Random r(12);
  for (int trial = 0; trial < 300; ++trial) {
    const WorldShape box = RandomBox(r, 0.5f);
    const Vec3 a = RandomVec(r, 3);
    const Vec3 b = RandomVec(r, 3);
    // The distance from the box is convex along the segment: a ternary search finds its minimum.
    auto distanceAt = [&](float t) {
      const Vec3 p = glm::mix(a, b, t);
      return glm::length(p - physics_detail::ClosestPointOnBox(box, p));
    };
    float lo = 0;
    float hi = 1;
    // Each round keeps two thirds of the range, so 100 rounds shrink it far below float precision.
    for (int i = 0; i < 100; ++i) {
      const float m1 = lo + (hi - lo) / 3;
      const float m2 = hi - (hi - lo) / 3;
      if (distanceAt(m1) < distanceAt(m2)) {
        hi = m2;
      } else {
        lo = m1;
      }
    }
    const float brute = distanceAt((lo + hi) / 2);
    Vec3 onSegment;
    Vec3 onBox;
    // The function returns the squared distance, hence the root.
    const float got = std::sqrt(physics_detail::ClosestSegmentBox(a, b, box, onSegment, onBox));
    EXPECT_NEAR(got, brute, 2e-3f) << "trial " << trial;
    // The two reported points must themselves lie that distance apart, so a right distance with
    // wrong points fails.
    EXPECT_NEAR(glm::length(onSegment - onBox), got, 1e-4f);
  }
}

TEST(PhysicsGeometry, SphereCastFirstTouchMatchesMarchingAlongTheRay) {
  Random r(13);
  int hits = 0;
  for (int trial = 0; trial < 300; ++trial) {
    WorldShape shape = RandomBox(r, 0.3f);
    // Every third trial reuses the box as a capsule: its segment runs along the box's second axis,
    // from -halfExtents.y to +halfExtents.y about the centre.
    if (trial % 3 == 1) {  // a capsule
      shape.kind = ShapeKind::Capsule;
      shape.radius = r.Range(0.1f, 0.8f);
      shape.a = shape.center - shape.axes[1] * shape.halfExtents.y;
      shape.b = shape.center + shape.axes[1] * shape.halfExtents.y;
    }
    // Starts 6 m from the origin, clear of every shape: a box reaches at most 0.52 + 2.6 = 3.12 m
    // from there, and the largest sphere adds 0.6. The search below therefore begins without a
    // touch.
    const Vec3 origin = glm::normalize(RandomVec(r, 1) + Vec3(1e-3f)) * 6.0f;
    // Aims up to 1.5 m beside the centre on each axis, which allows both hits and misses.
    const Vec3 dir = glm::normalize(shape.center + RandomVec(r, 1.5f) - origin);
    // Even trials have radius 0, so the cast is also tested as a plain ray.
    const float radius = trial % 2 == 0 ? 0.0f : r.Range(0.05f, 0.6f);
    // Reference: march until the sphere first touches, then bisect.
    float lo = 0;
    // Stays negative when the march finds no touch.
    float hi = -1;
    for (float t = 0; t <= 12; t += 0.01f) {
      if (physics_detail::SphereOverlaps(origin + dir * t, radius, shape)) {
        hi = t;
        break;
      }
      lo = t;
    }
    physics_detail::CastHit hit;
    const bool got = physics_detail::SphereCast(origin, radius, dir, 12, shape, hit);
    if (hi < 0) {
      EXPECT_FALSE(got) << "trial " << trial;
      continue;
    }
    // The sphere is clear at lo and touches at hi. Each round moves one of them to the middle, so
    // the bracket of 0.01 m closes on the first touch.
    for (int i = 0; i < 30; ++i) {
      const float mid = (lo + hi) / 2;
      (physics_detail::SphereOverlaps(origin + dir * mid, radius, shape) ? hi : lo) = mid;
    }
    ASSERT_TRUE(got) << "trial " << trial;
    ++hits;
    EXPECT_NEAR(hit.distance, hi, 2e-3f) << "trial " << trial;
    // The contact lies on the surface of the stopped sphere, so its distance from the sphere's
    // centre equals the radius.
    EXPECT_NEAR(glm::length(hit.point - (origin + dir * hit.distance)), radius, 2e-3f) << "trial " << trial;
    EXPECT_LT(glm::dot(hit.normal, dir), 1e-3f) << "the normal faces the cast";
  }
  EXPECT_GT(hits, 100);
}

TEST(PhysicsGeometry, CapsuleCastStopsWhereTheCapsuleFirstTouches) {
  Random r(14);
  for (int trial = 0; trial < 200; ++trial) {
    const WorldShape box = RandomBox(r, 0.3f);
    const Vec3 start = glm::normalize(RandomVec(r, 1) + Vec3(1e-3f)) * 6.0f;
    // Half of the capsule's segment, so the segment is 1.2 m long before the round ends are added.
    const Vec3 axis = glm::normalize(RandomVec(r, 1) + Vec3(1e-3f)) * 0.6f;
    const float radius = r.Range(0.1f, 0.5f);
    const Vec3 dir = glm::normalize(box.center + RandomVec(r, 1.0f) - start);
    physics_detail::CastHit hit;
    const bool got = physics_detail::CapsuleCast(start - axis, start + axis, radius, dir, 12, box, hit);
    physics_detail::Separation sep;
    if (!got) {
      // A reported miss is checked along the whole 12 m, one centimetre at a time: the capsule
      // must be clear of the box at each step.
      for (float t = 0; t <= 12; t += 0.01f) {
        const Vec3 at = dir * t;
        const bool apart =
            physics_detail::CapsuleSeparation(start - axis + at, start + axis + at, radius, box, sep) &&
            sep.distance > 0;
        ASSERT_TRUE(apart) << "trial " << trial << ": missed a touch at " << t;
      }
      continue;
    }
    // At the hit the capsule touches; a little earlier it is clear of the box.
    const Vec3 at = dir * hit.distance;
    ASSERT_TRUE(physics_detail::CapsuleSeparation(start - axis + at, start + axis + at, radius, box, sep));
    EXPECT_NEAR(sep.distance, 0, 1e-3f) << "trial " << trial;
    // One centimetre back, but not behind the start of the cast. Being clear here shows that the
    // cast reported the first touch and not a later position inside the box.
    const Vec3 before = dir * std::max(hit.distance - 0.01f, 0.0f);
    ASSERT_TRUE(
        physics_detail::CapsuleSeparation(start - axis + before, start + axis + before, radius, box, sep));
    EXPECT_GT(sep.distance, 0) << "trial " << trial;
  }
}

}  // namespace
}  // namespace engine::test
