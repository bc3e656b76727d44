/*
 * Runs a camera brain inside a real scene and checks which virtual camera it picks, how it blends,
 * and what pose reaches the main camera. The fixture puts the main camera and the brain on one
 * object; tests add inactive shots, activate them and advance the scene. The brain picks and
 * blends as the scene steps, so its state is read after an advance. The follow and look-at checks
 * need no step, because they ask a virtual camera for its pose directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraTargetGroup.h"
#include "engine/camera/MainCamera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Scene.h"

namespace engine::test {
namespace {

void ExpectNear(const Vec3& got, const Vec3& want, float tolerance = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

class CameraBrainTest : public ::testing::Test {
 protected:
  CameraBrainTest() {
    SceneObject& camera = scene.CreateObject("MainCamera");
    main = &camera.AddComponent<MainCamera>();
    brain = &camera.AddComponent<CameraBrain>();
    // With a one-second blend, the seconds elapsed equal the blend fraction.
    brain->defaultBlendSeconds = 1;
  }

  // A fixed shot at `position` (no follow target), inactive until activated.
  VirtualCamera& Shot(int priority, const Vec3& position, float fov = 60) {
    SceneObject& o = scene.CreateObject("shot");
    o.GetTransform().SetPosition(position);
    // Switched off before the camera component is added, so the shot is no candidate until its
    // test has finished setting it up.
    o.SetActive(false);
    VirtualCamera& v = o.AddComponent<VirtualCamera>();
    v.priority = priority;
    v.fieldOfView = fov;
    return v;
  }

  Scene scene;
  MainCamera* main = nullptr;
  CameraBrain* brain = nullptr;
};

TEST_F(CameraBrainTest, TheHighestPriorityGoesLiveAndAmongEqualsTheLatestCandidate) {
  struct Case {
    const char* name;
    std::vector<int> priorities;
    std::vector<int> activations;  // indices, in order; one already active is switched off and on again
    int live;
  };
  // In the third case shot 0 is activated last but has only priority 10, so the choice is between
  // shots 1 and 2, and 1 came later.
  const Case cases[] = {
      {"highest priority", {10, 20, 15}, {0, 1, 2}, 1},
      {"equal: the latest", {10, 10, 10}, {2, 0, 1}, 1},
      {"equal top two: the latest of them", {10, 20, 20}, {2, 1, 0}, 1},
      {"re-activated counts as latest", {10, 10}, {0, 1, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<VirtualCamera*> shots;
    for (int p : c.priorities) shots.push_back(&Shot(p, Vec3(0, 0, 0)));
    for (int i : c.activations) {
      SceneObject& o = shots[static_cast<size_t>(i)]->Object();
      // New shots are already off, so this matters only for an index listed twice: in {0, 1, 0} it
      // makes shot 0 a later candidate than shot 1.
      o.SetActive(false);
      o.SetActive(true);
    }
    scene.AdvanceFixedSteps(1);
    EXPECT_EQ(brain->LiveCamera(), shots[static_cast<size_t>(c.live)]);
    // Without this, shots of one case would still compete in the next.
    for (VirtualCamera* s : shots) scene.Destroy(s->Object());
    scene.AdvanceFixedSteps(1);
  }
}

TEST_F(CameraBrainTest, TheFirstShotCutsAndALaterOneBlendsOverTheBlendTimeEasedInAndOut) {
  VirtualCamera& follow = Shot(10, Vec3(0, 0, 0), 40);
  follow.Object().SetActive(true);
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(brain->LiveCamera(), &follow);
  EXPECT_FALSE(brain->IsBlending()) << "nothing to blend from";

  VirtualCamera& focus = Shot(20, Vec3(10, 0, 0), 60);
  focus.Object().SetActive(true);
  scene.AdvanceFixedSteps(1);  // the hand-over frame shows the old pose
  EXPECT_EQ(brain->LiveCamera(), &focus);
  EXPECT_TRUE(brain->IsBlending());
  ExpectNear(brain->Pose().position, Vec3(0, 0, 0));

  // The blend starts from zero at the hand-over step, so this is a quarter of the way: 3 * 0.25^2
  // - 2 * 0.25^3 = 0.15625, behind a linear 0.25.
  scene.AdvanceSeconds(0.25);
  ExpectNear(brain->Pose().position, Vec3(10 * 0.15625f, 0, 0));  // smoothstep(0.25)
  scene.AdvanceSeconds(0.25);
  ExpectNear(brain->Pose().position, Vec3(5, 0, 0));
  // The field of view follows the same curve, which gives 0.5 at half time: midway between 40 and
  // 60.
  EXPECT_NEAR(brain->Pose().fieldOfView, 50, 1e-3);
  ExpectNear(main->Pose().position, Vec3(5, 0, 0));
  EXPECT_NEAR(main->fieldOfView, 50, 1e-3) << "the main camera carries the live pose";

  scene.AdvanceSeconds(0.5);
  EXPECT_FALSE(brain->IsBlending());
  ExpectNear(main->Pose().position, Vec3(10, 0, 0));
  EXPECT_FLOAT_EQ(main->fieldOfView, 60);
}

TEST_F(CameraBrainTest, ALiveCameraThatStopsBeingACandidateHandsBackWithABlend) {
  const std::pair<const char*, std::function<void(Scene&, VirtualCamera&)>> ways[] = {
      {"disabled", [](Scene&, VirtualCamera& v) { v.SetEnabled(false); }},
      {"deactivated", [](Scene&, VirtualCamera& v) { v.Object().SetActive(false); }},
      {"destroyed", [](Scene& s, VirtualCamera& v) { s.Destroy(v.Object()); }},
  };
  VirtualCamera& follow = Shot(10, Vec3(0, 0, 0));
  follow.Object().SetActive(true);
  for (const auto& [name, end] : ways) {
    SCOPED_TRACE(name);
    // Each round needs a new shot, as the previous one was left disabled, inactive or destroyed.
    VirtualCamera& focus = Shot(20, Vec3(0, 8, 0));
    focus.blendInSeconds = 0;  // cut in
    focus.Object().SetActive(true);
    scene.AdvanceFixedSteps(1);
    ASSERT_EQ(brain->LiveCamera(), &focus);
    ExpectNear(brain->Pose().position, Vec3(0, 8, 0));

    end(scene, focus);
    scene.AdvanceFixedSteps(1);
    EXPECT_EQ(brain->LiveCamera(), &follow);
    EXPECT_TRUE(brain->IsBlending());
    scene.AdvanceSeconds(0.5);
    // Halfway from 8 down to 0. In the destroyed case the old camera no longer exists here, so the
    // blend has to start from a pose that outlives it.
    ExpectNear(brain->Pose().position, Vec3(0, 4, 0));
    scene.AdvanceSeconds(0.5);
    ExpectNear(brain->Pose().position, Vec3(0, 0, 0));
  }
}

TEST_F(CameraBrainTest, AFollowingCameraKeepsItsDistanceAlongItsViewAndBacksOffToFitAGroup) {
  SceneObject& keeper = scene.CreateObject("keeper");
  keeper.GetTransform().SetPosition(Vec3(0, 0, 10));
  VirtualCamera& cam = Shot(10, Vec3(100, 100, 100));  // its own position is ignored while following
  cam.follow.Reset(&keeper);
  cam.cameraDistance = 5;
  cam.followOffset = Vec3(0, 2, 0);
  // The keeper's (0, 0, 10) plus the offset (0, 2, 0), then 5 back along the unrotated view
  // direction +z.
  ExpectNear(cam.ComputePose().position, Vec3(0, 2, 5));

  // The followed object stands for its group: the centre, backed off to fit radius 4 in 60 degrees.
  cam.followOffset = Vec3(0, 0, 0);
  SceneObject& left = scene.CreateObject("left");
  SceneObject& right = scene.CreateObject("right");
  left.GetTransform().SetPosition(Vec3(-3, 0, 10));
  right.GetTransform().SetPosition(Vec3(3, 0, 10));
  CameraTargetGroup& group = keeper.AddComponent<CameraTargetGroup>();
  group.AddMember(left, 1, 1);
  group.AddMember(right, 1, 1);
  // Each member is 3 from the centre with radius 1, so the sphere has radius 4. Half of 60 degrees
  // is 30, and 4 / sin(30) = 8, more than the camera distance of 5.
  ExpectNear(cam.ComputePose().position, Vec3(0, 0, 10 - 8));
  group.SetEnabled(false);  // a disabled group is just its object
  ExpectNear(cam.ComputePose().position, Vec3(0, 0, 5));

  // Looking at another object turns the camera towards it.
  SceneObject& gate = scene.CreateObject("gate");
  gate.GetTransform().SetPosition(Vec3(10, 0, 5));
  cam.lookAt.Reset(&gate);
  const CameraPose pose = cam.ComputePose();
  // The camera is at (0, 0, 5) and the gate at (10, 0, 5), so its forward axis +z must turn to +x.
  ExpectNear(pose.rotation * Vec3(0, 0, 1), Vec3(1, 0, 0));
}

}  // namespace
}  // namespace engine::test
