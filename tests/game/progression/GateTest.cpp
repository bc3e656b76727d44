/*
 * Checks a gate by advancing scene time by hand, first alone and then under the level manager's
 * rules. The spawn helper builds the gate with a three-state animator and a child body that blocks
 * the way, and keeps that body in a shared field, so it has to run before a test looks at the
 * body. The rule tests reuse it: their loader saves a mission index, spawns the managers and the
 * level around the gate, then initialises the level manager, which decides whether the gate opens,
 * stays shut or goes away.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/nav/NavSurface.h"
#include "engine/physics/BoxCollider.h"
#include "game/support/GameFixture.h"
#include "progression/Gate.h"
#include "progression/MissionData.h"
#include "progression/TwMissionsManager.h"

namespace game::test {
namespace {

using Tidewell::MissionType;
using Tidewell::TwMissionsManager;

// A gate with its blocking body and an animator that knows the two states.
class GateTest : public GameFixture {
 protected:
  Gate& SpawnGate(float delayUnlock = 0.5f, float delayDisable = 1.0f) {
    return Spawn<Gate>("Gate", [this, delayUnlock, delayDisable](Gate& g) {
      body = &scene.CreateObject("Body", &g.GetTransform());
      auto& anim = g.Object().AddComponent<engine::Animator>();
      // The names have to match animOpen and animClose below, since the tests ask the animator for
      // its state by name.
      for (const char* state : {"Idle", "Open", "Close"}) {
        anim.states.emplace_back();
        anim.states.back().name = state;
      }
      g.animator = &anim;
      g.animOpen = "Open";
      g.animClose = "Close";
      g.collider = body;
      g.delayUnlock = delayUnlock;
      g.delayDisableAfterOpen = delayDisable;
    });
  }

  engine::SceneObject* body = nullptr;
};

TEST_F(GateTest, OpensAfterItsDelaysAndIsRemovedAfterwards) {
  Gate& gate = SpawnGate(0.5f, 1.0f);
  ASSERT_TRUE(gate.IsLocked());

  gate.Open(false);
  EXPECT_FALSE(gate.IsLocked()) << "unlocked at once";
  // The two advances end at 0.48 s and 0.52 s, just before and just after the delay of 0.5 s.
  scene.AdvanceSeconds(0.48);
  EXPECT_TRUE(body->ActiveSelf()) << "still blocking during delayUnlock";
  scene.AdvanceSeconds(0.04);
  EXPECT_FALSE(body->ActiveSelf());
  EXPECT_TRUE(gate.animator->IsInState("Open"));
  EXPECT_TRUE(gate.Object().ActiveSelf());
  // Now at 1.52 s, past 0.5 + 1.0, the sum of both delays.
  scene.AdvanceSeconds(1.0);
  EXPECT_FALSE(gate.Object().ActiveSelf()) << "removed delayDisableAfterOpen after the opening";
}

// A wall across the floor whose only gap is the gate's body: walkers find the way once it opens and
// lose it when it closes again.
TEST_F(GateTest, WalkersUseTheWayOnceTheGateIsOpen) {
  scene.BeginBuild();
  engine::SceneObject& floor = scene.CreateObject("Floor");
  floor.AddComponent<engine::NavSurface>().SetSize(engine::Vec3(30, 0, 30));
  // Each wall is 14 wide, so they run from -16 to -2 and from 2 to 16 and leave a gap of 4. The
  // body is 4.5 wide and overlaps both ends by 0.25, which leaves no slit beside a shut gate.
  for (float x : {-9.0f, 9.0f}) {
    engine::SceneObject& wall = scene.CreateObject("Wall");
    wall.GetTransform().SetPosition(engine::Vec3(x, 1, 0));
    wall.AddComponent<engine::BoxCollider>().SetSize(engine::Vec3(14, 2, 1));
  }
  scene.EndBuild();
  Gate& gate = SpawnGate(0.1f, 5.0f);
  gate.GetTransform().SetPosition(engine::Vec3(0, 1, 0));
  body->AddComponent<engine::BoxCollider>().SetSize(engine::Vec3(4.5f, 2, 1));
  auto& nav = scene.GetSystem<engine::NavMeshSystem>();
  const engine::Vec3 near(0, 0, -8), far(0, 0, 8);
  // The step lets the mesh be built. Without the check for it, the unreachable result below could
  // come from having no mesh at all.
  scene.AdvanceFixedSteps(1);
  ASSERT_TRUE(nav.HasNavMesh()) << nav.LastError();
  EXPECT_FALSE(nav.IsReachable(near, far));

  gate.Open(false);
  scene.AdvanceSeconds(0.2);
  EXPECT_TRUE(nav.IsReachable(near, far));

  // With a delayDisable of 5 s the gate object is still active at 0.2 s and can be closed again.
  gate.Close();
  scene.AdvanceFixedSteps(1);
  EXPECT_FALSE(nav.IsReachable(near, far));
}

TEST_F(GateTest, OpenAndCloseAreIgnoredInTheStateTheyWouldReach) {
  Gate& gate = SpawnGate();
  gate.Close();  // locked already
  EXPECT_TRUE(gate.IsLocked());
  EXPECT_FALSE(gate.animator->IsInState("Close"));

  gate.Open(true);
  EXPECT_TRUE(gate.OpenedWithCamera());
  gate.Open(false);  // unlocked already: not a second opening, not a second camera decision
  EXPECT_TRUE(gate.OpenedWithCamera());
}

// Closing a gate whose opening is still on its way keeps it closed: the pending opening is dropped.
TEST_F(GateTest, CloseDuringTheOpeningDelayKeepsTheGateShut) {
  Gate& gate = SpawnGate(0.5f, 1.0f);
  gate.Open(false);
  scene.AdvanceSeconds(0.2);
  gate.Close();
  EXPECT_TRUE(gate.IsLocked());
  EXPECT_TRUE(gate.animator->IsInState("Close"));
  // Runs to 3.2 s, past 0.5 s and 1.5 s, when the body and then the gate would have gone had the
  // opening continued.
  scene.AdvanceSeconds(3);
  EXPECT_TRUE(body->ActiveSelf());
  EXPECT_TRUE(gate.Object().ActiveSelf());
}

// The level manager's gate rules, with UnlockGateWhenEndingMission 3 in a list of six one-count
// missions, the gate on the scene's level.
class GateRulesTest : public GateTest {
 protected:
  GateRulesTest() {
    for (int i = 0; i < 6; ++i) {
      Tidewell::MissionData m;
      m.Type = MissionType::StackAnimal;
      // A count of 1 lets a single ProceedValue call end the mission.
      m.Value = 1;
      missionsData.Missions.push_back(m);
    }
    missionsData.UnlockGateWhenEndingMission = 3;
    levelData.MissionsData = &missionsData;
    settings.Levels = {&levelData};
  }

  // Builds the level with the missions resumed at `missionIndex`.
  LevelManager& Load(int32_t missionIndex, bool hasGate = true) {
    missionsData.HasGate = hasGate;
    // Saved before the missions manager is spawned, so that it resumes at this index.
    store.Save("missionIndex", TwMissionsManager::SavedIndexFor(missionIndex, 6));
    Spawn<DataManager>("Data", [this](DataManager& d) { d._gameSettings = &settings; });
    missions = &Spawn<TwMissionsManager>("Missions", [](TwMissionsManager& m) {
      m.delayEndMission = 1;
      m.delayStartMission = 2;
    });
    // Zero delays leave the mission's own times to wait for. The gate comes before the level,
    // whose setup stores the pointer.
    gate = &SpawnGate(0, 0);
    Level& level = Spawn<Level>("Level", [this](Level& l) { l.gate = gate; });
    LevelManager& manager =
        Spawn<LevelManager>("LevelManager", [&level](LevelManager& m) { m.level = &level; });
    manager.Init();
    return manager;
  }

  GameSettings& settings = MakeAsset<GameSettings>();
  LevelData& levelData = MakeAsset<LevelData>();
  LevelMissionsData& missionsData = MakeAsset<LevelMissionsData>();
  TwMissionsManager* missions = nullptr;
  Gate* gate = nullptr;
};

TEST_F(GateRulesTest, PastTheMissionTheGateOpensAtLoadWithoutTheCamera) {
  Load(4);
  ASSERT_EQ(missions->CurrentMissionIndex(), 4);
  EXPECT_FALSE(gate->IsLocked());
  EXPECT_FALSE(gate->OpenedWithCamera());
  scene.AdvanceSeconds(0.1);
  EXPECT_FALSE(body->ActiveSelf());
}

TEST_F(GateRulesTest, OnTheMissionTheGateOpensWithTheCameraOnceItsRewardIsGiven) {
  Load(3);
  ASSERT_EQ(missions->CurrentMissionIndex(), 3);
  EXPECT_TRUE(gate->IsLocked()) << "mission 3 has not ended";

  scene.AdvanceSeconds(2.1);  // the mission starts
  missions->ProceedValue(MissionType::StackAnimal);
  ASSERT_TRUE(missions->IsMissionEnded());
  // The checks fall 0.9 s and 1.1 s after the mission's end, on either side of the 1 s
  // delayEndMission.
  scene.AdvanceSeconds(0.9);
  EXPECT_TRUE(gate->IsLocked()) << "ended, but the reward comes delayEndMission later";
  scene.AdvanceSeconds(0.2);
  EXPECT_FALSE(gate->IsLocked());
  EXPECT_TRUE(gate->OpenedWithCamera());
}

TEST_F(GateRulesTest, BeforeTheMissionTheGateStaysShutThroughEarlierRewards) {
  Load(2);
  scene.AdvanceSeconds(2.1);
  missions->ProceedValue(MissionType::StackAnimal);  // mission 2 ends; its reward moves to mission 3
  scene.AdvanceSeconds(1.2);
  ASSERT_EQ(missions->CurrentMissionIndex(), 3);
  EXPECT_TRUE(gate->IsLocked());
  EXPECT_TRUE(body->ActiveSelf());
}

TEST_F(GateRulesTest, ALevelWithoutAGateRemovesItAtLoad) {
  // Mission 4 is past mission 3, so with a gate in the level this load would open it; here the
  // whole object goes inactive.
  Load(4, /*hasGate=*/false);
  EXPECT_FALSE(gate->Object().ActiveSelf());
}

}  // namespace
}  // namespace game::test
