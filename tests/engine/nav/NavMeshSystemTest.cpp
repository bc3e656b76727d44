/*
 * Bakes small scenes, mostly a flat floor with boxes on it, and checks what path, sample,
 * random-point, reachability and ray queries report about them. The tests place their objects
 * first, then call Build, then query, because the answers come from the baked mesh. Expected
 * numbers follow from the geometry of the scene: a default floor reaches 10 m from its centre, and
 * a default obstacle covers 2 m to each side. The parameterised tests take their rig as a second
 * base class, so each case starts from an empty scene of its own.
 */
#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/nav/NavTestSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace engine::test {
namespace {

// Samples of a path every 0.1 m.
std::vector<Vec3> Walk(const NavPath& path) {
  // Stays empty for a path with fewer than two corners, so a loop over the result would then check
  // nothing. Inner corners appear twice, as the end of one segment and the start of the next.
  std::vector<Vec3> out;
  for (size_t i = 1; i < path.corners.size(); ++i) {
    const Vec3 a = path.corners[i - 1], b = path.corners[i];
    // At least one step, or k / n would divide by zero on a segment shorter than 0.1 m. Rounding
    // down stretches the steps a little: 0.25 m gives n = 2 and samples 0.125 m apart.
    const int n = std::max(1, static_cast<int>(glm::distance(a, b) / 0.1f));
    for (int k = 0; k <= n; ++k) out.push_back(glm::mix(a, b, static_cast<float>(k) / n));
  }
  return out;
}

enum class Blocker { NavObstacle, StaticBoxCollider, MovingBoxCollider };
struct BlockerCase {
  const char* name;
  Blocker blocker;
  bool blocks;
};

class NavBlockerTest : public ::testing::TestWithParam<BlockerCase>, public NavRig {};

TEST_P(NavBlockerTest, PathBetweenFarSidesGoesAroundOnlyWhatBlocks) {
  Floor();
  if (GetParam().blocker == Blocker::NavObstacle) {
    Obstacle(0, 0);
  } else {
    SceneObject& o = scene.CreateObject("crate");
    // Half the height of 3 m, so that the crate stands on the floor and covers the same space as
    // the default Obstacle(0, 0).
    o.GetTransform().SetPosition(Vec3(0, 1.5f, 0));
    o.AddComponent<BoxCollider>().SetSize(Vec3(4, 3, 4));
    // The Rigidbody is the only difference from the static case, so a changed result can come from
    // nothing else.
    if (GetParam().blocker == Blocker::MovingBoxCollider) o.AddComponent<Rigidbody>().SetKinematic(true);
  }
  ASSERT_TRUE(nav.Build()) << nav.LastError();

  NavPath path;
  ASSERT_TRUE(nav.CalculatePath(Vec3(-6, 0, 0), Vec3(6, 0, 0), path));
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  EXPECT_NEAR(path.corners.front().x, -6, 0.01f);
  EXPECT_NEAR(path.corners.back().x, 6, 0.01f);
  if (GetParam().blocks) {
    EXPECT_GT(path.corners.size(), 2u);
    // The straight way is 12 m. Even a path touching the bare box corners at (-2, 2) and (2, 2) is
    // 4.47 + 4 + 4.47 = 12.94 m long, so 12.5 separates a detour from a line through the box.
    EXPECT_GT(path.Length(), 12.5f);
    // Kept off the box by about the agent radius (0.5 m), less the voxel error.
    for (const Vec3& p : Walk(path))
      ASSERT_GE(DistanceToFootprint(p, 0, 0), kObstacleMargin) << p.x << ", " << p.z;
  } else {
    // Just start and end: the path runs straight through the moving box.
    EXPECT_EQ(path.corners.size(), 2u);
    EXPECT_NEAR(path.Length(), 12, 0.01f);
  }
}

INSTANTIATE_TEST_SUITE_P(Blockers, NavBlockerTest,
                         ::testing::Values(BlockerCase{"NavObstacle", Blocker::NavObstacle, true},
                                           BlockerCase{"StaticBoxCollider", Blocker::StaticBoxCollider, true},
                                           BlockerCase{"MovingBoxCollider", Blocker::MovingBoxCollider,
                                                       false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(NavTest, BuildWithoutWalkableFloorFailsWithClearError) {
  // An obstacle alone adds no ground to walk on, so the bake has nothing to make a mesh of.
  Obstacle(0, 0);
  EXPECT_FALSE(nav.Build());
  EXPECT_FALSE(nav.HasNavMesh());
  EXPECT_NE(nav.LastError().find("nothing is walkable"), std::string::npos) << nav.LastError();

  NavPath path;
  Vec3 out;
  // After a failed bake the queries must answer false too.
  EXPECT_FALSE(nav.CalculatePath(Vec3(0, 0, 0), Vec3(1, 0, 0), path));
  EXPECT_FALSE(nav.SamplePosition(Vec3(0, 0, 0), 5, out));
}

TEST_F(NavTest, SurfaceWithoutShapeIsReportedByObjectPath) {
  Floor();
  SceneObject& shop = scene.CreateObject("shop");
  // Parented to the shop so that the message has to give the whole path, not just the object's own
  // name.
  SceneObject& bad = scene.CreateObject("terrace", &shop.GetTransform());
  bad.AddComponent<NavSurface>();  // no size, no BoxCollider
  EXPECT_FALSE(nav.Build());
  EXPECT_NE(nav.LastError().find("NavSurface on 'shop/terrace'"), std::string::npos) << nav.LastError();
}

TEST_F(NavTest, FloorGivenByBoxColliderIsWalkableOnItsTop) {
  SceneObject& ground = scene.CreateObject("ground");
  // The box is 1 m thick, so a centre at -0.5 puts its top at y = 0.
  ground.GetTransform().SetPosition(Vec3(0, -0.5f, 0));
  ground.AddComponent<BoxCollider>().SetSize(Vec3(20, 1, 20));
  // Without a size of its own, the surface has to take its shape from the collider beside it.
  ground.AddComponent<NavSurface>();
  ASSERT_TRUE(nav.Build()) << nav.LastError();
  Vec3 out;
  ASSERT_TRUE(nav.SamplePosition(Vec3(3, 0.5f, 3), 1, out));
  EXPECT_NEAR(out.y, 0, 0.15f);
}

struct SampleCase {
  const char* name;
  Vec3 point;
  float maxDistance;
  bool found;
};

class NavSampleTest : public ::testing::TestWithParam<SampleCase>, public NavRig {};

TEST_P(NavSampleTest, SamplePositionFindsOnlyMeshWithinReach) {
  Floor();
  Obstacle(0, 0);
  ASSERT_TRUE(nav.Build()) << nav.LastError();
  // A value far from every case: if the call returned true without writing a point, the distance
  // check below would fail.
  Vec3 out(99, 99, 99);
  const SampleCase& c = GetParam();
  ASSERT_EQ(nav.SamplePosition(c.point, c.maxDistance, out), c.found);
  if (c.found) {
    EXPECT_LE(glm::distance(out, c.point), c.maxDistance);
    EXPECT_FALSE(InsideFootprint(out, 0, 0));
  }
}

// Reach decides the obstacle cases. From the centre the footprint ends 2 m away, beyond a reach of
// 1; from z = 1.5 the mesh should begin about 1 m away, near z = 2.5, well within 3. On top of the
// box a hit would mean that its upper face was baked as walkable.
INSTANTIATE_TEST_SUITE_P(Points, NavSampleTest,
                         ::testing::Values(SampleCase{"OnFloor", Vec3(5, 0.3f, 5), 1, true},
                                           SampleCase{"BesideFloor", Vec3(14, 0, 0), 1, false},
                                           SampleCase{"FarAboveFloor", Vec3(5, 6, 5), 1, false},
                                           SampleCase{"InsideObstacleShortReach", Vec3(0, 0, 0), 1, false},
                                           SampleCase{"InsideObstacleLongReach", Vec3(0, 0, 1.5f), 3, true},
                                           SampleCase{"OnObstacleTop", Vec3(0, 3, 0), 0.5f, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(NavRandomTest, RandomPointsFollowTheSeedAndAvoidObstacles) {
  // Builds a new rig for every draw, so that two runs with one seed share no state and only the
  // seed can make them differ.
  auto draw = [](uint64_t seed) {
    NavRig rig;
    rig.Floor();
    rig.Obstacle(0, 0);
    rig.Obstacle(6, -5);
    // EXPECT instead of ASSERT, since the ASSERT macros return without a value and this lambda
    // returns the points.
    EXPECT_TRUE(rig.nav.Build()) << rig.nav.LastError();
    Random random(seed);
    std::vector<Vec3> points;
    for (int i = 0; i < 200; ++i) {
      Vec3 p;
      EXPECT_TRUE(rig.nav.RandomPoint(random, p));
      points.push_back(p);
    }
    return points;
  };
  const std::vector<Vec3> a = draw(7), b = draw(7), c = draw(8);
  // Compares the coordinates exactly, without a tolerance: one seed must give the very same
  // points.
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  for (const Vec3& p : a) {
    EXPECT_GE(DistanceToFootprint(p, 0, 0), kObstacleMargin) << p.x << ", " << p.z;
    EXPECT_GE(DistanceToFootprint(p, 6, -5), kObstacleMargin) << p.x << ", " << p.z;
    EXPECT_LE(std::abs(p.x), 10);
    EXPECT_LE(std::abs(p.z), 10);
    EXPECT_NEAR(p.y, 0, 0.15f);
  }
}

TEST_F(NavTest, SeparateFloorsAreNotReachableFromEachOther) {
  // The floors span x from -15 to -5 and from 5 to 15, which leaves a gap of 10 m.
  Floor(10, Vec3(-10, 0, 0));
  Floor(10, Vec3(10, 0, 0));
  ASSERT_TRUE(nav.Build()) << nav.LastError();
  NavPath path;
  EXPECT_TRUE(nav.IsReachable(Vec3(-12, 0, 0), Vec3(-8, 0, 2)));
  EXPECT_FALSE(nav.IsReachable(Vec3(-10, 0, 0), Vec3(10, 0, 0)));
  EXPECT_FALSE(nav.CalculatePath(Vec3(-10, 0, 0), Vec3(10, 0, 0), path));
  EXPECT_EQ(path.status, NavPathStatus::Invalid);

  Random random(3);
  for (int i = 0; i < 50; ++i) {
    Vec3 p;
    ASSERT_TRUE(nav.RandomPointReachableFrom(Vec3(10, 0, 0), random, p));
    // The right floor starts at x = 5 and the left one ends at -5, so 4 allows some slack at the
    // edge and still rules out the wrong floor.
    EXPECT_GT(p.x, 4);
  }
}

TEST_F(NavTest, RaycastStopsAtTheObstacleMargin) {
  Floor();
  Obstacle(0, 0);
  ASSERT_TRUE(nav.Build()) << nav.LastError();
  NavRaycastHit hit;
  EXPECT_TRUE(nav.Raycast(Vec3(-6, 0, 0), Vec3(6, 0, 0), hit));
  // The face of the box is at x = -2 and the agent radius of 0.5 m moves the mesh edge to about
  // -2.5.
  EXPECT_NEAR(hit.position.x, -2.5f, 0.3f);
  EXPECT_LT(hit.normal.x, -0.9f);
  // At z = 5 the ray passes clear of the obstacle. The call then returns false, yet still fills in
  // the position with the end of the ray.
  EXPECT_FALSE(nav.Raycast(Vec3(-6, 0, 5), Vec3(6, 0, 5), hit));
  EXPECT_NEAR(hit.position.x, 6, 0.01f);
}

}  // namespace
}  // namespace engine::test
