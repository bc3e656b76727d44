/*
 * Sends objects to a TrashBin by three routes, its event channel, TwTrash::Dispose and direct
 * AddToTrash calls, and checks that they end up as inactive children of the bin. The first two
 * routes work only while the bin is enabled, so a test that relies on them needs its bin in place
 * first. Parked objects stay in the scene until ClearTrash destroys them.
 */
#include <gtest/gtest.h>

#include "core/EventChannels.h"
#include "engine/core/Handle.h"
#include "framework/TimedDisable.h"
#include "framework/TwTimer.h"
#include "framework/TwTrash.h"
#include "game/support/GameFixture.h"
#include "shop/ShopTypes.h"
#include "shop/TrashBin.h"

namespace game::test {
namespace {

class TrashBinTest : public GameFixture {
 protected:
  TrashBinTest() { RegisterShopTypes(engine::TypeRegistry::Global()); }

  TrashBin& MakeBin() {
    // The channel is set inside the Spawn callback, and the bin is already subscribed when MakeBin
    // returns: the listener count is 1 with no further call.
    return Spawn<TrashBin>("trash", [this](TrashBin& b) { b._trashChannel = &channel; });
  }

  SceneObjectEventChannelSO& channel = MakeAsset<SceneObjectEventChannelSO>();
};

TEST_F(TrashBinTest, TheChannelParksObjectsDeactivatedUnderTheBin) {
  TrashBin& bin = MakeBin();
  // The bin stands off the origin so that a reparenting which kept the local offset would show:
  // the pad would jump to (51, 2, 3).
  bin.GetTransform().SetPosition({50, 0, 0});
  engine::SceneObject& pad = scene.CreateObject("pad");
  pad.GetTransform().SetPosition({1, 2, 3});

  channel.RaiseEvent(&pad);

  EXPECT_FALSE(pad.ActiveSelf());
  EXPECT_EQ(pad.GetTransform().Parent(), &bin.GetTransform());
  EXPECT_EQ(pad.GetTransform().Position(), engine::Vec3(1, 2, 3));  // stays where it was
  channel.RaiseEvent(nullptr);                                      // nothing to park
  EXPECT_EQ(bin.GetTransform().ChildCount(), 1u);
}

TEST_F(TrashBinTest, ListensAndServesTheFrameworkOnlyWhileEnabled) {
  TrashBin& bin = MakeBin();
  EXPECT_EQ(channel.ListenerCount(), 1u);
  bin.SetEnabled(false);
  EXPECT_EQ(channel.ListenerCount(), 0u);

  engine::SceneObject& spent = scene.CreateObject("spent");
  channel.RaiseEvent(&spent);
  EXPECT_TRUE(spent.ActiveSelf());
  Tidewell::TwTrash::Dispose(spent);  // no bin in service: only deactivated
  EXPECT_EQ(spent.GetTransform().Parent(), nullptr);

  // By now the object is inactive but still without a parent; a second Dispose parks it all the
  // same once the bin is enabled again.
  bin.SetEnabled(true);
  Tidewell::TwTrash::Dispose(spent);
  EXPECT_EQ(spent.GetTransform().Parent(), &bin.GetTransform());
}

TEST_F(TrashBinTest, FrameworkWidgetsThatDisposeOfThemselvesEndUpInTheBin) {
  TrashBin& bin = MakeBin();
  auto& timer = Spawn<Tidewell::TwTimer>("respawn timer", [](Tidewell::TwTimer& t) {
    t.time = 0.1f;
    t.destroyOnFinish = true;
  });
  auto& effect = Spawn<TimedDisable>("effect", [](TimedDisable& t) { t.TimeBeforeDisable = 0.2f; });
  timer.ResetTimer();
  // 0.3 s outlasts both the timer's 0.1 s and the effect's 0.2 s. Neither widget is given a
  // reference to the bin.
  scene.AdvanceSeconds(0.3);
  EXPECT_EQ(timer.GetTransform().Parent(), &bin.GetTransform());
  EXPECT_EQ(effect.GetTransform().Parent(), &bin.GetTransform());
  EXPECT_FALSE(timer.Object().ActiveSelf());
  EXPECT_FALSE(effect.Object().ActiveSelf());
}

TEST_F(TrashBinTest, ClearTrashDestroysWhatIsParkedAndNothingElse) {
  TrashBin& bin = MakeBin();
  engine::SceneObject& keeper = scene.CreateObject("keeper");
  // Ref handles test false once their object is destroyed, where plain pointers would dangle.
  engine::Ref<engine::SceneObject> first(&scene.CreateObject("creature"));
  engine::Ref<engine::SceneObject> second(&scene.CreateObject("coin"));
  bin.AddToTrash(first.Get());
  bin.AddToTrash(second.Get());

  bin.ClearTrash();
  scene.AdvanceFixedSteps(1);

  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
  EXPECT_EQ(bin.GetTransform().ChildCount(), 0u);
  EXPECT_TRUE(bin.IsActiveAndEnabled());
  EXPECT_TRUE(keeper.ActiveSelf());
}

TEST_F(TrashBinTest, TheBinNeverParksItselfOrAnAncestor) {
  engine::SceneObject& area = scene.CreateObject("area");
  scene.BeginBuild();
  TrashBin& bin = scene.CreateObject("trash", &area.GetTransform()).AddComponent<TrashBin>();
  scene.EndBuild();
  // Parking the area would put the bin's parent under its own child and switch the bin off with
  // it, so both calls must leave the hierarchy unchanged.
  bin.AddToTrash(&area);
  bin.AddToTrash(&bin.Object());
  EXPECT_TRUE(area.ActiveSelf());
  EXPECT_TRUE(bin.IsActiveAndEnabled());
  EXPECT_EQ(bin.GetTransform().Parent(), &area.GetTransform());
}

}  // namespace
}  // namespace game::test
