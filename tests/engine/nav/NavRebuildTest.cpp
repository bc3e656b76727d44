#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/nav/NavTestSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"

namespace engine::test {
namespace {

// A floor 20 m wide (baked at the first query) and, under a garden object, a fence across all of it
// at x = 0: a static BoxCollider 1 x 3 x 22 (Wall), or whatever a case makes of it.
class NavRebuildRig : public NavRig {
 public:
  NavRebuildRig() {
    Floor();
    holder = &scene.CreateObject("garden");
    fence = &scene.CreateObject("fence", &holder->GetTransform());
    fence->GetTransform().SetPosition(Vec3(0, 1.5f, 0));
  }
  // Configures the fence while it is inactive, so that it enters the world once, as it ends up.
  template <class F>
  void Prepare(F configure) {
    fence->SetActive(false);
    configure(*fence);
    fence->SetActive(true);
  }
  BoxCollider& Wall(bool trigger = false) {
    auto& box = fence->AddComponent<BoxCollider>();
    box.SetSize(Vec3(1, 3, 22));
    box.SetIsTrigger(trigger);
    return box;
  }
  BoxCollider& Box() const { return *fence->GetComponent<BoxCollider>(); }
  bool Crosses() { return nav.IsReachable(Vec3(-6, 0, 0), Vec3(6, 0, 0)); }

  SceneObject* holder = nullptr;
  SceneObject* fence = nullptr;
};

struct SwitchCase {
  const char* name;
  std::function<void(NavRebuildRig&)> setUp;      // before the first bake: the fence out of the mesh
  std::function<void(NavRebuildRig&, bool)> set;  // switches the fence on (true) or off
  bool offNeedsFrame = false;                     // destruction takes effect at the end of a frame
};
void PrintTo(const SwitchCase& c, std::ostream* os) {
  *os << c.name;
}

class NavSwitchTest : public ::testing::TestWithParam<SwitchCase>, public NavRebuildRig {};

// The garden fence bought after the level loaded: switched on, the next query plans around it; switched
// off, paths go through again. One bake for each switch.
TEST_P(NavSwitchTest, FenceSwitchedAfterTheBakeIsFollowedByTheNextQuery) {
  const SwitchCase& c = GetParam();
  c.setUp(*this);
  ASSERT_TRUE(Crosses());
  ASSERT_EQ(nav.BuildCount(), 1);

  c.set(*this, true);
  EXPECT_FALSE(Crosses());
  EXPECT_EQ(nav.BuildCount(), 2);

  c.set(*this, false);
  if (c.offNeedsFrame) Steps(1);
  EXPECT_TRUE(Crosses());
  EXPECT_EQ(nav.BuildCount(), 3);
  EXPECT_TRUE(nav.HasNavMesh()) << nav.LastError();
}

INSTANTIATE_TEST_SUITE_P(
    Switches, NavSwitchTest,
    ::testing::Values(
        SwitchCase{"ObjectActivated", [](NavRebuildRig& r) { r.Wall().Object().SetActive(false); },
                   [](NavRebuildRig& r, bool on) { r.fence->SetActive(on); }},
        SwitchCase{"ParentActivated",
                   [](NavRebuildRig& r) {
                     r.Wall();
                     r.holder->SetActive(false);
                   },
                   [](NavRebuildRig& r, bool on) { r.holder->SetActive(on); }},
        SwitchCase{"ComponentEnabled", [](NavRebuildRig& r) { r.Wall().SetEnabled(false); },
                   [](NavRebuildRig& r, bool on) { r.Box().SetEnabled(on); }},
        SwitchCase{"TriggerTurnedSolid", [](NavRebuildRig& r) { r.Wall(true); },
                   [](NavRebuildRig& r, bool on) { r.Box().SetIsTrigger(!on); }},
        SwitchCase{"AddedThenDestroyed", [](NavRebuildRig&) {},
                   [](NavRebuildRig& r, bool on) { on ? void(r.Wall()) : r.scene.Destroy(*r.fence); }, true},
        SwitchCase{"NavObstacleEnabled",
                   [](NavRebuildRig& r) {
                     r.fence->AddComponent<NavObstacle>().SetSize(Vec3(1, 3, 22));
                     r.fence->SetActive(false);
                   },
                   [](NavRebuildRig& r, bool on) { r.fence->SetActive(on); }}),
    [](const auto& p) { return std::string(p.param.name); });

struct IgnoredCase {
  const char* name;
  std::function<void(SceneObject&)> make;  // the fence as something the mesh does not take
};
void PrintTo(const IgnoredCase& c, std::ostream* os) {
  *os << c.name;
}

class NavIgnoredChangeTest : public ::testing::TestWithParam<IgnoredCase>, public NavRebuildRig {};

// Pooled coins, creatures and customers come and go all the time: none of them bakes the mesh again.
TEST_P(NavIgnoredChangeTest, ColliderTheMeshDoesNotTakeBakesNothing) {
  ASSERT_TRUE(Crosses());
  Prepare(GetParam().make);
  Steps(1);
  fence->SetActive(false);
  Steps(1);
  fence->SetActive(true);
  scene.Destroy(*fence);
  Steps(2);
  EXPECT_TRUE(Crosses());
  EXPECT_EQ(nav.BuildCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ignored, NavIgnoredChangeTest,
    ::testing::Values(
        IgnoredCase{"Trigger", [](SceneObject& o) { o.AddComponent<BoxCollider>().SetIsTrigger(true); }},
        IgnoredCase{"DynamicBody",
                    [](SceneObject& o) {
                      o.AddComponent<BoxCollider>();
                      o.AddComponent<Rigidbody>();
                    }},
        IgnoredCase{"KinematicBodyAbove",
                    [](SceneObject& o) {
                      o.AddComponent<Rigidbody>().SetKinematic(true);
                      SceneObject& part = o.GetScene().CreateObject("part", &o.GetTransform());
                      part.AddComponent<BoxCollider>();
                    }},
        IgnoredCase{"CharacterController", [](SceneObject& o) { o.AddComponent<CharacterController>(); }},
        IgnoredCase{"OnAnAgent",
                    [](SceneObject& o) {
                      o.AddComponent<BoxCollider>();
                      o.AddComponent<NavAgent>();
                    }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(NavTest, BurstOfChangesInOneFrameBakesOnce) {
  Floor();
  std::vector<SceneObject*> walls;
  for (int i = 0; i < 8; ++i) {
    SceneObject& w = scene.CreateObject("wall");
    w.GetTransform().SetPosition(Vec3(-7 + 2.0f * i, 1.5f, 0));
    w.AddComponent<BoxCollider>().SetSize(Vec3(1, 3, 1));
    w.SetActive(i % 2 == 0);
    walls.push_back(&w);
  }
  Obstacle(0, 6).SetActive(false);
  Steps(1);
  ASSERT_EQ(nav.BuildCount(), 1);

  for (SceneObject* w : walls) w->SetActive(!w->ActiveSelf());
  scene.FindObject("obstacle")->SetActive(true);
  walls[0]->SetActive(true);
  Steps(5);
  NavPath path;
  EXPECT_TRUE(nav.CalculatePath(Vec3(-8, 0, -8), Vec3(8, 0, 8), path));
  EXPECT_EQ(nav.BuildCount(), 2);
}

// The first bake of a level takes everything its load switched on and off; unloading asks for nothing.
TEST_F(NavTest, NothingBakesAgainWhileTheLevelLoadsOrUnloads) {
  const auto level = [&] {
    Floor();
    SceneObject& fence = scene.CreateObject("fence");
    fence.AddComponent<BoxCollider>().SetSize(Vec3(1, 3, 4));
    fence.SetActive(false);
    fence.SetActive(true);
    Obstacle(5, 5).SetActive(false);
    scene.CreateObject("crate").AddComponent<BoxCollider>();
    Steps(3);
  };
  level();
  EXPECT_EQ(nav.BuildCount(), 1);

  scene.Unload();
  EXPECT_EQ(nav.BuildCount(), 1);
  EXPECT_FALSE(nav.HasNavMesh());
  level();
  EXPECT_EQ(nav.BuildCount(), 2);
  EXPECT_TRUE(nav.HasNavMesh()) << nav.LastError();
}

// A scene that failed to bake is not baked again for every crate; a floor that appears is.
TEST_F(NavTest, AfterAFailedBakeOnlyNavigationDataBakesAgain) {
  SceneObject& floor = Floor();
  floor.SetActive(false);
  EXPECT_FALSE(nav.Build());
  scene.CreateObject("crate").AddComponent<BoxCollider>();
  Steps(1);
  EXPECT_EQ(nav.BuildCount(), 1);

  floor.SetActive(true);
  Steps(1);
  EXPECT_EQ(nav.BuildCount(), 2);
  EXPECT_TRUE(nav.HasNavMesh()) << nav.LastError();
}

// A customer on its way when the fence goes up walks around it instead of through it.
TEST_F(NavTest, WalkingAgentGoesAroundAWallThatAppearsOnItsWay) {
  Floor();
  SceneObject& wall = scene.CreateObject("wall");
  wall.GetTransform().SetPosition(Vec3(0, 1.5f, 0));
  wall.AddComponent<BoxCollider>().SetSize(Vec3(4, 3, 4));
  wall.SetActive(false);
  NavAgent& agent = Agent(Vec3(-7, 0, 0));
  Steps(1);
  ASSERT_TRUE(agent.SetDestination(Vec3(7, 0, 0)));
  Steps(10);
  ASSERT_LT(agent.GetTransform().Position().x, -2.5f);

  wall.SetActive(true);
  bool entered = false;
  const int steps = StepUntil(
      [&] {
        entered |= InsideFootprint(agent.GetTransform().Position(), 0, 0, kObstacleMargin);
        return !agent.HasPath();
      },
      500);
  EXPECT_LE(steps, 500);
  EXPECT_FALSE(entered);
  EXPECT_NEAR(agent.GetTransform().Position().x, 7, 0.3f);
}

}  // namespace
}  // namespace engine::test
