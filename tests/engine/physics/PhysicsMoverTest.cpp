// The keeper's collision mover: stopping at walls, sliding along them, standing on floors, teleports.

#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsTestSupport.h"

namespace engine::test {
namespace {

constexpr float kSkin = 0.02f;

// Ground, and a long wall whose near face is the plane x = 2.5 (its far face x = 3.5).
class MoverRig : public PhysicsRig {
 public:
  MoverRig() {
    Ground(2);
    AddBox(At("wall", Vec3(3, 2, 0), 2), Vec3(1, 4, 40));
  }
  // A capsule of radius 0.5 and height 2 standing at `at` (its foot 1 below), with a solid child that
  // overlaps it (its own parts never block it).
  CharacterController& Keeper(const Vec3& at) {
    SceneObject& keeper = At("keeper", at, 1);
    auto& mover = keeper.AddComponent<CharacterController>();
    mover.SetSkinWidth(kSkin);
    SceneObject& pack = scene.CreateObject("pack", &keeper.GetTransform());
    pack.GetTransform().SetLocalPosition(Vec3(0, 0.5f, -0.3f));
    AddBox(pack, Vec3(0.6f));
    return mover;
  }
  Vec3 Run(CharacterController& mover, const Vec3& step, int steps) {
    for (int i = 0; i < steps; ++i) {
      mover.Move(step);
      Steps(1);
    }
    return mover.GetTransform().Position();
  }
};

class PhysicsMover : public ::testing::Test {};

TEST_F(PhysicsMover, StopsAtWallsSlidesAlongThemAndStandsOnFloors) {
  const float stop = 2.5f - 0.5f - kSkin;  // x where the capsule rests against the wall
  struct Case {
    const char* name;
    Vec3 start;
    Vec3 step;  // per fixed step
    int steps;
    Vec3 end;
    bool sides;
    bool grounded;
  };
  const Case cases[] = {
      {"straight into the wall", Vec3(0, 1, 0), Vec3(0.15f, 0, 0), 40, Vec3(stop, 1, 0), true, false},
      {"diagonally: stops across, keeps all of the motion along", Vec3(0, 1, 0), Vec3(0.15f, 0, 0.15f), 40,
       Vec3(stop, 1, 6), true, false},
      {"along the wall it touches", Vec3(stop, 1, 0), Vec3(0, 0, 0.15f), 20, Vec3(stop, 1, 3), false, false},
      {"away from the wall it touches", Vec3(stop, 1, 0), Vec3(-0.15f, 0, 0), 10, Vec3(stop - 1.5f, 1, 0),
       false, false},
      {"down onto the floor", Vec3(-5, 3, 0), Vec3(0, -0.15f, 0), 30, Vec3(-5, 1 + kSkin, 0), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoverRig r;
    CharacterController& mover = r.Keeper(c.start);
    const Vec3 end = r.Run(mover, c.step, c.steps);
    EXPECT_NEAR(end.x, c.end.x, 2e-3f);
    EXPECT_NEAR(end.y, c.end.y, 2e-3f);
    EXPECT_NEAR(end.z, c.end.z, 2e-3f);
    EXPECT_EQ(mover.Flags().sides, c.sides);
    EXPECT_EQ(mover.IsGrounded(), c.grounded);
  }
}

TEST_F(PhysicsMover, WallsOfALayerItDoesNotMeetDoNotStopIt) {
  MoverRig r;
  CharacterController& mover = r.Keeper(Vec3(0, 1, 0));
  r.world.SetLayersCollide(1, 2, false);
  EXPECT_NEAR(r.Run(mover, Vec3(0.15f, 0, 0), 40).x, 6.0f, 1e-3f);
}

TEST_F(PhysicsMover, SwitchedOffItTeleportsWithoutSweepingAndIgnoresMoves) {
  MoverRig r;
  CharacterController& mover = r.Keeper(Vec3(0, 1, 0));
  mover.SetEnabled(false);
  EXPECT_FALSE(mover.Move(Vec3(1, 0, 0)).Any());
  EXPECT_FLOAT_EQ(mover.GetTransform().Position().x, 0) << "a switched-off mover does not move";
  mover.GetTransform().SetPosition(Vec3(5, 1, 0));  // behind the wall
  mover.SetEnabled(true);
  EXPECT_FLOAT_EQ(mover.GetTransform().Position().x, 5);
  // Walking back meets the wall's far face.
  EXPECT_NEAR(r.Run(mover, Vec3(-0.15f, 0, 0), 20).x, 3.5f + 0.5f + kSkin, 2e-3f);
}

TEST_F(PhysicsMover, DynamicBodiesBumpIntoIt) {
  MoverRig r;
  r.Keeper(Vec3(-5, 1, 0));
  SceneObject& ball = r.At("ball", Vec3(-8, 1, 0));
  r.AddSphere(ball, 0.3f);
  Rigidbody& body = r.AddBody(ball);
  body.SetUseGravity(false);
  body.SetVelocity(Vec3(5, 0, 0));
  r.Simulate(1);  // unhindered it would be at x = -3
  EXPECT_LT(ball.GetTransform().Position().x, -5 - 0.8f + 0.05f);
}

}  // namespace
}  // namespace engine::test
