// Drop points: the highlight for items they take, the keeper walking into their trigger volume, and a
// creature's flight into the machine's drop target with what its arrival counts.

#include "catching/AnimalDropPoint.h"
#include "catching/DraggableDropAnimator.h"
#include "catching/GrabPoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/catching/CatchingFixture.h"
#include "services/AnalyticsManager.h"

namespace game::test {
namespace {

using Tidewell::MissionType;

// Tests a drop point from highlight to arrival. A raise on the start-drag channel shows the
// highlight if the point takes the item, and a body entering the trigger raises the player-enter
// channel. DropItem then hides the highlight and sends the creature flying to the target, where
// arrival raises the reached-target channel, disables the creature and counts for the mission. The
// spawn helpers wire points and items to shared channels, which is how they hear of one another.
class DropPointTest : public CatchingFixture {
 protected:
  // A drop point of type T with a trigger sphere of radius 1 at `at`, its drop target 2 m above.
  template <class T>
  T& SpawnDropPoint(const engine::Vec3& at) {
    scene.BeginBuild();
    engine::SceneObject& o = scene.CreateObject("DropPoint");
    o.GetTransform().SetPosition(at);
    o.AddComponent<engine::SphereCollider>().SetRadius(1);
    o.GetComponent<engine::SphereCollider>()->SetIsTrigger(true);
    engine::SceneObject& target = scene.CreateObject("Target", &o.GetTransform());
    target.GetTransform().SetLocalPosition({0, 2, 0});
    engine::SceneObject& highlight = scene.CreateObject("Highlight", &o.GetTransform());
    // Starts hidden, so finding it active later proves that the drag start showed it.
    highlight.SetActive(false);
    T& point = o.AddComponent<T>();
    point.targetDrop = &target;
    point._interactionPoint = &highlight;
    point._startDragChannel = &startDrag;
    point._draggableReachedTargetChannel = &reachedTarget;
    point._playerEnterEventChannel = &enteredDropPoint;
    scene.EndBuild();
    return point;
  }

  // A plain catchable item (a portal part) with its own start-drag channel.
  DraggableItem& SpawnPortalPart() {
    return Spawn<DraggableItem>("PortalPart", [this](DraggableItem& i) {
      i._internalInit = true;
      i._startDragChannel = &startDrag;
    });
  }

  DropPointEventChannelSO& enteredDropPoint = MakeAsset<DropPointEventChannelSO>();
};

TEST_F(DropPointTest, HighlightShowsOnlyWhenAnItemItTakesStartsBeingDragged) {
  struct Case {
    bool animalPoint;
    bool creature;
    bool shown;
  };
  // An animal point takes a creature but ignores a portal part, while a plain point takes the
  // portal part.
  for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, false, true}}) {
    DragDropPoint& point = c.animalPoint
                               ? static_cast<DragDropPoint&>(SpawnDropPoint<AnimalDropPoint>({0, 0, 0}))
                               : SpawnDropPoint<DragDropPoint>({0, 0, 0});
    DraggableItem& item = c.creature
                              ? static_cast<DraggableItem&>(SpawnCreature(CreatureTemplate(), {5, 0, 0}))
                              : SpawnPortalPart();
    scene.AdvanceFixedSteps(1);
    RopeAndTie(item);
    EXPECT_EQ(point._interactionPoint->ActiveSelf(), c.shown)
        << "animal point " << c.animalPoint << ", creature " << c.creature;
    // The old point and item are removed before the next case, so that one drag start is not heard
    // by points from earlier cases.
    scene.Destroy(point.Object());
    scene.Destroy(item.Object());
    scene.AdvanceFixedSteps(1);
  }
}

TEST_F(DropPointTest, BodyEnteringTheTriggerVolumeAnnouncesTheDropPointOnce) {
  DragDropPoint& point = SpawnDropPoint<AnimalDropPoint>({0, 0, 0});
  std::vector<DragDropPoint*> entered;
  enteredDropPoint.RegisterListener(
      engine::Callback<DragDropPoint*>::Function([&entered](DragDropPoint* p) { entered.push_back(p); }));
  engine::SceneObject& walker = scene.CreateObject("Walker");
  walker.GetTransform().SetPosition({5, 0, 0});
  // A kinematic body goes where the test puts it and is not pushed by forces or contacts.
  walker.AddComponent<engine::Rigidbody>().SetKinematic(true);
  walker.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
  // The spheres meet when their centres are 1 + 0.5 = 1.5 apart, at about step 35. The last
  // position is x = 1.1, still overlapping, so several steps are spent inside and must yield one
  // announcement.
  for (int step = 0; step < 40; ++step) {  // walks through the volume along -x
    walker.GetTransform().SetPosition({5.0f - 0.1f * static_cast<float>(step), 0, 0});
    scene.AdvanceFixedSteps(1);
  }
  EXPECT_EQ(entered, std::vector<DragDropPoint*>{&point});
}

TEST_F(DropPointTest, CreatureFliesAlongTheHeightCurveAndEndsExactlyOnTheTarget) {
  SpawnCatalogue(nullptr);
  auto& missions = StartMission(MissionType::DropAnimal, AreaType::Area1);
  Spawn<AnalyticsManager>("Analytics");
  AnimalDropPoint& point = SpawnDropPoint<AnimalDropPoint>({10, 0, 4});
  CreatureTuning t;
  // A flight of one second makes the step counts below easy to follow.
  t.dragDuration = 1;
  DraggableAnimal& a = SpawnCreature(CreatureTemplate(t), {0, 1, 0}, 1);
  ItemLog arrived;
  arrived.Listen(reachedTarget);
  std::vector<int32_t> disabled;
  a.OnDisabled.Add(
      engine::Callback<int32_t>::Function([&disabled](int32_t i) { disabled.push_back(i); }, &a));
  scene.AdvanceFixedSteps(1);
  RopeAndTie(a);

  point.DropItem(&a);
  EXPECT_EQ(a.CurrentState(), DraggableState::AnimatingToTarget);
  EXPECT_FALSE(point._interactionPoint->ActiveSelf());

  // The flight goes from (0, 1, 0) to (10, 2, 4), so half way is x = 5 and z = 2. The height there
  // is the start's 1 plus the curve's 2, not a blend towards the target's height. Half way falls
  // on step 26 and arrival on step 51, so each half takes 25 steps after one initial step.
  scene.AdvanceFixedSteps(26);  // half way: x and z half way, height start + the curve's peak
  const engine::Vec3 mid = a.GetBodyTransform()->GetTransform().Position();
  EXPECT_NEAR(mid.x, 5, 1e-4f);
  EXPECT_NEAR(mid.z, 2, 1e-4f);
  EXPECT_NEAR(mid.y, 1 + 2, 1e-4f);

  scene.AdvanceFixedSteps(24);  // 1 s of flight not yet over
  EXPECT_TRUE(arrived.raised.empty());
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(arrived.raised, std::vector<DraggableItem*>{&a});
  // Compared without a tolerance: the body must land on the target's position itself, not merely
  // near it.
  EXPECT_EQ(a.GetBodyTransform()->GetTransform().Position(), point.targetDrop->GetTransform().Position());
  EXPECT_EQ(a.CurrentState(), DraggableState::Disabled);
  // The announced value is the spawn index given to SpawnCreature above.
  EXPECT_EQ(disabled, std::vector<int32_t>{1});
  EXPECT_EQ(missions.CurrentValue(), 1);

  // A further second shows that arrival is neither raised nor counted again.
  scene.AdvanceSeconds(1.0);
  EXPECT_EQ(arrived.raised.size(), 1u);
  EXPECT_EQ(missions.CurrentValue(), 1);
}

}  // namespace
}  // namespace game::test
