// Projection of the world onto the screen: where points land, how big things are, which camera the
// scene is seen from, and that the primitive meshes face the camera the way GL will cull them.

#include <gtest/gtest.h>

#include "engine/camera/MainCamera.h"
#include "engine/core/Scene.h"
#include "render/CameraView.h"
#include "render/PrimitiveMesh.h"

namespace render::test {
namespace {

constexpr Viewport kScreen{1280, 720};

// A camera at (0, 10, -10) looking at the origin.
CameraView HighCamera() {
  engine::CameraPose pose;
  pose.position = Vec3(0, 10, -10);
  pose.rotation = engine::LookRotation(-pose.position);
  pose.fieldOfView = 60;
  return CameraView(pose, 0.1f, 500, kScreen);
}

TEST(CameraView, WorldPointsLandWhereTheCameraLooks) {
  const CameraView camera = HighCamera();
  struct Case {
    const char* what;
    Vec3 world;
    int side;   // -1 left of centre, 0 on it, +1 right
    int level;  // -1 above centre (smaller y), 0 on it, +1 below
  };
  const Vec3 right = camera.Right();
  const Vec3 up = camera.Up();
  const Case cases[] = {
      {"the looked-at point", Vec3(0, 0, 0), 0, 0},
      {"the camera's right", right * 2.0f, +1, 0},
      {"the camera's left", -right * 2.0f, -1, 0},
      {"the camera's up", up * 2.0f, 0, -1},
      {"world +x (the engine's right when looking along +z)", Vec3(3, 0, 0), +1, 0},
      {"nearer the camera on the ground", Vec3(0, 0, -3), 0, +1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto p = camera.WorldToScreen(c.world);
    ASSERT_TRUE(p.has_value());
    const Vec2 d = p->pixels - Vec2(640, 360);
    EXPECT_EQ(c.side, d.x > 1 ? 1 : (d.x < -1 ? -1 : 0)) << d.x;
    EXPECT_EQ(c.level, d.y > 1 ? 1 : (d.y < -1 ? -1 : 0)) << d.y;
  }
  EXPECT_NEAR(camera.WorldToScreen(Vec3(0, 0, 0))->depth, std::sqrt(200.0f), 1e-3f);
}

TEST(CameraView, PointsBehindTheCameraHaveNoScreenPosition) {
  const CameraView camera = HighCamera();
  EXPECT_FALSE(camera.WorldToScreen(camera.Position() - camera.Forward()).has_value());
  EXPECT_FALSE(camera.WorldToScreen(camera.Position()).has_value());
  // In front but far off to the side: a position off the screen, not none.
  const auto aside =
      camera.WorldToScreen(camera.Position() + camera.Forward() * 5.0f + camera.Right() * 50.0f);
  ASSERT_TRUE(aside.has_value());
  EXPECT_GT(aside->pixels.x, kScreen.width);
}

TEST(CameraView, PixelsPerWorldUnitMatchesTheProjection) {
  const CameraView camera = HighCamera();
  for (const float distance : {2.0f, 10.0f, 40.0f}) {
    const Vec3 centre = camera.Position() + camera.Forward() * distance;
    const auto a = camera.WorldToScreen(centre - camera.Right() * 0.5f);
    const auto b = camera.WorldToScreen(centre + camera.Right() * 0.5f);
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(b->pixels.x - a->pixels.x, camera.PixelsPerWorldUnit(distance),
                0.01f * camera.PixelsPerWorldUnit(distance));
  }
}

TEST(CameraView, SpheresOutsideTheViewVolumeAreNotVisible) {
  const CameraView camera = HighCamera();  // 60 degrees high, 16:9, near 0.1, far 500
  const Vec3 eye = camera.Position();
  const Vec3 ahead = eye + camera.Forward() * 20.0f;
  // Half the view's width at 20 units ahead.
  const float halfWidth = 20 * std::tan(glm::radians(30.0f)) * kScreen.Aspect();
  struct Case {
    const char* what;
    Vec3 center;
    float radius;
    bool visible;
  } const cases[] = {
      {"straight ahead", ahead, 0.5f, true},
      {"behind the camera", eye - camera.Forward() * 5.0f, 1, false},
      {"big enough to reach past the camera", eye - camera.Forward() * 5.0f, 6, true},
      {"beyond the far plane", eye + camera.Forward() * 520.0f, 5, false},
      {"just outside the right edge", ahead + camera.Right() * (halfWidth + 2), 1, false},
      {"overlapping the right edge", ahead + camera.Right() * (halfWidth + 0.5f), 1, true},
      {"above the top edge", ahead + camera.Up() * 20.0f, 1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(camera.SphereVisible(c.center, c.radius), c.visible) << c.what;
}

TEST(CameraView, BadSettingsStillGiveAUsableView) {
  engine::CameraPose pose = CameraView::DefaultPose();
  pose.fieldOfView = 0;
  const CameraView camera(pose, -1, -5, Viewport{0, 0});
  const auto p = camera.WorldToScreen(Vec3(0, 0, 0));
  ASSERT_TRUE(p.has_value());
  EXPECT_TRUE(std::isfinite(p->pixels.x) && std::isfinite(p->pixels.y));
}

TEST(CameraView, SceneCameraIsTheActiveMainCameraElseTheDefaultView) {
  engine::Scene scene;
  // No camera: the default view of the origin.
  EXPECT_NEAR(CameraView::FromScene(scene, kScreen).WorldToScreen(Vec3(0, 0, 0))->pixels.x, 640, 0.5f);

  engine::SceneObject& off = scene.CreateObject("Off camera");
  off.AddComponent<engine::MainCamera>().SetEnabled(false);
  engine::SceneObject& on = scene.CreateObject("Camera");
  auto& main = on.AddComponent<engine::MainCamera>();
  main.fieldOfView = 35;
  on.GetTransform().SetPosition(Vec3(20, 5, 0));
  on.GetTransform().LookAt(Vec3(20, 0, 10));
  const CameraView view = CameraView::FromScene(scene, kScreen);
  EXPECT_EQ(view.Position(), Vec3(20, 5, 0));
  EXPECT_FLOAT_EQ(view.Pose().fieldOfView, 35);
  EXPECT_NEAR(view.WorldToScreen(Vec3(20, 0, 10))->pixels.x, 640, 0.5f);
  EXPECT_NEAR(view.WorldToScreen(Vec3(20, 0, 10))->pixels.y, 360, 0.5f);
}

// GL keeps the triangles that reach the window with the winding glFrontFace names. Every triangle of
// every shape that faces the camera must reach the screen with that winding, and every one that faces
// away with the other, or shapes would be drawn inside out.
TEST(CameraView, MeshFacesTowardsTheCameraHaveTheFrontWinding) {
  const CameraView camera = HighCamera();
  for (int s = 0; s <= static_cast<int>(engine::PrimitiveShape::Cone); ++s) {
    const auto shape = static_cast<engine::PrimitiveShape>(s);
    SCOPED_TRACE(s);
    const PrimitiveMesh mesh = PrimitiveMesh::Build(shape);
    const auto& v = mesh.Vertices();
    const auto& idx = mesh.Indices();
    int checked = 0;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
      const Vec3 a = v[idx[t]].position;
      const Vec3 b = v[idx[t + 1]].position;
      const Vec3 c = v[idx[t + 2]].position;
      // Which way the triangle faces by its outward winding (PrimitiveMesh's tests tie it to the normals).
      const Vec3 toCamera = glm::normalize(camera.Position() - (a + b + c) / 3.0f);
      const float facing = glm::dot(glm::normalize(glm::cross(b - a, c - a)), toCamera);
      if (std::abs(facing) < 0.02f) continue;  // edge-on: either way
      const auto pa = camera.WorldToScreen(a);
      const auto pb = camera.WorldToScreen(b);
      const auto pc = camera.WorldToScreen(c);
      ASSERT_TRUE(pa && pb && pc);
      // Signed area in window coordinates with y up (GL's), positive when counter-clockwise.
      auto up = [](const Vec2& p) { return Vec2(p.x, -p.y); };
      const Vec2 ab = up(pb->pixels) - up(pa->pixels);
      const Vec2 ac = up(pc->pixels) - up(pa->pixels);
      const float area = ab.x * ac.y - ab.y * ac.x;
      if (std::abs(area) < 1e-3f) continue;
      const bool clockwise = area < 0;
      EXPECT_EQ(facing > 0, clockwise == CameraView::kFrontFacesClockwise) << "triangle " << t / 3;
      ++checked;
    }
    EXPECT_GT(checked, 0);
  }
}

}  // namespace
}  // namespace render::test
