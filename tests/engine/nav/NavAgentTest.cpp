/*
 * Drives navigation agents over a baked floor and checks what they report against where they
 * really go. Tests lay out a scene with the rig's builders, bake it, place agents and set
 * destinations, then advance the scene in fixed steps, because planning and walking happen only
 * while it steps. Progress is read back through HasPath, PathPending and RemainingDistance, and
 * the motion itself through the agent's transform and velocity. Wait loops have a step limit, so
 * an agent that never arrives fails an expectation instead of hanging the run.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Random.h"
#include "engine/nav/NavTestSupport.h"

namespace engine::test {
namespace {

// A 20 m floor with a 4 x 4 obstacle in the middle, baked.
class NavAgentTest : public NavTest {
 protected:
  void SetUp() override {
    Floor();
    Obstacle(0, 0);
    // A fatal failure in SetUp makes googletest skip the test body, so no test here runs on a
    // floor that was not baked.
    ASSERT_TRUE(nav.Build()) << nav.LastError();
  }
};

TEST_F(NavAgentTest, PathIsPendingUntilPlannedAndNeverReadsAsArrived) {
  NavAgent& agent = Agent(Vec3(-6, 0, 0));
  ASSERT_TRUE(agent.IsOnNavMesh());
  ASSERT_TRUE(agent.SetDestination(Vec3(-6, 0, 3)));
  EXPECT_TRUE(agent.PathPending());
  EXPECT_GT(agent.RemainingDistance(), 1);
  const int planned = StepUntil([&] { return !agent.PathPending(); }, 50);
  // StepUntil tests its condition before the first step, so 0 would mean the path was already
  // planned when SetDestination returned.
  EXPECT_GE(planned, 1);
  EXPECT_LE(planned, 5);
  // The way runs straight along x = -6, clear of the obstacle that spans -2 to 2, so the path is
  // as long as the 3 m between the points.
  EXPECT_NEAR(agent.RemainingDistance(), 3, 0.3f);

  // Arrive, then ask for a far destination: the old (zero) distance must not be seen.
  ASSERT_LE(StepUntil([&] { return !agent.HasPath(); }, 500), 500);
  EXPECT_LT(agent.RemainingDistance(), 0.1f);
  ASSERT_TRUE(agent.SetDestination(Vec3(6, 0, 0)));
  // Stops after 50 steps even if planning never ends; the check after the loop then fails.
  for (int i = 0; agent.PathPending() && i < 50; ++i) {
    EXPECT_GT(agent.RemainingDistance(), 1) << "step " << i;
    Steps(1);
  }
  EXPECT_FALSE(agent.PathPending());
  EXPECT_GT(agent.RemainingDistance(), 12);  // around the obstacle
  EXPECT_EQ(agent.PathStatus(), NavPathStatus::Complete);
}

struct ArrivalCase {
  const char* name;
  float stoppingDistance;
};

// Has no SetUp of its own, so the test must build the floor and bake it. Each case gets a fresh
// fixture and with it a fresh scene.
class NavArrivalTest : public ::testing::TestWithParam<ArrivalCase>, public NavRig {};

TEST_P(NavArrivalTest, AgentWalksAroundObstacleAndStopsWithinStoppingDistance) {
  Floor();
  Obstacle(0, 0);
  ASSERT_TRUE(nav.Build()) << nav.LastError();
  NavAgent& agent = Agent(Vec3(-6, 0, 0), 3);
  agent.SetStoppingDistance(GetParam().stoppingDistance);
  const Vec3 goal(6, 0, 0);
  ASSERT_TRUE(agent.SetDestination(goal));
  Transform& t = agent.GetTransform();
  int steps = 0;
  // Keeps the worst alignment seen between facing and walking direction. 1 is the largest dot
  // product of two unit vectors, so any real sample can only lower it.
  float facing = 1;
  while (agent.HasPath() && steps < 1000) {
    Steps(1);
    ++steps;
    // The 0.1 margin shrinks the forbidden square to less than 1.9 m from the centre, so brushing
    // the edge is tolerated.
    ASSERT_FALSE(InsideFootprint(t.Position(), 0, 0, 0.1f)) << "walked through the obstacle";
    const Vec3 v = agent.Velocity();
    // The first 60 steps are left out while the agent turns and speeds up. The speed limit also
    // keeps normalize away from a vector of nearly zero length.
    if (steps > 60 && glm::length(Vec3(v.x, 0, v.z)) > 1) {
      facing = std::min(facing, glm::dot(t.Forward(), glm::normalize(Vec3(v.x, 0, v.z))));
    }
  }
  ASSERT_FALSE(agent.HasPath()) << "never arrived";
  // About 13 m at 3 m/s: no teleport, no crawl.
  EXPECT_GT(steps, 200);
  // At 0.02 s a step, 13 m at 3 m/s takes about 217 steps; the rest of the range allows for
  // speeding up and braking.
  EXPECT_LT(steps, 500);
  EXPECT_GT(facing, 0.7f) << "the agent does not face where it walks";
  Steps(100);  // it brakes to a halt where it stopped
  EXPECT_LT(glm::length(agent.Velocity()), 0.05f);
  // With a stopping distance of 0 the limit is 0.05 + 0.15 = 0.2 m, with 1 it is 1.15 m.
  EXPECT_LE(FlatDistance(t.Position(), goal), std::max(GetParam().stoppingDistance, 0.05f) + 0.15f);
  EXPECT_GE(FlatDistance(t.Position(), goal), GetParam().stoppingDistance * 0.25f);  // less its braking
}

// The names become test name suffixes, which googletest wants unique and without spaces.
INSTANTIATE_TEST_SUITE_P(StoppingDistances, NavArrivalTest,
                         ::testing::Values(ArrivalCase{"Zero", 0}, ArrivalCase{"OneMetre", 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(NavAgentTest, StoppedAgentHaltsKeepsItsPathAndWalksOnWhenReleased) {
  NavAgent& agent = Agent(Vec3(-6, 0, -6));
  ASSERT_TRUE(agent.SetDestination(Vec3(6, 0, -6)));
  // At 3.5 m/s, 25 steps cover at most 1.75 m of the 12 m, so the agent is stopped well short of
  // its goal.
  Steps(25);
  agent.SetIsStopped(true);
  Steps(50);  // braking
  const Vec3 held = agent.GetTransform().Position();
  Steps(100);
  EXPECT_LT(glm::distance(agent.GetTransform().Position(), held), 0.01f);
  EXPECT_TRUE(agent.HasPath());
  EXPECT_GT(agent.RemainingDistance(), 3);
  agent.SetIsStopped(false);
  // StepUntil returns 501 here when the path never ends, which is how the bound tells arrival from
  // giving up.
  EXPECT_LE(StepUntil([&] { return !agent.HasPath(); }, 500), 500);
  EXPECT_NEAR(agent.GetTransform().Position().x, 6, 0.2f);
}

TEST_F(NavAgentTest, RefusedDestinationsLeaveTheAgentAsItWas) {
  NavAgent& agent = Agent(Vec3(-6, 0, 0));
  EXPECT_FALSE(agent.SetDestination(Vec3(40, 0, 40)));  // off the mesh
  EXPECT_FALSE(agent.HasPath());
  EXPECT_FALSE(agent.PathPending());
  EXPECT_EQ(agent.RemainingDistance(), 0);

  // This destination is on the mesh, so the refusal comes from where the agent stands.
  NavAgent& offMesh = Agent(Vec3(30, 0, 30), 3.5f, "lost");
  EXPECT_FALSE(offMesh.IsOnNavMesh());
  EXPECT_FALSE(offMesh.SetDestination(Vec3(6, 0, 0)));
}

TEST_F(NavAgentTest, DisablingLeavesTheCrowdAndWarpMovesAtOnce) {
  NavAgent& agent = Agent(Vec3(-6, 0, 0));
  ASSERT_TRUE(agent.SetDestination(Vec3(6, 0, 0)));
  EXPECT_EQ(nav.AgentCount(), 1);
  agent.Object().SetActive(false);
  // No step runs after SetActive, so the agent must leave the crowd within that call.
  EXPECT_EQ(nav.AgentCount(), 0);
  EXPECT_FALSE(agent.IsOnNavMesh());
  EXPECT_FALSE(agent.HasPath());

  agent.GetTransform().SetPosition(Vec3(5, 0, 5));  // a pooled object comes back elsewhere
  agent.Object().SetActive(true);
  ASSERT_TRUE(agent.IsOnNavMesh());
  // Stepping shows that neither the old path nor the old place in the crowd pulls the agent back.
  Steps(5);
  EXPECT_LT(FlatDistance(agent.GetTransform().Position(), Vec3(5, 0, 5)), 0.05f);

  ASSERT_TRUE(agent.SetDestination(Vec3(-6, 0, 6)));
  ASSERT_TRUE(agent.Warp(Vec3(-7, 0, -7)));
  EXPECT_FALSE(agent.HasPath());
  EXPECT_LT(FlatDistance(agent.GetTransform().Position(), Vec3(-7, 0, -7)), 0.05f);
  Steps(10);
  EXPECT_LT(FlatDistance(agent.GetTransform().Position(), Vec3(-7, 0, -7)), 0.05f);
}

TEST_F(NavTest, LevelBakesItsMeshAtTheFirstStepAndPlacesWaitingAgents) {
  Floor();
  NavAgent& agent = Agent(Vec3(2, 0, 2));
  EXPECT_FALSE(agent.IsOnNavMesh());  // no mesh yet
  Steps(1);
  EXPECT_TRUE(nav.HasNavMesh());
  EXPECT_TRUE(agent.IsOnNavMesh());
  EXPECT_TRUE(agent.SetDestination(Vec3(-2, 0, -2)));
}

TEST_F(NavTest, AgentsWalkingHeadOnPassEachOther) {
  Floor();
  ASSERT_TRUE(nav.Build()) << nav.LastError();
  NavAgent& a = Agent(Vec3(-6, 0, 0), 3, "a");
  // The 0.1 m sideways offset keeps the two from meeting in exact symmetry.
  NavAgent& b = Agent(Vec3(6, 0, 0.1f), 3, "b");
  ASSERT_TRUE(a.SetDestination(Vec3(6, 0, 0)));
  ASSERT_TRUE(b.SetDestination(Vec3(-6, 0, 0)));
  float closest = std::numeric_limits<float>::max();
  // Runs until both have arrived, so an agent that is done early still stands in the other's
  // surroundings.
  for (int i = 0; i < 600 && (a.HasPath() || b.HasPath()); ++i) {
    Steps(1);
    closest = std::min(closest, glm::distance(a.GetTransform().Position(), b.GetTransform().Position()));
  }
  EXPECT_GT(closest, 0.6f);  // radii 0.5 each: they may brush, never pass through
  EXPECT_FALSE(a.HasPath());
  EXPECT_FALSE(b.HasPath());
  EXPECT_GT(a.GetTransform().Position().x, 5);
  EXPECT_LT(b.GetTransform().Position().x, -5);
}

TEST(NavCrowdTest, SameSeedGivesTheSameCrowdRun) {
  // Start points and targets come from the scene's own generator. An agent draws a new target only
  // once it has no path, so a small difference in motion also shifts every later draw.
  auto run = [](uint64_t seed) {
    NavRig rig(seed);
    rig.Floor();
    rig.Obstacle(0, 0);
    rig.Obstacle(-6, 5);
    EXPECT_TRUE(rig.nav.Build());
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 12; ++i) {
      Vec3 p;
      EXPECT_TRUE(rig.nav.RandomPoint(rig.scene.GetRandom(), p));
      agents.push_back(&rig.Agent(p));
    }
    std::vector<Vec3> trace;
    for (int step = 0; step < 300; ++step) {
      for (NavAgent* a : agents) {
        if (a->HasPath()) continue;
        Vec3 target;
        EXPECT_TRUE(rig.nav.RandomPoint(rig.scene.GetRandom(), target));
        a->SetDestination(target);
      }
      rig.Steps(1);
      for (NavAgent* a : agents) trace.push_back(a->GetTransform().Position());
    }
    return trace;
  };
  const auto first = run(11);
  // Compares all 300 x 12 = 3600 positions exactly, without a tolerance.
  EXPECT_EQ(first, run(11));
  EXPECT_NE(first, run(12));
}

}  // namespace
}  // namespace engine::test
