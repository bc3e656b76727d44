// Joints: holding a body where it was tied, dragging it along, breaking.

#include <functional>

#include "engine/physics/BallJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsTestSupport.h"
#include "engine/physics/SpringJoint.h"

namespace engine::test {
namespace {

class PhysicsJoint : public PhysicsTest {};

TEST_F(PhysicsJoint, JointsHoldABodyAndDragItAlong) {
  struct Case {
    const char* name;
    // Adds the joint to the hook and sets its options; the connected body is set afterwards, the
    // same way for each case.
    std::function<Joint&(SceneObject& hook)> make;
    bool keepsOffset;  // the body keeps its place relative to the hook, not only its distance
    bool hookHasBody;  // false: the joint holds the body to a place in the world
  };
  const Case cases[] = {
      {"fixed", [](SceneObject& h) -> Joint& { return h.AddComponent<FixedJoint>(); }, true, true},
      {"ball", [](SceneObject& h) -> Joint& { return h.AddComponent<BallJoint>(); }, false, true},
      {"ball with limits",
       [](SceneObject& h) -> Joint& {
         auto& j = h.AddComponent<BallJoint>();
         j.SetLimits(30, 20);
         return j;
       },
       false, true},
      {"stiff spring, up to 2 m between the hook and the body's centre",
       [](SceneObject& h) -> Joint& {
         auto& j = h.AddComponent<SpringJoint>();
         // The ball starts at the 2 m limit. Its 3 kg weigh about 29 N, which stretches a spring
         // of 2000 N/m by only about 0.015 m, inside the 0.05 m tolerance.
         j.SetSpring(2000);
         j.SetDamper(60);
         j.SetDistances(0, 2);
         // The automatic anchor is switched off so that the zero anchor set next stands and the
         // distance is measured to the body's centre.
         j.SetAutoConfigureConnectedAnchor(false);
         j.SetConnectedAnchor(Vec3(0));
         return j;
       },
       false, true},
      {"fixed, to the world", [](SceneObject& h) -> Joint& { return h.AddComponent<FixedJoint>(); }, true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own rig, so no bodies or joints carry over from the one before.
    PhysicsRig r;
    SceneObject& hook = r.At("hook", Vec3(0, 5, 0));
    Rigidbody* hookBody = c.hookHasBody ? &r.AddBody(hook, true) : nullptr;
    SceneObject& ball = r.At("ball", Vec3(0, 3, 0));
    r.AddSphere(ball, 0.3f);
    Rigidbody& body = r.AddBody(ball, false, 3);
    body.SetDrag(3);  // so that swings die down within the test
    body.SetAngularDrag(3);
    Joint& joint = c.make(hook);
    joint.SetConnectedBody(&body);
    r.Simulate(1);
    EXPECT_TRUE(joint.IsHolding());
    EXPECT_NEAR(glm::length(ball.GetTransform().Position() - Vec3(0, 3, 0)), 0, 0.05f)
        << "held where it was tied";
    // A joint to the world has no hook body to drag, so its case ends here.
    if (!hookBody) continue;

    // Drag the hook 3 m sideways over 1.5 s, then let the body settle.
    for (int i = 0; i < 75; ++i) {
      // The target is measured from where the hook stands now, so a step has to follow each call
      // for the moves to add up: 75 times 0.04 m is 3 m.
      hookBody->MovePosition(hook.GetTransform().Position() + Vec3(0.04f, 0, 0));
      r.Steps(1);
    }
    r.Simulate(3);
    const Vec3 offset = ball.GetTransform().Position() - hook.GetTransform().Position();
    // The hook and the ball began 2 m apart, and both kinds of joint must restore that distance.
    EXPECT_NEAR(glm::length(offset), 2, 0.05f);
    if (c.keepsOffset) {
      EXPECT_NEAR(glm::length(offset - Vec3(0, -2, 0)), 0, 0.05f);
    } else {
      // The tolerance is wider here because a ball or spring joint lets the body swing, and some
      // swing may remain.
      EXPECT_NEAR(offset.x, 0, 0.2f) << "it has swung back under the hook";
    }
  }
}

TEST_F(PhysicsJoint, ABreakForceBelowTheLoadBreaksTheJointForGood) {
  SceneObject& hook = At("hook", Vec3(0, 5, 0));
  AddBody(hook, true);
  SceneObject& ball = At("ball", Vec3(0, 3, 0));
  AddSphere(ball, 0.3f);
  Rigidbody& body = AddBody(ball, false, 10);  // about 98 N of weight
  auto& joint = hook.AddComponent<FixedJoint>();
  joint.SetConnectedBody(&body);
  // Far below the 98 N load, so merely holding the body up is enough to break the joint.
  joint.SetBreakForce(20);
  Simulate(1);
  EXPECT_TRUE(joint.IsBroken());
  EXPECT_FALSE(joint.IsHolding());
  // Nothing lies below to catch it: a free fall of one second covers about 4.9 m, from 3 to about
  // -1.9.
  EXPECT_LT(ball.GetTransform().Position().y, 0);
  // Connecting the same body again must not revive a broken joint.
  joint.SetConnectedBody(&body);
  Simulate(0.1);
  EXPECT_FALSE(joint.IsHolding()) << "broken stays broken";
}

TEST_F(PhysicsJoint, AJointWaitsForItsBodiesAndLetsGoWhenOneLeaves) {
  SceneObject& hook = At("hook", Vec3(0, 5, 0));
  AddBody(hook, true);
  SceneObject& ball = At("ball", Vec3(0, 3, 0));
  AddSphere(ball, 0.3f);
  Rigidbody& body = AddBody(ball);
  auto& joint = hook.AddComponent<BallJoint>();
  joint.SetConnectedBody(&body);
  // Switched off before the first step, so the joint has not yet had both of its bodies.
  body.SetEnabled(false);
  Simulate(0.2);
  EXPECT_FALSE(joint.IsHolding()) << "its connected body is not in the world";
  body.SetEnabled(true);
  // The joint takes hold by itself once the body returns, with no new call on it. The height is
  // still 3 because the disabled body did not fall in the meantime.
  Simulate(0.5);
  EXPECT_TRUE(joint.IsHolding());
  EXPECT_NEAR(ball.GetTransform().Position().y, 3, 0.05f);
  // The joint is a component of the hook and goes with it. Half a second of free fall then drops
  // the ball about 1.2 m, well below 2.5.
  scene.Destroy(hook);
  Simulate(0.5);
  EXPECT_LT(ball.GetTransform().Position().y, 2.5f) << "free after its holder is gone";
}

}  // namespace
}  // namespace engine::test
