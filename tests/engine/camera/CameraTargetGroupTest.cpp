/*
 * Checks how a target group turns its weighted members into one centre and radius, and how its
 * member list changes. Bounds are computed from the members' transforms on request, so no scene
 * step is needed, and a destroyed member stops counting before its entry leaves the list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/camera/CameraTargetGroup.h"
#include "engine/core/Scene.h"

namespace engine::test {
namespace {

struct MemberSpec {
  Vec3 position;
  float weight;
  float radius;
};

TEST(CameraTargetGroup, BoundsAreTheWeightedCentreAndTheSphereHoldingEveryMember) {
  struct Case {
    const char* name;
    std::vector<MemberSpec> members;
    Vec3 center;
    float radius;
  };
  // The centre is the weighted mean, and the radius is the largest distance from it plus that
  // member's own radius. Weights 3 and 1 at x = 0 and 4 give 4 / 4 = 1, and the farther member is
  // then 3 away. A member of weight 0 affects neither value; otherwise the fourth radius would be
  // 101.
  const Case cases[] = {
      {"one member", {{{1, 2, 3}, 1, 1}}, {1, 2, 3}, 1},
      {"two equal", {{{-2, 0, 0}, 1, 0.5f}, {{2, 0, 0}, 1, 0.5f}}, {0, 0, 0}, 2.5f},
      {"weights pull the centre", {{{0, 0, 0}, 3, 0}, {{4, 0, 0}, 1, 0}}, {1, 0, 0}, 3},
      {"weight 0 is left out", {{{0, 0, 0}, 1, 2}, {{100, 0, 0}, 0, 1}}, {0, 0, 0}, 2},
      {"no counted member: the group's own place", {{{9, 9, 9}, 0, 1}}, {5, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    SceneObject& holder = scene.CreateObject("group");
    // Away from the origin, so the case with no counted member can tell the group's own position
    // from a zero default.
    holder.GetTransform().SetPosition(Vec3(5, 0, 0));
    CameraTargetGroup& group = holder.AddComponent<CameraTargetGroup>();
    for (const MemberSpec& m : c.members) {
      SceneObject& o = scene.CreateObject("member");
      o.GetTransform().SetPosition(m.position);
      group.AddMember(o, m.weight, m.radius);
    }
    const CameraTargetGroup::Bounds b = group.ComputeBounds();
    EXPECT_NEAR(b.center.x, c.center.x, 1e-5);
    EXPECT_NEAR(b.center.y, c.center.y, 1e-5);
    EXPECT_NEAR(b.center.z, c.center.z, 1e-5);
    EXPECT_NEAR(b.radius, c.radius, 1e-5);
  }
}

TEST(CameraTargetGroup, AnObjectIsAMemberOnceAndDestroyedMembersDropOut) {
  Scene scene;
  CameraTargetGroup& group = scene.CreateObject("group").AddComponent<CameraTargetGroup>();
  SceneObject& keeper = scene.CreateObject("keeper");
  SceneObject& creature = scene.CreateObject("creature");
  creature.GetTransform().SetPosition(Vec3(4, 0, 0));
  group.AddMember(keeper, 1, 1);
  group.AddMember(creature, 1, 1);
  group.AddMember(creature, 1, 3);  // again: updates, no second entry
  ASSERT_EQ(group.members.size(), 2u);
  EXPECT_FLOAT_EQ(group.members[1].radius, 3);
  EXPECT_TRUE(group.RemoveMember(creature));
  EXPECT_FALSE(group.RemoveMember(creature)) << "one add, one removal";

  group.AddMember(creature, 1, 1);
  scene.Destroy(creature);
  const CameraTargetGroup::Bounds b = group.ComputeBounds();
  // The keeper is at the origin and the creature at x = 4, so counting both would give 2.
  EXPECT_NEAR(b.center.x, 0, 1e-6) << "a destroyed member no longer counts";
  EXPECT_EQ(group.FindMember(keeper), 0);
  // The keeper is already a member, so this updates its entry, and the call also clears out the
  // dead creature.
  group.AddMember(keeper, 2, 1);
  EXPECT_EQ(group.members.size(), 1u) << "dead entries are dropped on the next change";
}

}  // namespace
}  // namespace engine::test
