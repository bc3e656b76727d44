#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavSurface.h"

namespace engine::test {

// A scene with its navigation and builders: a flat floor (top at y = 0), box obstacles standing on it,
// agents. Time advances one fixed step per frame.
class NavRig {
 public:
  explicit NavRig(uint64_t seed = 1) : scene({}, seed), nav(scene.GetSystem<NavMeshSystem>()) {}
  virtual ~NavRig() = default;
  NavRig(const NavRig&) = delete;
  NavRig& operator=(const NavRig&) = delete;

  // A walkable plane `size` x `size` centred on `centre`.
  SceneObject& Floor(float size = 20, const Vec3& centre = Vec3(0, 0, 0)) {
    SceneObject& o = scene.CreateObject("floor");
    o.GetTransform().SetPosition(centre);
    o.AddComponent<NavSurface>().SetSize(Vec3(size, 0, size));
    return o;
  }
  // A box obstacle of `size` standing on the floor at (x, z).
  SceneObject& Obstacle(float x, float z, const Vec3& size = Vec3(4, 3, 4)) {
    SceneObject& o = scene.CreateObject("obstacle");
    o.GetTransform().SetPosition(Vec3(x, size.y / 2, z));
    o.AddComponent<NavObstacle>().SetSize(size);
    return o;
  }
  NavAgent& Agent(const Vec3& at, float speed = 3.5f, const std::string& name = "agent") {
    SceneObject& o = scene.CreateObject(name);
    o.GetTransform().SetPosition(at);
    NavAgent& a = o.AddComponent<NavAgent>();
    a.SetSpeed(speed);
    return a;
  }
  void Steps(int steps) { scene.AdvanceFixedSteps(steps); }
  // Steps until `done` holds or `maxSteps` ran; the steps it took (maxSteps + 1 when it never held).
  template <class F>
  int StepUntil(F done, int maxSteps) {
    for (int i = 0; i <= maxSteps; ++i) {
      if (done()) return i;
      Steps(1);
    }
    return maxSteps + 1;
  }

  Scene scene;
  NavMeshSystem& nav;
};

class NavTest : public ::testing::Test, public NavRig {};

// Metres between two points seen from above (the mesh stands up to a voxel height off the floor).
inline float FlatDistance(const Vec3& a, const Vec3& b) {
  return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// Whether `p` lies inside the footprint of the 4 x 4 obstacle at (x, z), shrunk by `margin`.
inline bool InsideFootprint(const Vec3& p, float x, float z, float margin = 0) {
  return std::abs(p.x - x) < 2 - margin && std::abs(p.z - z) < 2 - margin;
}

// Metres from `p` (seen from above) to the footprint of the 4 x 4 obstacle at (x, z); 0 inside it.
inline float DistanceToFootprint(const Vec3& p, float x, float z) {
  const float dx = std::max(0.0f, std::abs(p.x - x) - 2), dz = std::max(0.0f, std::abs(p.z - z) - 2);
  return std::sqrt(dx * dx + dz * dz);
}
// The agent radius (0.5 m) less what voxels and the simplified outline may cut off at a corner.
inline constexpr float kObstacleMargin = 0.15f;

}  // namespace engine::test
