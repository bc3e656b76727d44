// A wild creature: set up from the catalogue, limp as a ragdoll once roped, counted when its drag
// starts, and announcing its spawn point when disabled.

#include "catching/AnimalMovementController.h"
#include "catching/ChaseController.h"
#include "catching/GrabPoint.h"
#include "character/MovementController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RagdollBlender.h"
#include "engine/physics/Rigidbody.h"
#include "game/catching/CatchingFixture.h"

namespace game::test {
namespace {

using Tidewell::MissionType;

// Tests a wild creature from spawning to disabling. The constructor spawns the catalogue before a
// test builds its creature, so level and mass come from catalogue data. The tests then step the
// scene and drive the creature through its own calls or through RopeAndTie. Results are read from
// its state, its ragdoll object, the start-drag channel and the mission counter.
class DraggableAnimalTest : public CatchingFixture {
 protected:
  DraggableAnimalTest() { SpawnCatalogue(nullptr); }
};

TEST_F(DraggableAnimalTest, BodyIsTheRagdollBoneOfTheBodyOrTheBodyItselfWithoutARagdoll) {
  struct Case {
    bool ragdoll;
    const char* bodyName;  // the object GetBodyTransform answers
    bool boneBody;         // GetBoneRigidbody answers a body
  };
  // Without a ragdoll the body is the creature's own object, "Ant", and there is no bone to
  // answer. With one, it is the "Body" bone of the physics copy.
  for (const Case& c : {Case{false, "Ant", false}, Case{true, "Body", true}}) {
    DraggableAnimal& a = SpawnCreature(CreatureTemplate({}, c.ragdoll), {0, 0, 0});
    scene.AdvanceFixedSteps(2);
    engine::SceneObject* body = a.GetBodyTransform();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Name(), c.bodyName);
    EXPECT_EQ(a.GetBoneRigidbody(a.transformToMove.Get()) != nullptr, c.boneBody) << "ragdoll " << c.ragdoll;
    if (c.ragdoll) {
      EXPECT_EQ(body->GetTransform().Parent(), &a.ragdoll->Object().GetTransform());  // the physics copy
      EXPECT_EQ(a.GetBoneRigidbody(a.transformToMove.Get()), a.GetBodyRigidbody());
    }
    // Both cases spawn at the origin, so the first creature is destroyed and a step is run before
    // the second is built.
    scene.Destroy(a.Object());
    scene.AdvanceFixedSteps(1);
  }
}

TEST_F(DraggableAnimalTest, CatalogueMassScalesTheRagdollWhichIsSwitchedOffUntilARopeIsThrown) {
  DraggableAnimal& a = SpawnCreature(CreatureTemplate({}, true), {0, 0, 0});
  EXPECT_EQ(a.Level(), 1);
  scene.AdvanceFixedSteps(3);
  engine::Rigidbody* bone = a.GetBodyRigidbody();
  ASSERT_NE(bone, nullptr);
  EXPECT_FLOAT_EQ(bone->Mass(), 3 * 2);  // the bone's mass times the catalogue's MassScale
  EXPECT_FALSE(a.IsRagdollEnabled());
  EXPECT_FALSE(a.ragdoll->Enabled());
  EXPECT_FALSE(a.ragdoll->Object().ActiveSelf());

  // The delay is checked from both sides: 0.4 s after the drag starts the bones are still
  // kinematic, and at 0.6 s they have been released to physics.
  a.delayDisableKinematic = 0.5f;
  a.OnRopeAttachStart(nullptr);
  EXPECT_TRUE(a.IsRagdollEnabled());
  EXPECT_TRUE(a.ragdoll->Object().ActiveSelf());
  EXPECT_EQ(a.CurrentState(), DraggableState::Attaching);
  // StartDrag acts from Attaching, so OnRopeAttachStart has to come first.
  a.StartDrag();
  scene.AdvanceSeconds(0.4);
  EXPECT_TRUE(a.IsRagdollKinematic());
  scene.AdvanceSeconds(0.2);
  EXPECT_FALSE(a.IsRagdollKinematic());
  EXPECT_TRUE(a.ragdoll->FreeFall());
  EXPECT_FLOAT_EQ(a.ragdoll->RagdolledBlend(), 1);
}

TEST_F(DraggableAnimalTest, DragStartCatchesItStopsItsMovementAndCountsForItsAreasMission) {
  auto& missions = StartMission(MissionType::CatchAnimal, AreaType::Area1);
  ItemLog started;
  started.Listen(startDrag);
  DraggableAnimal& a = SpawnCreature(CreatureTemplate(), {0, 0, 0});
  // Switched on by hand, so that finding it off later proves the drag start hid it.
  a._toEnableOnPointTarget->SetActive(true);
  scene.AdvanceFixedSteps(1);

  RopeAndTie(a);
  EXPECT_EQ(a.CurrentState(), DraggableState::Dragged);
  EXPECT_EQ(started.raised, std::vector<DraggableItem*>{&a});
  EXPECT_EQ(missions.CurrentValue(), 1);
  EXPECT_TRUE(a.chaseController->IsCatched());
  EXPECT_FALSE(a.movementController->Enabled());
  EXPECT_FALSE(a.movementController->_movementController->Enabled());
  EXPECT_FALSE(a._toEnableOnPointTarget->ActiveSelf());
  EXPECT_FALSE(a._collider->Enabled());
  EXPECT_FALSE(a.Object().GetComponent<engine::Rigidbody>()->IsKinematic());

  // A creature of another area does not count for this mission.
  DraggableAnimal& other = SpawnCreature(CreatureTemplate(), {5, 0, 0});
  // The area is changed before roping because the mission counts at drag start; the counter keeps
  // the 1 from the first creature.
  other.Init(0, AnimalType::Ant, AreaType::Area2);
  RopeAndTie(other);
  EXPECT_EQ(missions.CurrentValue(), 1);
}

TEST_F(DraggableAnimalTest, DisabledCreatureAnnouncesItsSpawnPointOnceRareOnesWithMinusOne) {
  for (const int32_t index : {2, -1}) {
    DraggableAnimal& a = SpawnCreature(CreatureTemplate({}, true), {0, 0, 0}, index);
    scene.AdvanceFixedSteps(2);
    // Attaching a rope switches the ragdoll on, which gives Disable something to switch off.
    a.OnRopeAttachStart(nullptr);
    std::vector<int32_t> announced;
    a.OnDisabled.Add(
        engine::Callback<int32_t>::Function([&announced](int32_t i) { announced.push_back(i); }));
    a.Disable();
    // The repeated call must add nothing: the list still holds a single index.
    a.Disable();
    EXPECT_EQ(announced, std::vector<int32_t>{index});
    EXPECT_EQ(a.CurrentState(), DraggableState::Disabled);
    EXPECT_FALSE(a.IsRagdollEnabled());
    EXPECT_FALSE(a.ragdoll->Object().ActiveSelf());
  }
}

}  // namespace
}  // namespace game::test
