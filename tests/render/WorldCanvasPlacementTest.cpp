// World-space widgets drawn over their objects: centred on the object's projection, shrinking with
// distance, hidden behind the camera or off the screen, and hit-testable through the inverse map.

#include <gtest/gtest.h>

#include "render/CameraView.h"
#include "render/WorldCanvasPlacement.h"

namespace render::test {
namespace {

constexpr Viewport kScreen{1280, 720};
const Vec2 kMeter{200, 40};  // canvas units

CameraView CameraLookingAlongZ() {
  engine::CameraPose pose;  // at the origin, looking along +z
  pose.fieldOfView = 60;
  return CameraView(pose, 0.1f, 500, kScreen);
}

TEST(WorldCanvasPlacement, CanvasIsCentredOnItsObjectAndShrinksWithDistance) {
  const CameraView camera = CameraLookingAlongZ();
  const WorldCanvasPlacement near = WorldCanvasPlacement::Place(camera, Vec3(0, 0, 5), 0.01f, kMeter);
  const WorldCanvasPlacement far = WorldCanvasPlacement::Place(camera, Vec3(0, 0, 10), 0.01f, kMeter);
  ASSERT_TRUE(near.Visible());
  ASSERT_TRUE(far.Visible());
  const engine::ScreenRect r = near.ToScreen(engine::ScreenRect{{0, 0}, kMeter});
  EXPECT_NEAR(r.Center().x, 640, 0.01f);
  EXPECT_NEAR(r.Center().y, 360, 0.01f);
  // 200 units of 0.01 are 2 world units: their width on screen is what 2 units at that depth span.
  EXPECT_NEAR(r.size.x, 2 * camera.PixelsPerWorldUnit(5), 0.01f);
  EXPECT_NEAR(far.PixelsPerUnit() * 2, near.PixelsPerUnit(), 1e-4f);
  EXPECT_GT(far.Depth(), near.Depth());
}

TEST(WorldCanvasPlacement, ScreenAndCanvasPointsMapBothWays) {
  const CameraView camera = CameraLookingAlongZ();
  const WorldCanvasPlacement p = WorldCanvasPlacement::Place(camera, Vec3(1, 0.5f, 8), 0.02f, kMeter);
  ASSERT_TRUE(p.Visible());
  for (const Vec2 canvasPoint : {Vec2(0, 0), Vec2(200, 40), Vec2(37.5f, 12)}) {
    const Vec2 back = p.ToCanvas(p.ToScreen(canvasPoint));
    EXPECT_NEAR(back.x, canvasPoint.x, 1e-3f);
    EXPECT_NEAR(back.y, canvasPoint.y, 1e-3f);
  }
}

TEST(WorldCanvasPlacement, CanvasesTheCameraCannotSeeAreNotVisible) {
  const CameraView camera = CameraLookingAlongZ();
  struct Case {
    const char* what;
    Vec3 anchor;
    float unit;
  } const cases[] = {
      {"behind the camera", Vec3(0, 0, -5), 0.01f},
      {"at the camera", Vec3(0, 0, 0), 0.01f},
      {"far off to the right", Vec3(100, 0, 5), 0.01f},
      {"scaled to nothing", Vec3(0, 0, 5), 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(WorldCanvasPlacement::Place(camera, c.anchor, c.unit, kMeter).Visible());
  }
  // Half off the edge still shows.
  const float halfWidth = 1.0f;  // 200 units of 0.01
  const float edge = 5 * std::tan(glm::radians(30.0f)) * kScreen.Aspect();
  EXPECT_TRUE(
      WorldCanvasPlacement::Place(camera, Vec3(edge + halfWidth * 0.5f, 0, 5), 0.01f, kMeter).Visible());
}

}  // namespace
}  // namespace render::test
