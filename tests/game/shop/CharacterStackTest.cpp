/*
 * Exercises the pile of shrunk creatures a character carries: its slot markers, its capacity, and
 * the rules for pushing and popping. Capacity comes either from an upgrade ladder or from a direct
 * call, and is capped by the maximum size. Pushes and pops each have a short cooldown on the
 * scene's clock, so the tests advance time between moves unless the refusal itself is being
 * checked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/CatalogueTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "game/shop/StackFixture.h"
#include "shop/CharacterStack.h"
#include "shop/ShrinkedAnimal.h"

namespace game::test {
namespace {

class CharacterStackTest : public StackFixture {};

TEST_F(CharacterStackTest, CreatesNamedSlotMarkersUnderTheColumn) {
  CharacterStack& stack = SpawnStack(4);
  // Markers exist up to _stackMaxSize, not just for the capacity of 4 asked for above. Heights
  // start at 1.0 and rise by 0.5, so marker 3 is expected at y 2.5.
  for (int32_t i = 0; i < stack._stackMaxSize; ++i) {
    engine::SceneObject* marker = stack.SlotMarker(i);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->Name(), "posStack" + std::to_string(i));
    EXPECT_EQ(&marker->GetTransform().Parent()->Object(), stack._parentStack.Get());
    EXPECT_FLOAT_EQ(marker->GetTransform().Position().y, 1.0f + 0.5f * static_cast<float>(i));
  }
  EXPECT_EQ(stack.SlotMarker(stack._stackMaxSize), nullptr);
}

// One row of the capacity table. The sign of ladderValue picks the source, so a row with -1 is
// built from setCapacity and its ladder asset is left unused.
struct CapacityCase {
  const char* what;
  float ladderValue;  // < 0: no ladder, SetCapacity(setCapacity) instead
  int32_t setCapacity;
  int32_t expected;
};

TEST_F(CharacterStackTest, CapacityComesFromTheLadderOrSetCapacityCappedByMaxSize) {
  const CapacityCase cases[] = {
      {"ladder value truncated", 3.9f, 0, 3}, {"ladder above max size", 15.0f, 0, 10},
      {"ladder exact", 4.0f, 0, 4},           {"worker capacity", -1, 6, 6},
      {"worker above max size", -1, 12, 10},
  };
  for (const CapacityCase& c : cases) {
    SCOPED_TRACE(c.what);
    UpgradeLevelsDataSO& ladder = MakeAsset<UpgradeLevelsDataSO>();
    // The third value of a rung is the capacity, kept as a float: 3.9 gives room for 3 creatures,
    // not 4.
    ladder.UpgradeLevels.levels = {{0, 0, c.ladderValue, false, 0}};
    CharacterStack& stack = c.ladderValue < 0 ? SpawnStack(c.setCapacity) : SpawnStack(0, &ladder);
    EXPECT_EQ(stack.CurrentCapacity(), c.expected);

    // A push never takes the count above the capacity.
    for (int32_t i = 0; i < stack._stackMaxSize + 1; ++i) {
      // One push more than the maximum size is tried, 0.1 s apart, so that the cooldown is not
      // what refuses the surplus. With a capacity of 3, the first three land and the later ones
      // leave the count at 3.
      stack.AddToStack(&SpawnAnimal(AnimalType::Ant));
      scene.AdvanceSeconds(0.1);
    }
    EXPECT_EQ(stack.Count(), c.expected);
    EXPECT_TRUE(stack.IsFull());
  }
}

TEST_F(CharacterStackTest, BoughtRungAppliesAtOnce) {
  UpgradeLevelsDataSO& ladder = MakeAsset<UpgradeLevelsDataSO>();
  ladder.UpgradeLevels.levels = {{0, 0, 2.0f, false, 0}, {1, 10, 5.0f, false, 0}};
  CharacterStack& stack = SpawnStack(0, &ladder);
  EXPECT_EQ(stack.CurrentCapacity(), 2);
  // Nothing is called on the stack here: it hears of the new rung from the ladder itself and goes
  // from 2 to 5.
  ladder.UpgradeLevels.Upgrade();
  EXPECT_EQ(stack.CurrentCapacity(), 5);
  stack.Object().SetActive(false);
  ladder.UpgradeLevels.SetLevel(0);  // a disabled stack no longer listens
  EXPECT_EQ(stack.CurrentCapacity(), 5);
}

TEST_F(CharacterStackTest, CapacityRungIsSavedAndLoadedUnderItsKey) {
  UpgradeLevelsDataSO& ladder = MakeAsset<UpgradeLevelsDataSO>();
  ladder.UpgradeLevels.levels = {{0, 0, 2.0f, false, 0}, {1, 10, 5.0f, false, 0}};
  CharacterStack& stack = SpawnStack(0, &ladder);
  stack._keySavingStackingLevel = "stackLevel";
  ladder.UpgradeLevels.Upgrade();
  stack.Save();
  // The rung's index is stored, not the capacity it gives: 1, where the capacity is 5.
  EXPECT_EQ(store.LoadOr("stackLevel", -1), 1);

  // Puts the ladder back to the rung worth 2, so the 5 read after Init(true) can come only from
  // the saved rung.
  ladder.UpgradeLevels.SetLevel(0);
  stack.Init(true);
  EXPECT_EQ(stack.CurrentCapacity(), 5);
  EXPECT_TRUE(stack.IsEmpty());
}

TEST_F(CharacterStackTest, PushInsideCooldownIsRefusedAndRetriedLater) {
  CharacterStack& stack = SpawnStack(4);
  scene.AdvanceSeconds(1);
  ShrinkedAnimal& first = SpawnAnimal(AnimalType::Ant);
  ShrinkedAnimal& second = SpawnAnimal(AnimalType::Ant);
  EXPECT_TRUE(stack.AddToStack(&first));
  scene.AdvanceSeconds(0.05);
  EXPECT_FALSE(stack.AddToStack(&second));
  EXPECT_FALSE(second.IsStacked());
  // This is 0.1 s after the first push but just 0.05 s after the refused one. If a refusal
  // restarted the cooldown, the push below would fail.
  scene.AdvanceSeconds(0.05);
  EXPECT_TRUE(stack.AddToStack(&second));
  EXPECT_EQ(stack.Count(), 2);
}

TEST_F(CharacterStackTest, RefusesCreaturesThatCannotBeStacked) {
  CharacterStack& stack = SpawnStack(4);
  CharacterStack& other = SpawnStack(4);
  scene.AdvanceSeconds(1);
  ShrinkedAnimal& flying = SpawnFlyingAnimal(AnimalType::Ant);
  flying.AnimateToShrinkMachineGarden({3, 0, 0}, &scene.CreateObject("Via"));
  // No time passes between this check and the pushes below, so the creature is still on its flight
  // when the stack is offered it.
  ASSERT_TRUE(flying.IsReachingShrinkMachineGarden());
  ShrinkedAnimal& carried = SpawnAnimal(AnimalType::Ant);
  ASSERT_TRUE(other.AddToStack(&carried));

  EXPECT_FALSE(stack.AddToStack(nullptr));
  EXPECT_FALSE(stack.AddToStack(&flying));   // would take a slot it never fills
  EXPECT_FALSE(stack.AddToStack(&carried));  // would stand on two stacks
  EXPECT_EQ(stack.Count(), 0);
  EXPECT_FALSE(stack.IsDelayBetweenPush());  // a refusal starts no cooldown
}

TEST_F(CharacterStackTest, PopTakesTopmostOfTypeAndClosesTheGap) {
  CharacterStack& stack = SpawnStack(4);
  engine::Animator& animator = stack.Object().AddComponent<engine::Animator>();
  // Set after the spawn, so the stack has to use the field at push and pop time for the "Carrying"
  // flag to change.
  stack._animator = &animator;
  std::vector<ShrinkedAnimal*> pile;
  // The pile becomes Ant, Bee, Ant at indices 0, 1 and 2. The two Ants with a Bee between them
  // tell a search from the top apart from one from the bottom.
  for (AnimalType type : {AnimalType::Ant, AnimalType::Bee, AnimalType::Ant}) {
    scene.AdvanceSeconds(0.1);
    pile.push_back(&SpawnAnimal(type));
    ASSERT_TRUE(stack.AddToStack(pile.back()));
  }
  EXPECT_TRUE(animator.GetBool("Carrying"));

  scene.AdvanceSeconds(0.1);
  EXPECT_EQ(stack.GetFromStack(AnimalType::Ant), pile[2]);  // the top Ant
  EXPECT_EQ(stack.AnimalAt(1), pile[1]);                    // the Bee stays at index 1

  // A pop inside the cooldown gives nothing; a missing type gives nothing and keeps the pop clock.
  EXPECT_EQ(stack.GetFromStack(AnimalType::Ant), nullptr);
  scene.AdvanceSeconds(0.1);
  EXPECT_EQ(stack.GetFromStack(AnimalType::Frog), nullptr);
  // Succeeds straight after the Frog miss with no wait in between, which shows that a miss starts
  // no cooldown.
  EXPECT_EQ(stack.GetFromStack(AnimalType::Ant), pile[0]);  // the bottom one: the Bee moves down
  EXPECT_EQ(stack.AnimalAt(0), pile[1]);
  // Checked without a step in between: the Bee has to be at the lower marker as soon as the pop
  // returns.
  EXPECT_FLOAT_EQ(pile[1]->GetTransform().Position().y, stack.SlotMarker(0)->GetTransform().Position().y);

  scene.AdvanceSeconds(0.1);
  EXPECT_EQ(stack.GetFromStack(AnimalType::Bee), pile[1]);
  EXPECT_TRUE(stack.IsEmpty());
  EXPECT_FALSE(animator.GetBool("Carrying"));
}

TEST_F(CharacterStackTest, CreatureHeightsSpaceTheMarkersAboveExceptAtTheTop) {
  CharacterStack& stack = SpawnStack(2);
  stack._useAnimalsHeight = true;
  stack._stackMaxSize = 2;
  // Init runs again because both fields were changed after the spawn. The capacity is set after
  // it, in the same order.
  stack.Init(false);
  stack.SetCapacity(2);
  const float topBefore = stack.SlotMarker(1)->GetTransform().Position().y;
  ShrinkedAnimal& tall = SpawnAnimal(AnimalType::Ant);
  tall._height = 2;
  scene.AdvanceSeconds(0.1);
  ASSERT_TRUE(stack.AddToStack(&tall));
  // Marker 1 has to stand exactly the creature's height of 2 above marker 0. The comparison with
  // topBefore then proves that the push moved it, rather than it having been there from the start.
  EXPECT_FLOAT_EQ(stack.SlotMarker(1)->GetTransform().Position().y,
                  stack.SlotMarker(0)->GetTransform().Position().y + 2);
  EXPECT_NE(stack.SlotMarker(1)->GetTransform().Position().y, topBefore);

  scene.AdvanceSeconds(0.1);
  ASSERT_TRUE(stack.AddToStack(&SpawnAnimal(AnimalType::Ant)));  // last slot: no marker above to move
  EXPECT_EQ(stack.Count(), 2);
}

}  // namespace
}  // namespace game::test
