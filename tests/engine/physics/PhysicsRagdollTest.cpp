// The ragdoll blender: initialisation, mass multiplier, switching between animation and ragdoll.

#include "engine/physics/PhysicsTestSupport.h"
#include "engine/physics/RagdollBlender.h"

namespace engine::test {
namespace {

class PhysicsRagdoll : public PhysicsTest {
 protected:
  // A creature body at 3 m with two bones below it, masses 1, 2 and 3.
  SceneObject& Creature() {
    SceneObject& root = At("creature", Vec3(0, 3, 0));
    AddSphere(root, 0.3f);
    AddBody(root, false, 1);
    // The bones sit at 0.7 and 1.4 along x. With radii of 0.3 this leaves gaps of 0.1, so the
    // spheres do not push each other apart.
    for (int i = 0; i < 2; ++i) {
      SceneObject& bone = scene.CreateObject("bone" + std::to_string(i), &root.GetTransform());
      bone.GetTransform().SetLocalPosition(Vec3(0.7f * static_cast<float>(i + 1), 0, 0));
      AddSphere(bone, 0.3f);
      AddBody(bone, false, static_cast<float>(i + 2));
    }
    return root;
  }
  // Keeps the order of Bodies(), which the tests expect to be the root first and then the bones.
  static std::vector<float> Masses(const RagdollBlender& r) {
    std::vector<float> out;
    for (const Rigidbody* b : r.Bodies()) out.push_back(b->Mass());
    return out;
  }
  static int Kinematic(const RagdollBlender& r) {
    int n = 0;
    for (const Rigidbody* b : r.Bodies()) n += b->IsKinematic() ? 1 : 0;
    return n;
  }
};

TEST_F(PhysicsRagdoll, InitialisesAtItsFirstStepThenSwitchesBodiesBetweenAnimationAndRagdoll) {
  SceneObject& creature = Creature();
  auto& ragdoll = creature.AddComponent<RagdollBlender>();
  // Set before the first step, so the multiplier has to be remembered and applied once the bodies
  // are collected.
  ragdoll.SetMassMultiplier(2);
  ragdoll.SetBlendTime(0.2f);
  EXPECT_FALSE(ragdoll.Initialized());
  Steps(1);
  ASSERT_TRUE(ragdoll.Initialized());
  EXPECT_EQ(Masses(ragdoll), (std::vector<float>{2, 4, 6}));
  EXPECT_EQ(ragdoll.State(), RagdollState::Animated);
  EXPECT_EQ(Kinematic(ragdoll), 3) << "animated bodies follow their transforms";
  // Half of the collected 1, 2 and 3. Had it been applied on top of the doubled masses, they would
  // come out as 1, 2 and 3 again.
  ragdoll.SetMassMultiplier(0.5f);
  EXPECT_EQ(Masses(ragdoll), (std::vector<float>{0.5f, 1, 1.5f}))
      << "from the collected masses, not compounded";
  SceneObject& bone = creature.GetTransform().Find("bone1")->Object();
  EXPECT_EQ(ragdoll.FindBody(bone), bone.GetComponent<Rigidbody>());
  SceneObject& animatedBone = scene.CreateObject("bone1");  // the animated skeleton's bone of that name
  // The lookup goes by name, so an object outside the creature finds the ragdoll's body too; an
  // unknown name gives null.
  EXPECT_EQ(ragdoll.FindBody(animatedBone), bone.GetComponent<Rigidbody>());
  EXPECT_EQ(ragdoll.FindBody(scene.CreateObject("tail")), nullptr);

  ragdoll.SetFreeFall(true);
  ragdoll.SetRagdolledBlend(1);
  // The switch shows at once, before another step runs.
  EXPECT_EQ(ragdoll.State(), RagdollState::Ragdoll);
  EXPECT_EQ(Kinematic(ragdoll), 0);
  EXPECT_FLOAT_EQ(ragdoll.BlendWeight(), 1);
  // Half a second of free fall is about 1.2 m, from 3 to about 1.8.
  Simulate(0.5);
  EXPECT_LT(creature.GetTransform().Position().y, 2.2f) << "the ragdoll falls";

  ragdoll.SetFreeFall(false);
  EXPECT_EQ(ragdoll.State(), RagdollState::Blending);
  // The bodies are kinematic again as soon as blending starts, not only when it ends.
  EXPECT_EQ(Kinematic(ragdoll), 3);
  // Five steps of 0.02 s are half of the 0.2 s blend. The six that follow bring it to 0.22 s, just
  // past the end.
  Steps(5);
  EXPECT_GT(ragdoll.BlendWeight(), 0);
  EXPECT_LT(ragdoll.BlendWeight(), 1);
  Steps(6);
  EXPECT_EQ(ragdoll.State(), RagdollState::Animated);
  EXPECT_FLOAT_EQ(ragdoll.BlendWeight(), 0);
}

}  // namespace
}  // namespace engine::test
