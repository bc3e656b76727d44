#include "render/PrimitiveMesh.h"

#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

namespace render {

namespace {

// Software GL shades vertices on one thread: these counts keep round shapes smooth enough under
// per-pixel lighting at a few hundred vertices each (Full), and under a hundred when small (Low).
struct Tessellation {
  int segments;  // slices about the y axis
  int steps;     // rings per half sphere
};
constexpr Tessellation kFull{16, 7};
constexpr Tessellation kLow{8, 4};
constexpr float kRadius = 0.5f;
constexpr float kPointRadius = 1e-6f;  // rings below this are a single point

}  // namespace

PrimitiveMesh PrimitiveMesh::Build(engine::PrimitiveShape shape, MeshDetail detail) {
  PrimitiveMesh m;
  const Tessellation t = detail == MeshDetail::Low ? kLow : kFull;
  using engine::PrimitiveShape;
  switch (shape) {
    case PrimitiveShape::Box:
      m.AddBoxFace(Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1));
      m.AddBoxFace(Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0));
      m.AddBoxFace(Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(1, 0, 0));
      m.AddBoxFace(Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1));
      m.AddBoxFace(Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0));
      m.AddBoxFace(Vec3(0, 0, -1), Vec3(0, 1, 0), Vec3(1, 0, 0));
      break;
    case PrimitiveShape::Sphere: {
      std::vector<ProfilePoint> profile;
      m.AddRoundProfile(profile, -90, 90, 0, 2 * t.steps);
      m.AddLathe(profile, t.segments);
      break;
    }
    case PrimitiveShape::Capsule: {
      // Two half spheres 1 apart; the lathe joins their equators with the straight part.
      std::vector<ProfilePoint> profile;
      m.AddRoundProfile(profile, -90, 0, -0.5f, t.steps);
      m.AddRoundProfile(profile, 0, 90, 0.5f, t.steps);
      m.AddLathe(profile, t.segments);
      break;
    }
    case PrimitiveShape::Cylinder:
      m.AddLathe({{kRadius, -0.5f, Vec2(1, 0)}, {kRadius, 0.5f, Vec2(1, 0)}}, t.segments);
      m.AddCap(0.5f, true, t.segments);
      m.AddCap(-0.5f, false, t.segments);
      break;
    case PrimitiveShape::Plane:
      m.AddBoxFace(Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(1, 0, 0));
      for (MeshVertex& v : m.vertices_) v.position.y = 0;
      break;
    case PrimitiveShape::Cone: {
      // The side's normal leans up by the slope: (height, radius) across (radial, up), normalised.
      const Vec2 n = glm::normalize(Vec2(1.0f, kRadius));
      m.AddLathe({{kRadius, -0.5f, n}, {0, 0.5f, n}}, t.segments);
      m.AddCap(-0.5f, false, t.segments);
      break;
    }
  }
  m.ComputeSmoothNormals();
  return m;
}

void PrimitiveMesh::AddBoxFace(const Vec3& normal, const Vec3& u, const Vec3& v) {
  // u x v == normal, so the corners below go counter-clockwise about it.
  const auto base = static_cast<uint32_t>(vertices_.size());
  const Vec3 c = normal * 0.5f;
  const Vec3 corners[4] = {c - 0.5f * u - 0.5f * v, c + 0.5f * u - 0.5f * v, c + 0.5f * u + 0.5f * v,
                           c - 0.5f * u + 0.5f * v};
  for (const Vec3& p : corners) vertices_.push_back(MeshVertex{p, normal, normal});
  indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void PrimitiveMesh::AddRoundProfile(std::vector<ProfilePoint>& out, float fromDegrees, float toDegrees,
                                    float yShift, int steps) {
  for (int i = 0; i <= steps; ++i) {
    const float a = glm::radians(fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(i) / steps);
    const Vec2 n(std::cos(a), std::sin(a));
    out.push_back(ProfilePoint{kRadius * n.x, kRadius * n.y + yShift, n});
  }
}

void PrimitiveMesh::AddLathe(const std::vector<ProfilePoint>& profile, int segments) {
  const auto base = static_cast<uint32_t>(vertices_.size());
  const auto ring = static_cast<uint32_t>(segments + 1);  // the seam is doubled
  for (const ProfilePoint& p : profile) {
    for (int j = 0; j <= segments; ++j) {
      const float phi = 2 * std::numbers::pi_v<float> * static_cast<float>(j) / segments;
      const float c = std::cos(phi);
      const float s = std::sin(phi);
      const Vec3 normal = glm::normalize(Vec3(p.normal.x * c, p.normal.y, p.normal.x * s));
      vertices_.push_back(MeshVertex{Vec3(p.radius * c, p.y, p.radius * s), normal, normal});
    }
  }
  for (uint32_t i = 0; i + 1 < profile.size(); ++i) {
    for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
      const uint32_t a = base + i * ring + j;  // lower ring, this slice
      const uint32_t b = a + 1;                // lower ring, next slice
      const uint32_t d = a + ring;             // upper ring, this slice
      const uint32_t c = d + 1;                // upper ring, next slice
      // Rings that shrink to a point (poles, the cone's tip) make one triangle of each pair empty.
      if (profile[i].radius > kPointRadius) indices_.insert(indices_.end(), {a, c, b});
      if (profile[i + 1].radius > kPointRadius) indices_.insert(indices_.end(), {a, d, c});
    }
  }
}

void PrimitiveMesh::AddCap(float y, bool up, int segments) {
  const auto centre = static_cast<uint32_t>(vertices_.size());
  const Vec3 normal(0, up ? 1.0f : -1.0f, 0);
  vertices_.push_back(MeshVertex{Vec3(0, y, 0), normal, normal});
  for (int j = 0; j <= segments; ++j) {
    const float phi = 2 * std::numbers::pi_v<float> * static_cast<float>(j) / segments;
    vertices_.push_back(
        MeshVertex{Vec3(kRadius * std::cos(phi), y, kRadius * std::sin(phi)), normal, normal});
  }
  for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
    const uint32_t a = centre + 1 + j;
    if (up) {
      indices_.insert(indices_.end(), {centre, a + 1, a});
    } else {
      indices_.insert(indices_.end(), {centre, a, a + 1});
    }
  }
}

void PrimitiveMesh::ComputeSmoothNormals() {
  // Positions are built from the same formulas, so a coarse grid key finds every copy of a corner.
  using Key = std::tuple<long, long, long>;
  auto keyOf = [](const Vec3& p) {
    return Key{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
  };
  std::map<Key, Vec3> sums;
  for (const MeshVertex& v : vertices_) sums[keyOf(v.position)] += v.normal;
  for (MeshVertex& v : vertices_) {
    const Vec3 s = sums[keyOf(v.position)];
    v.smoothNormal = glm::dot(s, s) > 1e-12f ? glm::normalize(s) : v.normal;
  }
}

}  // namespace render
