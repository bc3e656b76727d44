/*
 * Steps scenes and checks which way billboards face. One test covers the component that takes its
 * heading from the camera's position, and the other covers two that copy the camera's forward
 * direction, one of them a single time. Both compare forward vectors through one helper, which
 * cannot see roll about that vector, so the first test checks Up as well.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "engine/camera/MainCamera.h"
#include "framework/RotateTowardsCamera3D.h"
#include "framework/TwRotateTowardsCameraOnStart.h"
#include "framework/TwRotateTowardsCameraOnUpdate.h"

namespace framework::test {
namespace {

using engine::Vec3;

class BillboardTest : public FrameworkFixture {
 protected:
  void ExpectForward(const engine::Component& c, const Vec3& expected) {
    const Vec3 f = c.GetTransform().Forward();
    EXPECT_NEAR(glm::distance(f, expected), 0, 1e-4) << f.x << ", " << f.y << ", " << f.z;
  }
};

TEST_F(BillboardTest, Camera3DTurnsOnlyAboutTheVerticalAxis) {
  struct Case {
    Vec3 camera;
    float offset;
    Vec3 forward;
  };
  const Case cases[] = {
      {{10, 8, 0}, 0, {1, 0, 0}},  // above and to the side: no tilt, just the heading
      {{0, -3, -5}, 0, {0, 0, -1}},
      {{10, 8, 0}, 90, {0, 0, -1}},  // heading 90 + 90
  };
  for (const Case& c : cases) {
    // A fresh scene per case leaves one MainCamera to find and no label from the case before.
    engine::Scene local;
    local.CreateObject("camera").AddComponent<engine::MainCamera>().GetTransform().SetPosition(c.camera);
    auto& billboard = local.CreateObject("label").AddComponent<RotateTowardsCamera3D>();
    billboard.offset = c.offset;
    local.AdvanceFixedSteps(1);
    ExpectForward(billboard, c.forward);
    // Up.y stays 1 although the camera is 8 units higher in two cases; leaning towards it would
    // lower the value.
    EXPECT_NEAR(billboard.GetTransform().Up().y, 1, 1e-5);
  }
}

TEST_F(BillboardTest, FlatBillboardsLookAlongTheCameraOnceOrEveryFrame) {
  engine::MainCamera& camera = Spawn<engine::MainCamera>("camera");
  camera.GetTransform().SetRotation(engine::EulerDegrees({30, 0, 0}));
  auto& once = Spawn<Tidewell::TwRotateTowardsCameraOnStart>("once");
  auto& always = Spawn<Tidewell::TwRotateTowardsCameraOnUpdate>("always");
  Frames(1);
  ExpectForward(once, camera.GetTransform().Forward());
  ExpectForward(always, camera.GetTransform().Forward());

  // A yaw of -90 swings forward from +z to -x, far enough from the first pose to tell the two
  // components apart.
  camera.GetTransform().SetRotation(engine::EulerDegrees({0, -90, 0}));
  Frames(1);
  ExpectForward(always, {-1, 0, 0});
  ExpectForward(once, engine::EulerDegrees({30, 0, 0}) * Vec3(0, 0, 1));
}

}  // namespace
}  // namespace framework::test
