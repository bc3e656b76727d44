// The unit shapes built in code: the sizes the engine documents, outward-facing triangles, and smooth
// normals that keep the outline shell closed at hard edges.

#include <gtest/gtest.h>

#include "render/PrimitiveMesh.h"

namespace render::test {
namespace {

using engine::PrimitiveShape;

// Three independent tests build meshes through PrimitiveMesh::Build and share no state. The first
// measures bounds, normal lengths and index range, the second walks the index triples to compare
// winding with normals, and the third ties the box's smooth normals to its corner directions. The
// first two run at full and low detail, the third at the default.
TEST(PrimitiveMesh, ShapesHaveTheDocumentedUnitSizes) {
  struct Case {
    PrimitiveShape shape;
    Vec3 min;
    Vec3 max;
  } const cases[] = {
      {PrimitiveShape::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveShape::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveShape::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {PrimitiveShape::Cylinder, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveShape::Plane, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
      {PrimitiveShape::Cone, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    for (const MeshDetail detail : {MeshDetail::Full, MeshDetail::Low}) {
      SCOPED_TRACE(testing::Message()
                   << "shape " << static_cast<int>(c.shape) << " detail " << static_cast<int>(detail));
      const PrimitiveMesh mesh = PrimitiveMesh::Build(c.shape, detail);
      ASSERT_GT(mesh.TriangleCount(), 0u);
      // Starts far outside the unit shapes, so the first vertex replaces both bounds.
      Vec3 lo(1e9f);
      Vec3 hi(-1e9f);
      for (const MeshVertex& v : mesh.Vertices()) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
        EXPECT_NEAR(glm::length(v.smoothNormal), 1, 1e-4f);
      }
      for (int axis = 0; axis < 3; ++axis) {
        // Both ends must be reached, at low detail too: a coarse capsule still needs vertices at y
        // = -1 and y = 1.
        EXPECT_NEAR(lo[axis], c.min[axis], 1e-4f);
        EXPECT_NEAR(hi[axis], c.max[axis], 1e-4f);
      }
      for (const uint32_t i : mesh.Indices()) ASSERT_LT(i, mesh.Vertices().size());
    }
  }
  // The coarse sphere is coarser.
  EXPECT_LT(PrimitiveMesh::Build(PrimitiveShape::Sphere, MeshDetail::Low).Vertices().size(),
            PrimitiveMesh::Build(PrimitiveShape::Sphere).Vertices().size() / 2);
}

TEST(PrimitiveMesh, TrianglesWindCounterClockwiseAboutTheirOutwardNormal) {
  // One counter covers shape (i / 2) and detail (i % 2): i = 5 is shape 2 at detail 1. Shapes
  // numbered above Cone would not be visited.
  for (int i = 0; i <= 2 * static_cast<int>(PrimitiveShape::Cone) + 1; ++i) {
    const int s = i / 2;
    const auto detail = static_cast<MeshDetail>(i % 2);
    SCOPED_TRACE(testing::Message() << "shape " << s << " detail " << i % 2);
    const PrimitiveMesh mesh = PrimitiveMesh::Build(static_cast<PrimitiveShape>(s), detail);
    const auto& v = mesh.Vertices();
    const auto& idx = mesh.Indices();
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
      const Vec3 a = v[idx[t]].position;
      const Vec3 b = v[idx[t + 1]].position;
      const Vec3 c = v[idx[t + 2]].position;
      const Vec3 geometric = glm::cross(b - a, c - a);
      // The cross product's length is twice the area. A collapsed triangle has no facing, so the
      // sign checks below would mean nothing.
      ASSERT_GT(glm::length(geometric), 1e-7f) << "empty triangle " << t / 3;
      const Vec3 shading = v[idx[t]].normal + v[idx[t + 1]].normal + v[idx[t + 2]].normal;
      EXPECT_GT(glm::dot(geometric, shading), 0) << "triangle " << t / 3;
      // Outward: from the shape's centre (the plane's faces up).
      if (s != static_cast<int>(PrimitiveShape::Plane)) {
        // The centroid serves as the outward direction because these shapes are convex about the
        // origin. The plane passes through the origin, where this product would be zero.
        EXPECT_GT(glm::dot(geometric, (a + b + c) / 3.0f), 0) << "triangle " << t / 3;
      }
    }
  }
}

TEST(PrimitiveMesh, BoxCornersShareOneSmoothNormal) {
  const PrimitiveMesh box = PrimitiveMesh::Build(PrimitiveShape::Box);
  for (const MeshVertex& v : box.Vertices()) {
    // Two unit vectors have a dot product of 1 only when they agree. Vertices split at a corner
    // for hard edges thus move together when the outline is pushed out, leaving no gap.
    EXPECT_NEAR(glm::dot(v.smoothNormal, glm::normalize(v.position)), 1, 1e-4f);
  }
}

}  // namespace
}  // namespace render::test
