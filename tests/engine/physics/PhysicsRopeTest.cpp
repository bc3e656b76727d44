// Ropes: they keep their length, follow what they are pinned to, and pull (and are pulled by) bodies.

#include "engine/physics/PhysicsTestSupport.h"
#include "engine/physics/RopeActor.h"
#include "engine/physics/RopeAttachment.h"

namespace engine::test {
namespace {

// A rope of `length` lying along +x from `start`, its "start" group pinned to `anchor`.
class RopeRig : public PhysicsRig {
 public:
  // The holder is placed and turned before the rope is added, and the rest shape is set before the
  // pin that names one of its groups.
  RopeActor& Rope(const Vec3& start, float length, int particles, SceneObject& anchor) {
    SceneObject& holder = At("rope", start);
    // Line() lays its points along local +z, and a quarter turn about y takes +z to +x.
    holder.GetTransform().SetRotation(EulerDegrees(Vec3(0, 90, 0)));  // rest shape along +x
    auto& rope = holder.AddComponent<RopeActor>();
    rope.SetRestShape(Line(length, particles));
    rope.SetIterations(20);
    Pin(rope, "start", anchor, RopeAttachmentType::Static);
    return rope;
  }
  RopeAttachment& Pin(RopeActor& rope, const std::string& group, SceneObject& target,
                      RopeAttachmentType type) {
    // Attachments live on the rope's own object, one for each pinned group, so a rope can be held
    // at both ends.
    auto& a = rope.Object().AddComponent<RopeAttachment>();
    a.SetGroup(group);
    a.SetTarget(&target);
    a.SetType(type);
    return a;
  }
  // Evenly spaced points with both ends included: 17 particles over 4 m are 0.25 m apart. It needs
  // at least two particles, since the spacing divides by one less than the count.
  static std::vector<Vec3> Line(float length, int particles) {
    std::vector<Vec3> points;
    for (int i = 0; i < particles; ++i) {
      points.emplace_back(0, 0, length * static_cast<float>(i) / static_cast<float>(particles - 1));
    }
    return points;
  }
};

class PhysicsRope : public ::testing::Test, public RopeRig {};

TEST_F(PhysicsRope, AHangingRopeKeepsItsLengthAndFollowsItsPin) {
  SceneObject& hook = At("hook", Vec3(0, 10, 0));
  RopeActor& rope = Rope(Vec3(0, 10, 0), 4, 17, hook);
  EXPECT_FLOAT_EQ(rope.Length(), 4);
  // Checked before any step, so this is the layout itself and not a result of the simulation.
  EXPECT_NEAR(rope.ParticlePosition(16).x, 4, 1e-4f) << "laid out along its rest shape";
  // The rope starts out level, so it needs time to swing down and come to rest with its end at 10
  // - 4 = 6.
  Simulate(4);
  const Vec3 end = rope.ParticlePosition(rope.ParticleCount() - 1);
  EXPECT_NEAR(rope.CurrentLength(), 4, 0.04f);
  EXPECT_NEAR(end.y, 6, 0.1f) << "it hangs straight down";
  EXPECT_NEAR(rope.ParticlePosition(0).y, 10, 1e-5f);

  hook.GetTransform().SetPosition(Vec3(5, 10, 0));  // a pin follows its target
  Steps(1);
  // One step has to carry the pinned particle the whole 5 m.
  EXPECT_NEAR(glm::length(rope.ParticlePosition(0) - Vec3(5, 10, 0)), 0, 1e-5f);
  Simulate(4);
  // The jump pulls the first particle far from its neighbour, and the rope must recover its length
  // afterwards.
  EXPECT_NEAR(rope.CurrentLength(), 4, 0.04f);
}

TEST_F(PhysicsRope, AHeavyBodyHangsOnTheRopeWithoutStretchingIt) {
  SceneObject& hook = At("hook", Vec3(0, 10, 0));
  RopeActor& rope = Rope(Vec3(0, 10, 0), 3, 13, hook);
  // Placed exactly where the rope ends, so the attachment begins without an offset or a jerk.
  SceneObject& weight = At("weight", Vec3(3, 10, 0));
  AddSphere(weight, 0.25f);
  AddBody(weight, false, 20).SetDrag(2);  // it swings down and settles
  Pin(rope, "end", weight, RopeAttachmentType::Dynamic);
  Simulate(6);
  const Vec3 hangs = weight.GetTransform().Position();
  // One per cent of stretch is allowed, 3.03 m in all, even with 20 kg on the end.
  EXPECT_LE(glm::length(hangs - Vec3(0, 10, 0)), 3 * 1.01f) << "held within the rope's length";
  EXPECT_NEAR(hangs.y, 7, 0.1f) << "it swung down below the hook";
  EXPECT_NEAR(glm::length(rope.ParticlePosition(12) - hangs), 0, 0.05f) << "the body pulls the rope's end";
  EXPECT_NEAR(rope.CurrentLength(), 3, 0.05f);
}

TEST_F(PhysicsRope, ADynamicAttachmentDragsABodyAlongTheGround) {
  Ground();
  SceneObject& keeper = At("keeper", Vec3(0, 1, 0));
  Rigidbody& walker = AddBody(keeper, true);
  RopeActor& rope = Rope(Vec3(0, 1, 0), 3, 13, keeper);
  SceneObject& creature = At("creature", Vec3(3, 0.5f, 0));
  AddBox(creature, Vec3(1));
  Rigidbody& body = AddBody(creature, false, 5);
  Pin(rope, "end", creature, RopeAttachmentType::Dynamic);
  // Lets the box and the rope settle before the walk begins.
  Simulate(0.5);
  // The keeper walks 10 m towards -x at 3 m/s.
  for (int i = 0; i < 167; ++i) {
    // At 0.02 s per step, 0.06 m is 3 m/s, and 167 steps make 10.02 m. Each target starts from the
    // keeper's current place, so the step after it is needed for the moves to add up.
    walker.MovePosition(keeper.GetTransform().Position() + Vec3(-0.06f, 0, 0));
    Steps(1);
  }
  const float gap = glm::length(creature.GetTransform().Position() - keeper.GetTransform().Position());
  EXPECT_LE(gap, 3 * 1.02f + 0.1f) << "never further than the rope allows";
  // The keeper ends near x = -10, so a rope of 3 m that holds must bring the creature well past
  // this mark.
  EXPECT_LT(creature.GetTransform().Position().x, -5.5f) << "dragged along";
  EXPECT_LT(body.Velocity().x, -1) << "still being pulled";
}

TEST_F(PhysicsRope, AStaticAttachmentToABodyDoesNotHoldIt) {
  SceneObject& hook = At("hook", Vec3(0, 10, 0));
  RopeActor& rope = Rope(Vec3(0, 10, 0), 3, 13, hook);
  SceneObject& weight = At("weight", Vec3(3, 10, 0));
  AddSphere(weight, 0.25f);
  AddBody(weight);
  // Static works one way only: the particle follows the body, but the rope does not pull on the
  // body.
  RopeAttachment& pin = Pin(rope, "end", weight, RopeAttachmentType::Static);
  Simulate(1);
  // A free fall of one second covers about 4.9 m, from 10 to about 5.1.
  EXPECT_LT(weight.GetTransform().Position().y, 6) << "it falls as if free";
  // The pin reads the body where it was when the rope was solved, before the bodies moved.
  const float fall = glm::length(weight.GetComponent<Rigidbody>()->Velocity()) * 0.02f;
  // After one second the body moves at about 9.8 m/s, so the particle trails it by one step's
  // travel, about 0.2 m.
  EXPECT_NEAR(glm::length(rope.ParticlePosition(12) - weight.GetTransform().Position()), fall, 1e-3f);
  // The pin is switched off first so that the reset alone decides where the last particle lies.
  pin.SetEnabled(false);
  rope.ResetToRestShape();
  EXPECT_NEAR(rope.ParticlePosition(12).x, 3, 1e-4f);
  // The reset must clear the speed gained in the fall as well as the position.
  EXPECT_NEAR(glm::length(rope.ParticleVelocity(12)), 0, 1e-6f);
}

TEST_F(PhysicsRope, GroupsNameParticleSets) {
  SceneObject& hook = At("hook", Vec3(0));
  RopeActor& rope = Rope(Vec3(0), 2, 5, hook);
  ASSERT_NE(rope.FindGroup("start"), nullptr);
  // The "start" and "end" groups exist without a SetGroup call; in a rope of five particles the
  // end is index 4.
  EXPECT_EQ(rope.FindGroup("end")->particles, std::vector<int32_t>{4});
  rope.SetGroup("head", {3, 9, -1});
  EXPECT_EQ(rope.FindGroup("head")->particles, std::vector<int32_t>{3}) << "indices outside the rope dropped";
  // Setting a group again replaces its particles instead of adding to them, so the total stays at
  // three: start, end and head.
  rope.SetGroup("head", {4});
  EXPECT_EQ(rope.FindGroup("head")->particles, std::vector<int32_t>{4});
  EXPECT_EQ(rope.Groups().size(), 3u);
}

}  // namespace
}  // namespace engine::test
