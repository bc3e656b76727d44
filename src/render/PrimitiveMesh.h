#pragma once

#include <cstdint>
#include <vector>

#include "render/RenderTypes.h"

namespace render {

// One vertex of a primitive shape. `smoothNormal` is the normal averaged over every vertex at the same
// position: the outline pass pushes vertices out along it, so hard edges (the box's) do not split open.
struct MeshVertex {
  Vec3 position{0, 0, 0};
  Vec3 normal{0, 1, 0};
  Vec3 smoothNormal{0, 1, 0};
};

// The unit shapes a MeshRenderer names (see engine/visual/VisualTypes.h), built in code: a 1 x 1 x 1
// box, a sphere and a cylinder of diameter 1 and height 1, a capsule of diameter 1 and height 2, a
// 1 x 1 plane facing up at y = 0 and a cone of base diameter 1 and height 1 pointing up. All but the
// plane are centred on the origin. Triangles are wound counter-clockwise about their outward normal
// (right-hand rule in world coordinates). Round shapes come in two details of the same size; boxes and
// planes are the same at both.
class PrimitiveMesh {
 public:
  static PrimitiveMesh Build(engine::PrimitiveShape shape, MeshDetail detail = MeshDetail::Full);

  const std::vector<MeshVertex>& Vertices() const { return vertices_; }
  const std::vector<uint32_t>& Indices() const { return indices_; }
  size_t TriangleCount() const { return indices_.size() / 3; }

 private:
  struct ProfilePoint {
    float radius;
    float y;
    Vec2 normal;  // (outward radial, up), unit length
  };

  void AddBoxFace(const Vec3& normal, const Vec3& u, const Vec3& v);
  // Revolves `profile` (bottom to top) about the y axis with `segments` slices.
  void AddLathe(const std::vector<ProfilePoint>& profile, int segments);
  // A flat disc of radius 0.5 at height y facing up (`up`) or down.
  void AddCap(float y, bool up, int segments);
  static void AddRoundProfile(std::vector<ProfilePoint>& out, float fromDegrees, float toDegrees,
                              float yShift, int steps);
  void ComputeSmoothNormals();

  std::vector<MeshVertex> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace render
