// Rigid bodies: gravity and contacts with static geometry, kinematic moves, forces, the layer matrix.

#include <functional>

#include "engine/physics/PhysicsTestSupport.h"

namespace engine::test {
namespace {

// The tests with a case table build a new PhysicsRig for each case, so bodies left from one case
// cannot touch those of the next. The others use the fixture's own world.
class PhysicsBody : public PhysicsTest {};

TEST_F(PhysicsBody, DynamicBodiesFallOntoStaticGroundAndComeToRest) {
  struct Case {
    const char* name;
    // Takes the rig as an argument so that the colliders land in the scene of the running case.
    std::function<void(PhysicsRig&, SceneObject&)> shape;  // colliders for a body at (0, 4, 0)
    // Measured at the object's origin, which need not be the middle of its shape.
    float restY;                                           // height of its object at rest
  };
  const Case cases[] = {
      {"sphere", [](PhysicsRig& r, SceneObject& o) { r.AddSphere(o, 0.5f); }, 0.5f},
      {"box", [](PhysicsRig& r, SceneObject& o) { r.AddBox(o, Vec3(1, 0.6f, 1)); }, 0.3f},
      {"lying capsule",
       [](PhysicsRig&, SceneObject& o) {
         auto& c = o.AddComponent<CapsuleCollider>();
         c.SetRadius(0.3f);
         c.SetHeight(2);
         // Lying along X the capsule rests on its side, so the origin ends one radius up and the
         // height of 2 plays no part.
         c.SetDirection(CapsuleDirection::X);
       },
       0.3f},
      {"collider on a child, 0.5 above the body's origin",
       [](PhysicsRig& r, SceneObject& o) {
         // The sphere's centre is 0.5 above the body's origin and its radius is 0.5, so its lowest
         // point is level with the origin and the body rests at 0.
         SceneObject& child = r.scene.CreateObject("part", &o.GetTransform());
         child.GetTransform().SetLocalPosition(Vec3(0, 0.5f, 0));
         r.AddSphere(child, 0.5f);
       },
       0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsRig r;
    r.Ground();
    SceneObject& body = r.At("body", Vec3(0, 4, 0));
    c.shape(r, body);
    // The colliders are already there when the body is added, so it has to adopt them, including
    // one on a child.
    r.AddBody(body);
    r.Simulate(0.5);
    // Falling more than 1 m in half a second takes an acceleration of about 8 m/s² or more, so a
    // body that merely drifts down fails.
    EXPECT_LT(body.GetTransform().Position().y, 3.0f) << "it falls";
    r.Simulate(3);
    EXPECT_NEAR(body.GetTransform().Position().y, c.restY, 0.03f);
    EXPECT_NEAR(glm::length(body.GetComponent<Rigidbody>()->Velocity()), 0, 0.05f);
  }
}

TEST_F(PhysicsBody, ABodyFallsThroughGroundItsLayerDoesNotMeet) {
  Ground(5);
  SceneObject& ball = At("ball", Vec3(0, 2, 0), 6);
  AddSphere(ball, 0.5f);
  AddBody(ball);
  // Set after both colliders exist, so the change must also reach shapes already in the world.
  world.SetLayersCollide(5, 6, false);
  Simulate(2);
  // Had the ground held it, the ball would rest at 0.5.
  EXPECT_LT(ball.GetTransform().Position().y, -5.0f);
}

TEST_F(PhysicsBody, KinematicMovesTakeEffectAtTheNextStepAndPushDynamicBodies) {
  Ground();
  SceneObject& pusher = At("pusher", Vec3(-3, 0.5f, 0));
  AddBox(pusher, Vec3(1));
  Rigidbody& kinematic = AddBody(pusher, true);
  SceneObject& crate = At("crate", Vec3(0, 0.5f, 0));
  AddBox(crate, Vec3(1));
  AddBody(crate, false, 2);
  Simulate(0.5);

  // Only records a target; the transform keeps its old value until the step carries the move out.
  kinematic.MovePosition(Vec3(-2.9f, 0.5f, 0));
  EXPECT_FLOAT_EQ(pusher.GetTransform().Position().x, -3) << "not before the step";
  Steps(1);
  EXPECT_NEAR(pusher.GetTransform().Position().x, -2.9f, 1e-5f);
  EXPECT_NEAR(kinematic.Velocity().x, 0.1f / 0.02f, 1e-3f) << "the move's velocity";

  // Keep pushing at 5 m/s for a second: the crate is shoved along ahead of it.
  for (int i = 0; i < 50; ++i) {
    // The target is taken from the current position each time, so 50 moves of 0.1 m lead from -2.9
    // to 2.1.
    kinematic.MovePosition(pusher.GetTransform().Position() + Vec3(0.1f, 0, 0));
    Steps(1);
  }
  EXPECT_NEAR(pusher.GetTransform().Position().x, 2.1f, 1e-3f);
  // Two touching 1 m cubes have centres 1 m apart; 0.9 allows for a little overlap while pushing.
  EXPECT_GT(crate.GetTransform().Position().x, 2.1f + 0.9f);
  EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.1f) << "pushed, not thrown";

  // Setting the transform teleports: no velocity from the jump.
  pusher.GetTransform().SetPosition(Vec3(20, 0.5f, 0));
  Steps(1);
  // Treated as a move, the jump of 17.9 m in one 0.02 s step would read as about 895 m/s.
  EXPECT_NEAR(glm::length(kinematic.Velocity()), 0, 1e-4f);
  EXPECT_FLOAT_EQ(pusher.GetTransform().Position().x, 20);
}

TEST_F(PhysicsBody, ForceModesChangeTheVelocityByTheirOwnRule) {
  struct Case {
    ForceMode mode;
    float expected;  // velocity along x after one step, for a vector of 10 on a 2 kg body
  };
  // Force is divided by the mass and multiplied by the step time, giving 0.1. Acceleration skips
  // the mass and gives 0.2, Impulse skips the time and gives 5, and VelocityChange skips both and
  // gives 10.
  const Case cases[] = {
      {ForceMode::Force, 10.0f / 2 * 0.02f},
      {ForceMode::Acceleration, 10.0f * 0.02f},
      {ForceMode::Impulse, 10.0f / 2},
      {ForceMode::VelocityChange, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    PhysicsRig r;
    SceneObject& o = r.At("body", Vec3(0));
    r.AddSphere(o, 0.5f);
    Rigidbody& body = r.AddBody(o, false, 2);
    body.SetUseGravity(false);
    body.AddForce(Vec3(10, 0, 0), c.mode);
    r.Steps(1);
    EXPECT_NEAR(body.Velocity().x, c.expected, 1e-4f);
    r.Steps(1);
    EXPECT_NEAR(body.Velocity().x, c.expected, 1e-4f) << "forces last one step";
  }
}

TEST_F(PhysicsBody, SwitchingToKinematicFreezesTheBodyAndBackLetsItFall) {
  Ground();
  SceneObject& o = At("body", Vec3(0, 3, 0));
  AddSphere(o, 0.5f);
  Rigidbody& body = AddBody(o, true);
  Simulate(1);
  EXPECT_FLOAT_EQ(o.GetTransform().Position().y, 3);
  body.SetKinematic(false);
  // No step runs between the switch and this call, so the body must accept forces as soon as it is
  // dynamic again.
  body.AddForce(Vec3(0, 0, 1), ForceMode::VelocityChange);
  Simulate(2);
  EXPECT_NEAR(o.GetTransform().Position().y, 0.5f, 0.03f);
  EXPECT_GT(o.GetTransform().Position().z, 0.5f) << "an impulse right after the switch counts";
  // Once kinematic, the body must stay where the transform puts it, without the speed it had or
  // gravity moving it.
  body.SetKinematic(true);
  o.GetTransform().SetPosition(Vec3(0, 3, 0));
  Simulate(1);
  EXPECT_FLOAT_EQ(o.GetTransform().Position().y, 3);
}

TEST_F(PhysicsBody, DisablingABodyLeavesItsCollidersAsStaticGeometry) {
  SceneObject& o = At("body", Vec3(0, 3, 0));
  auto& sphere = AddSphere(o, 0.5f);
  Rigidbody& body = AddBody(o);
  EXPECT_EQ(sphere.AttachedRigidbody(), &body);
  body.SetEnabled(false);
  // The collider lets go of the body within the call, before any step.
  EXPECT_EQ(sphere.AttachedRigidbody(), nullptr);
  Simulate(1);
  EXPECT_FLOAT_EQ(o.GetTransform().Position().y, 3) << "static now";
  EXPECT_TRUE(world.CheckSphere(Vec3(0, 3, 0), 0.1f));
  body.SetEnabled(true);
  Simulate(0.5);
  EXPECT_LT(o.GetTransform().Position().y, 2.5f);
  // Enabling again must bring back the one body, not add a second.
  EXPECT_EQ(world.BodyCount(), 1u);
}

}  // namespace
}  // namespace engine::test
