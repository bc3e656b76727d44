// The waypoint: which target and markers each point type gives, the mission table, the line's reach
// rules, the wild-area markers that follow the keeper's arrival, and the callers that move it on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/presentation/PresentationFixture.h"
#include "presentation/LineTowards.h"
#include "presentation/WaypointIndicationManager.h"
#include "shop/ShrinkedAnimal.h"

namespace game::test {
namespace {

using Tidewell::MissionData;
using Tidewell::MissionType;

// An empty reference becomes a visible entry, so a missing marker shows up as a list mismatch
// instead of a null dereference.
std::vector<std::string> Names(const std::vector<engine::Ref<engine::SceneObject>>& objects) {
  std::vector<std::string> names;
  for (const engine::Ref<engine::SceneObject>& o : objects) names.push_back(o ? o->Name() : "<empty>");
  return names;
}

std::string NameOf(const engine::SceneObject* o) {
  return o ? o->Name() : "<none>";
}

// Adds short access to the wild creatures and markers of the built level. The helpers read objects
// that Build creates, so they are usable after Build has run.
class WaypointTest : public PresentationFixture {
 protected:
  // Looks the creature up on each call, so after a respawn the same index gives the new creature
  // and not the one it replaced.
  DraggableAnimal& Creature(size_t index) const { return *Area1().DraggableItems()[index]; }
  // Reads the marker's own active flag; the name must exist in the scene, because the result of
  // Find is dereferenced unchecked.
  bool MarkerOn(const std::string& name) const { return Find(name)->ActiveSelf(); }
  // The line reacts to a move in a fixed step, so one is run before the caller checks anything.
  void MoveKeeper(const engine::Vec3& position) {
    keeper->GetTransform().SetPosition(position);
    scene.AdvanceFixedSteps(1);
  }
};

TEST_F(WaypointTest, EachPointTypeGivesItsTargetAndMarkers) {
  Build();
  struct Case {
    PointType type;
    std::string target;
    std::vector<std::string> markers;
  };
  // The three ants' markers share one name, so this list proves their number but not which ant
  // each belongs to.
  const std::vector<std::string> antMarkers = {"Marker", "Marker", "Marker"};
  const Case cases[] = {
      {PointType::DropPoint, "DropPoint", {"DropPointMarker"}},
      {PointType::Shop, "Shop", {"ShopMarker"}},
      {PointType::Area1, "Ant", antMarkers},  // the first idle creature; the area's markers
      {PointType::Area2, "Area2Own", {}},     // no creature: the area's own target
      {PointType::StackPoint, "ShrunkAnt", {"ShrunkAntMarker"}},  // the waiting shrunk ant of Area1
      {PointType::FirstGarden, "Garden0", {"Garden0Marker"}},
      {PointType::Reception, "Reception", {"ReceptionMarker"}},
      {PointType::ShrinkUpgrade, "ShrinkUpgrade", {"ShrinkUpgradeMarker"}},
      {PointType::Garden, "Garden1", {"Garden1Marker"}},  // the mission's ShrinkedAreaIndex
      {PointType::Area1ShrinkedRare, "RareArea2", {}},    // no Area1 rare garden: the first one
      {PointType::Area3ShrinkedRare, "RareArea3", {}},
      {PointType::FirstZoneDisplay, "ZoneDisplay", {"ZoneDisplayMarker"}},
      {PointType::Enterance, "DropPoint", {}},  // camera-only types fall back to the drop point
      {PointType::Zone2, "DropPoint", {}},
      {PointType::PickableRope, "DropPoint", {}},
  };
  // Target and markers come from two separate lookups, and both are checked for each type because
  // they can differ: Area2 gives a target but an empty marker list.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    EXPECT_EQ(NameOf(waypoint->GetPointTarget(c.type).Target.Get()), c.target);
    EXPECT_EQ(Names(waypoint->GetObjectsToEnableOnPointTarget(c.type)), c.markers);
  }
  // All three ants have the same name, so the table cannot tell them apart; comparing the object's
  // address proves that the first one is chosen.
  EXPECT_EQ(waypoint->GetPointTarget(PointType::Area1).Target.Get(), &Creature(0).Object());
}

TEST_F(WaypointTest, NothingWaitingFallsBackToTheAreaAndTheMachine) {
  Build();
  for (size_t i = 0; i < 3; ++i) RopeAndTie(Creature(i));  // no creature of Area1 is idle any more
  EXPECT_EQ(NameOf(waypoint->GetPointTarget(PointType::Area1).Target.Get()), "Area1Own");

  // Build restores one shrunk ant, so removing the front one leaves none waiting and the lookup
  // must turn to the machine's own stack point.
  machine->RemoveAnimalFromGarden(machine->ShrinkedAnimals().front().Get());
  const ::PointTarget stack = waypoint->GetPointTarget(PointType::StackPoint);
  EXPECT_EQ(NameOf(stack.Target.Get()), "StackPoint");
  EXPECT_EQ(Names(waypoint->GetObjectsToEnableOnPointTarget(PointType::StackPoint)),
            std::vector<std::string>{"StackPointMarker"});
}

TEST_F(WaypointTest, MissionTypesMapToTheirPointTypes) {
  struct Case {
    MissionType type;
    AreaType area;
    PointType expected;
  };
  // The area matters for CatchAnimal alone: DropAnimal with Area3 still gives DropPoint. The cast
  // values 4 and 99 stand outside the handled areas and mission types and must give None.
  const Case cases[] = {
      {MissionType::CatchAnimal, AreaType::Area1, PointType::Area1},
      {MissionType::CatchAnimal, AreaType::Area4, PointType::Area4},
      {MissionType::CatchAnimal, static_cast<AreaType>(4), PointType::None},
      {MissionType::DropAnimal, AreaType::Area3, PointType::DropPoint},
      {MissionType::StackAnimal, AreaType::Area1, PointType::StackPoint},
      {MissionType::PlaceAnimalInGraden, AreaType::Area1, PointType::Garden},
      {MissionType::GetAnimalPicked, AreaType::Area1, PointType::None},
      {MissionType::SellAnimal, AreaType::Area1, PointType::Reception},
      {MissionType::CollectMoney, AreaType::Area1, PointType::None},
      {MissionType::ReachLevel, AreaType::Area1, PointType::FirstZoneDisplay},
      {MissionType::UpgradeMachine, AreaType::Area1, PointType::ShrinkUpgrade},
      {MissionType::UpgradeRopeAmount, AreaType::Area1, PointType::Shop},
      {static_cast<MissionType>(99), AreaType::Area1, PointType::None},
  };
  for (const Case& c : cases) {
    MissionData m;
    m.Type = c.type;
    m.AreaType = c.area;
    EXPECT_EQ(WaypointIndicationManager::GetMissionPointType(m), c.expected) << static_cast<int>(c.type);
  }
}

// Build has already let 2.1 s pass since the instructions popup closed, so the line is expected to
// come on between 2.1 s and 4.1 s after that event.
TEST_F(WaypointTest, MissionPointsTheLineAfterItsDelayAndItsEndTakesLineAndMarkersAway) {
  Build();
  EXPECT_FALSE(lineTowards->IsEnabled());  // Init at the mission's start
  scene.AdvanceSeconds(2.0);               // the missions' pointer delay
  EXPECT_TRUE(lineTowards->IsEnabled());
  EXPECT_EQ(NameOf(lineTowards->Target()), "Garden1");
  EXPECT_TRUE(MarkerOn("Garden1Marker"));
  EXPECT_TRUE(waypoint->IsPointTargetEnabled(PointType::Garden));

  // The fixture sets the mission's value to 10, so ten reports complete it. No time passes before
  // the checks, so line and marker must go off within the last call.
  for (int i = 0; i < mission.Value; ++i) missions->ProceedValue(MissionType::PlaceAnimalInGraden);
  EXPECT_FALSE(lineTowards->IsEnabled());
  EXPECT_FALSE(MarkerOn("Garden1Marker"));
  EXPECT_TRUE(waypoint->IsDisabled());
}

// No time is advanced after Build, so the mission's own delayed waypoint cannot replace the drop
// point during the test.
TEST_F(WaypointTest, EnableNoneChangesNothing) {
  Build();
  waypoint->Enable(PointType::DropPoint);
  waypoint->Enable(PointType::None);
  EXPECT_EQ(waypoint->CurrentPointerTowardsPointType(), PointType::DropPoint);
  EXPECT_EQ(waypoint->CurrentEnabledPointType(), PointType::DropPoint);
  EXPECT_TRUE(lineTowards->IsEnabled());
  EXPECT_EQ(NameOf(lineTowards->Target()), "DropPoint");
  EXPECT_TRUE(MarkerOn("DropPointMarker"));
}

TEST_F(WaypointTest, MissionWithoutAWaypointTypeLeavesTheLineOff) {
  // Must come before Build, which copies the mission into the level's mission data.
  mission.Type = MissionType::CollectMoney;
  Build();
  scene.AdvanceSeconds(2.0);
  EXPECT_FALSE(lineTowards->IsEnabled());
  EXPECT_TRUE(waypoint->IsDisabled());
}

TEST_F(WaypointTest, WildAreaMarkersGoOffOnArrivalAndComeBackOnLeaving) {
  Build();
  waypoint->Enable(PointType::Area1);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(Creature(i).ToEnableOnPointTarget()->ActiveSelf());
  // 18 m from the first ant at z = 20, well out of reach, so this step gives a visible line to
  // start from.
  MoveKeeper({0, 0, 2});
  EXPECT_TRUE(lineTowards->IsVisible());

  // With the 3 m of height the full distance would be about 5.4 m, over the 5 m that applies to a
  // target without its own reach, so the line would stay if height counted.
  MoveKeeper({0, 3, 15.5f});  // 4.5 m from the first ant on the ground plane (height does not count)
  EXPECT_FALSE(lineTowards->IsVisible());
  for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(Creature(i).ToEnableOnPointTarget()->ActiveSelf());
  EXPECT_FALSE(line->Enabled());

  MoveKeeper({0, 0, 2});
  EXPECT_TRUE(lineTowards->IsVisible());
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(Creature(i).ToEnableOnPointTarget()->ActiveSelf());
  // The line lies level at the keeper's height, from him to the target.
  EXPECT_EQ(line->GetPosition(0), engine::Vec3(0, 0, 2));
  EXPECT_EQ(line->GetPosition(1), engine::Vec3(0, 0, 20));
}

TEST_F(WaypointTest, ReachingAnyOtherTargetHidesOnlyTheLine) {
  Build();
  waypoint->Enable(PointType::DropPoint);
  // The drop point stands at z = 40, so the keeper is 2 m away and within reach. Its marker stays
  // on, unlike the markers of a wild area.
  MoveKeeper({0, 0, 38});
  EXPECT_FALSE(lineTowards->IsVisible());
  EXPECT_TRUE(MarkerOn("DropPointMarker"));
}

// A place without a point type (a portal part in the level): the line goes there with its reach, and
// the wild area it pointed at before no longer switches its markers when the keeper arrives.
TEST_F(WaypointTest, APlaceWithoutATypeTakesTheLineButNoMarkers) {
  Build();
  waypoint->Enable(PointType::Area1);
  engine::SceneObject& place = Make("Place", nullptr, {0, 0, 20});
  waypoint->EnableTowards({&place, 2, {}});
  EXPECT_TRUE(waypoint->IsPointingAt(&place));
  EXPECT_EQ(waypoint->CurrentPointerTowardsPointType(), PointType::None);
  EXPECT_EQ(lineTowards->CurrentMinDistance(), 2.0f);
  MoveKeeper({0, 0, 18.5f});
  EXPECT_FALSE(lineTowards->IsVisible());
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(Creature(i).ToEnableOnPointTarget()->ActiveSelf());

  waypoint->EnableTowards({});  // nowhere to point: ignored
  EXPECT_TRUE(waypoint->IsPointingAt(&place));
  waypoint->DisablePointTowards();
  EXPECT_FALSE(waypoint->IsPointingAt(&place));
  EXPECT_FALSE(waypoint->IsLineInUse());
}

TEST_F(WaypointTest, AnEmptyMarkerListIsRememberedButKeepsTheMarkersState) {
  Build();
  waypoint->Enable(PointType::Area1);
  MoveKeeper({0, 0, 18});  // arrived: the area's markers are off
  ASSERT_FALSE(waypoint->IsTargetObjectEnabled());
  // This type has a target but no markers. The type and the empty list are stored, while the flag
  // keeps the false left by the arrival.
  waypoint->Enable(PointType::Area1ShrinkedRare);
  EXPECT_EQ(waypoint->CurrentEnabledPointType(), PointType::Area1ShrinkedRare);
  EXPECT_TRUE(waypoint->LastTargets().empty());
  EXPECT_FALSE(waypoint->IsTargetObjectEnabled());

  waypoint->Enable(PointType::Area1);
  // The same rule from the other side: the markers were just switched on again, so a type without
  // markers leaves the flag true.
  waypoint->Enable(PointType::PortalDropPoint);
  EXPECT_TRUE(waypoint->IsTargetObjectEnabled());
  EXPECT_TRUE(
      Creature(0).ToEnableOnPointTarget()->ActiveSelf());  // the new call does not switch old ones off
}

TEST_F(WaypointTest, ReachDistanceComesFromTheTargetOrTheLine) {
  Build();
  struct Case {
    int32_t reach;  // the target's MinDistanceToTarget
    float keeperZ;  // the target stands at z = 40
    bool lineVisible;
  };
  // The line hides when the distance is equal to the reach. A reach of -1 takes the line's own 5
  // m: z = 34.9 leaves 5.1 m and shows it, z = 35 leaves exactly 5 m and hides it. A reach of 0 is
  // a real value and hides it just at the target itself.
  const Case cases[] = {{-1, 34.9f, true}, {-1, 35, false},  {2, 37.9f, true},
                        {2, 38, false},    {0, 39.9f, true}, {0, 40, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reach);
    // Set before Enable, so that the waypoint hands the line a target that already carries this
    // case's reach.
    machine->AnimalDropPoint()->_pointTarget.MinDistanceToTarget = c.reach;
    // Back to 40 m from the target, so that a line hidden by the previous case does not decide
    // this one.
    MoveKeeper({0, 0, 0});
    waypoint->Enable(PointType::DropPoint);
    MoveKeeper({0, 0, c.keeperZ});
    EXPECT_EQ(lineTowards->IsVisible(), c.lineVisible) << c.keeperZ;
  }
}

TEST_F(WaypointTest, LineEventsFireOnlyWhenTheDrawnStateChanges) {
  Build();
  int reached = 0;
  int away = 0;
  lineTowards->OnReachedTarget.Add(engine::Callback<>::Function([&] { ++reached; }));
  lineTowards->OnGetAwayFromTarget.Add(engine::Callback<>::Function([&] { ++away; }));
  waypoint->Enable(PointType::DropPoint);  // drawn at once: no event for that
  // The distances to the target are 40, 39, 2, 1, 38 and 39 m. The 5 m limit is crossed inwards
  // once and outwards once, and the steps in between that stay on one side must raise no event.
  for (float z : {0.0f, 1.0f, 38.0f, 39.0f, 2.0f, 1.0f}) MoveKeeper({0, 0, z});
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(away, 1);
}

TEST_F(WaypointTest, CreatureSpawnedWhileItsAreaIsTheWaypointShowsItsMarker) {
  Build();
  waypoint->Enable(PointType::Area1);
  Area1().SpawnAllItems(false);  // fresh creatures in every spawn point
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(Creature(i).ToEnableOnPointTarget()->ActiveSelf());

  // With the indication over, the creatures of the next spawn must start with their markers off,
  // although the area is the one that was last pointed at.
  waypoint->DisableCurrentMissionIndicators();
  Area1().SpawnAllItems(false);
  for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(Creature(i).ToEnableOnPointTarget()->ActiveSelf());
}

TEST_F(WaypointTest, StackMissionSwitchesOffTheMarkersItLastSwitchedOn) {
  // A stack mission maps to the stack point, whose target is the waiting shrunk ant as long as
  // there is one.
  mission.Type = MissionType::StackAnimal;
  Build();
  scene.AdvanceSeconds(2.0);
  // The pointer is taken before the ant leaves the garden, so the later check looks at the very
  // marker the waypoint switched on.
  engine::SceneObject* shrunkMarker = Find("ShrunkAntMarker");
  ASSERT_NE(shrunkMarker, nullptr);
  EXPECT_TRUE(shrunkMarker->ActiveSelf());
  // The shrunk ant is stacked: the machine falls back to its stack point, yet the end of the mission
  // still switches off the marker that was switched on.
  machine->RemoveAnimalFromGarden(machine->ShrinkedAnimals().front().Get());
  waypoint->DisableCurrentMissionIndicators();
  EXPECT_FALSE(shrunkMarker->ActiveSelf());
  EXPECT_TRUE(waypoint->IsDisabled());
}

}  // namespace
}  // namespace game::test
