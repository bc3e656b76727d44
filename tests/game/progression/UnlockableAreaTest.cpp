/*
 * Checks an area that moves from disabled through locked and unlockable to unlocked, both when its
 * state is loaded and when it is unlocked during play. SpawnArea builds the pad with its save keys
 * and trash channel, and the tests then either call Init on a saved state or set the states
 * directly. The outcome is read from the area's state, the saved number, the reported analytics
 * events and the objects sent over the trash channel. Together these show whether an unlock
 * completed just once.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/EventChannels.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "game/support/GameFixture.h"
#include "progression/ProgressionTypes.h"
#include "progression/UnlockableArea.h"
#include "services/AnalyticsManager.h"

namespace game::test {
namespace {

class UnlockableAreaTest : public GameFixture {
 protected:
  UnlockableAreaTest() {
    RegisterAreaTypes(engine::TypeRegistry::Global());
    trash.RegisterListener(engine::Callback<engine::SceneObject*>::Function(
        [this](engine::SceneObject* o) { trashed.push_back(o); }));
  }
  // The channel's listener writes into trashed through this fixture, so the scene is unloaded
  // while that vector still exists.
  ~UnlockableAreaTest() override { scene.Unload(); }

  UnlockableArea& SpawnArea(bool withOpenedObject) {
    Spawn<AnalyticsManager>("Analytics");
    scene.BeginBuild();
    engine::SceneObject& pad = scene.CreateObject("Stand");
    locked = &scene.CreateObject("Locked", &pad.GetTransform());
    opened = withOpenedObject ? &scene.CreateObject("FoodStand") : nullptr;
    UnlockableArea& area = pad.AddComponent<UnlockableArea>();
    area._parentLocked.Reset(locked);
    if (opened) area._objEnableOnUnlock.Reset(opened);
    area._trashChannel = &trash;
    area._keySavingId = "stand1";
    area._keySavingState = "_state";
    scene.EndBuild();
    return area;
  }

  // The key is the area's saving id followed by its state suffix, "stand1" + "_state". The
  // fallback of -1 keeps "nothing saved" apart from a saved 0, which is Disabled.
  int32_t SavedState() { return savedData.LoadOr("stand1_state", int32_t{-1}); }

  SceneObjectEventChannelSO& trash = MakeAsset<SceneObjectEventChannelSO>();
  std::vector<engine::SceneObject*> trashed;
  engine::SceneObject* locked = nullptr;
  engine::SceneObject* opened = nullptr;
};

TEST_F(UnlockableAreaTest, InitEntersTheSavedStateAndASavedUnlockableOpensAtOnce) {
  struct Case {
    int32_t savedState;  // -1: nothing saved
    UnlockableAreaState state;
    bool active;
  };
  const Case cases[] = {
      {-1, UnlockableAreaState::Disabled, false},
      {0, UnlockableAreaState::Disabled, false},
      {1, UnlockableAreaState::Locked, true},
      {2, UnlockableAreaState::Unlocked, true},  // unlocks at once, no camera without an opened object
      {3, UnlockableAreaState::Unlocked, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "saved " << c.savedState);
    // Each case starts clean. A leftover save would spoil the -1 case, and leftover events or
    // trashed objects would be counted for the next one.
    scene.Unload();
    savedData.DeleteSaveFile();
    analytics.Clear();
    trashed.clear();
    if (c.savedState >= 0) savedData.Save("stand1_state", c.savedState);
    UnlockableArea& area = SpawnArea(false);
    area.Init();
    EXPECT_EQ(area.CurrentState(), c.state);
    EXPECT_EQ(area.Object().ActiveSelf(), c.active);
    // Both saved 2 and saved 3 end as Unlocked and send one object to the trash channel. Only the
    // analytics event and the write of 3 tell a fresh unlock from a loaded one.
    EXPECT_EQ(trashed.size(), c.state == UnlockableAreaState::Unlocked ? 1u : 0u);
    // Only an unlock that happens now reports and writes; a loaded Unlocked area only shows itself.
    const bool unlockedNow = c.savedState == 2;
    EXPECT_EQ(analytics.DesignEventNames().size(), unlockedNow ? 1u : 0u);
    if (unlockedNow) {
      EXPECT_EQ(SavedState(), 3);
    }
  }
}

TEST_F(UnlockableAreaTest, AnimationAndWalkingInCompleteTheUnlockOnce) {
  UnlockableArea& area = SpawnArea(true);
  area.GetTransform().SetPosition({0, 0, 0});
  engine::BoxCollider& volume = area.Object().AddComponent<engine::BoxCollider>();
  // The box reaches from -1 to 1 around the pad, so the keeper placed at height 1 overlaps it
  // without having to move.
  volume.SetSize({2, 2, 2});
  volume.SetIsTrigger(true);
  area.SetLocked(1);
  area._delayUnlockAnimation = 0.5f;
  area._durationUnlock = 1;
  area.SetUnlockable(false);
  EXPECT_EQ(area.CurrentState(), UnlockableAreaState::Unlockable);

  engine::SceneObject& keeper = scene.CreateObject("Keeper");
  keeper.GetTransform().SetPosition({0, 1, 0});  // already inside: enters on the first step
  keeper.AddComponent<engine::CharacterController>();
  scene.AdvanceFixedSteps(1);
  EXPECT_TRUE(area.IsUnlocking());

  // The animation's unlock (0.5 s) starts the camera; completion 1 s later. The walk-in's (1 s) is dropped.
  scene.AdvanceSeconds(1.4);
  EXPECT_EQ(area.CurrentState(), UnlockableAreaState::Unlockable);
  // The two waits add up to 1.4 s and then 1.6 s, on either side of the completion due at 0.5 + 1
  // = 1.5 s.
  scene.AdvanceSeconds(0.2);
  EXPECT_EQ(area.CurrentState(), UnlockableAreaState::Unlocked);
  EXPECT_TRUE(opened->ActiveSelf());
  // The extra time lets a second completion show itself, as it would add another event or another
  // trashed object.
  scene.AdvanceSeconds(2);
  EXPECT_EQ(analytics.DesignEventNames(), std::vector<std::string>{"areaPurchased:stand1"});
  EXPECT_EQ(trashed.size(), 1u);
  EXPECT_EQ(SavedState(), 3);
}

}  // namespace
}  // namespace game::test
