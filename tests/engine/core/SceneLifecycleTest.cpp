/*
 * Pins down when a Scene runs the hooks of its components and when changes take effect. The tests
 * make a change and compare the log to which Spy components append "name:Hook", or their update
 * counts. Enabling and disabling run their hooks inside the call that causes them, while Start,
 * updates and the hooks of a Destroy wait for a frame, which AdvanceFixedSteps supplies. The last
 * tests check the bookkeeping beside the objects: tree versions, and the flags by which walks skip
 * components.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/SceneTestSupport.h"

namespace engine::test {
namespace {

using Log = std::vector<std::string>;

TEST(SceneLifecycle, AddComponentRunsAwakeAndOnEnableBeforeItReturns) {
  Log log;  // outlives the scene, which logs while it unloads
  Scene scene;
  SceneObject& live = scene.CreateObject("live");
  live.AddComponent<Spy>(&log, "a");
  EXPECT_EQ(log, (Log{"a:Awake", "a:OnEnable"}));

  log.clear();
  SceneObject& parked = scene.CreateObject("parked");
  // Deactivated while it still has no component, so that the one added next finds its object
  // already inactive.
  parked.SetActive(false);
  parked.AddComponent<Spy>(&log, "b");
  EXPECT_EQ(log, (Log{"b:Awake"})) << "inactive objects still wake, but are not enabled";
  parked.SetActive(true);
  EXPECT_EQ(log, (Log{"b:Awake", "b:OnEnable"}));
}

TEST(SceneLifecycle, BuildRunsEveryAwakeBeforeAnyOnEnableAndEveryStartLater) {
  Log log;  // outlives the scene, which logs while it unloads
  Scene scene;
  // Hooks are held back from here to EndBuild, which runs them in two passes. An OnEnable can
  // therefore count on the other objects of the build being awake already.
  scene.BeginBuild();
  SceneObject& root = scene.CreateObject("root");
  root.AddComponent<Spy>(&log, "a");
  SceneObject& child = scene.CreateObject("child", &root.GetTransform());
  child.AddComponent<Spy>(&log, "b");
  EXPECT_TRUE(log.empty()) << "no hook runs while the build is open";
  scene.EndBuild();
  EXPECT_EQ(log, (Log{"a:Awake", "b:Awake", "a:OnEnable", "b:OnEnable"}));
  // Start is not part of EndBuild; the first frame runs it, so both entries land behind the four
  // already logged.
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(log, (Log{"a:Awake", "b:Awake", "a:OnEnable", "b:OnEnable", "a:Start", "b:Start"}));
}

TEST(SceneLifecycle, StartRunsOnceBeforeFirstUpdateAndNeverWhileDisabled) {
  Log log;  // outlives the scene, which logs while it unloads
  Scene scene;
  auto& spy = scene.CreateObject("o").AddComponent<Spy>(&log, "a");
  // Disabled before any frame has run, so Start is still pending and must stay so through the
  // three steps below.
  spy.SetEnabled(false);
  scene.AdvanceFixedSteps(3);
  EXPECT_EQ(spy.updates, 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a:Start"), 0);
  spy.SetEnabled(true);
  scene.AdvanceFixedSteps(2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a:Start"), 1);
  // Start takes no frame of its own: the two steps since enabling give one Start and two updates.
  EXPECT_EQ(spy.updates, 2);
  EXPECT_EQ(spy.fixedUpdates, 2);
  // Toggling must not make Start pending again; the count stays at 1 after another frame.
  spy.SetEnabled(false);
  spy.SetEnabled(true);
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a:Start"), 1);
}

TEST(SceneLifecycle, SetActiveRunsHooksOnTheWholeSubtreeBeforeItReturns) {
  Log log;  // outlives the scene, which logs while it unloads
  Scene scene;
  SceneObject& root = scene.CreateObject("root");
  SceneObject& child = scene.CreateObject("child", &root.GetTransform());
  SceneObject& off = scene.CreateObject("off", &root.GetTransform());
  root.AddComponent<Spy>(&log, "root");
  child.AddComponent<Spy>(&log, "child");
  off.AddComponent<Spy>(&log, "off");
  // This child is off by its own flag, so neither change of the root below alters its state, and
  // it logs nothing.
  off.SetActive(false);
  log.clear();

  root.SetActive(false);
  EXPECT_EQ(log, (Log{"root:OnDisable", "child:OnDisable"}));
  // An object's own flag and its effective state are separate. The child keeps its own flag while
  // the root is off, and that is what brings it back when the root returns.
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(child.ActiveSelf());
  log.clear();
  root.SetActive(true);
  EXPECT_EQ(log, (Log{"root:OnEnable", "child:OnEnable"})) << "a child inactive by itself stays off";
  EXPECT_FALSE(off.ActiveInHierarchy());
}

TEST(SceneLifecycle, ReparentingUnderAnInactiveParentDisablesAndKeepsTheWorldPose) {
  Log log;  // outlives the scene, which logs while it unloads
  Scene scene;
  SceneObject& parent = scene.CreateObject("parent");
  parent.GetTransform().SetPosition({10, 0, 0});
  parent.GetTransform().SetRotation(EulerDegrees({0, 90, 0}));
  parent.SetActive(false);
  SceneObject& item = scene.CreateObject("item");
  item.GetTransform().SetPosition({1, 2, 3});
  item.AddComponent<Spy>(&log, "item");
  log.clear();

  // Passing true keeps the world pose, so the local one has to be worked out anew. The item lies
  // at an offset of (-9, 2, 3) from its new parent, which is also turned by 90 degrees, yet must
  // still read (1, 2, 3) in the world.
  item.GetTransform().SetParent(&parent.GetTransform(), true);
  EXPECT_EQ(log, (Log{"item:OnDisable"}));
  const Vec3 p = item.GetTransform().Position();
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(p.z, 3, 1e-4);
  // The item has left the list of roots, so only the parent is in it.
  EXPECT_EQ(scene.Roots().size(), 1u);

  item.GetTransform().SetParent(&parent.GetTransform(), true);  // no change
  // A null parent makes the item a root again. No longer below an inactive object, it is enabled
  // at once. The repeated call before this one logged nothing, hence exactly two entries.
  item.GetTransform().SetParent(nullptr, false);
  EXPECT_EQ(log, (Log{"item:OnDisable", "item:OnEnable"}));
  EXPECT_EQ(scene.Roots().size(), 2u);
}

TEST(SceneLifecycle, DestroyEmptiesHandlesAtOnceAndRunsHooksAtTheEndOfTheFrame) {
  Log log;  // outlives the scene, which logs while it unloads
  Scene scene;
  SceneObject& root = scene.CreateObject("root");
  SceneObject& child = scene.CreateObject("child", &root.GetTransform());
  auto& rootSpy = root.AddComponent<Spy>(&log, "root");
  auto& childSpy = child.AddComponent<Spy>(&log, "child");
  Ref<SceneObject> childRef(&child);
  Ref<Spy> spyRef(&childSpy);
  int childUpdates = 0;
  childSpy.onUpdate = [&](Spy&) { ++childUpdates; };
  // Gets Start and one update out of the way, so childUpdates is 1 before anything is destroyed
  // and the cleared log holds nothing but what destruction adds.
  scene.AdvanceFixedSteps(1);
  log.clear();

  // The root's component was added first and updates first, so the child is destroyed while its
  // own update in the same walk is still ahead. That update must not happen, which leaves
  // childUpdates at 1.
  rootSpy.onUpdate = [&](Spy& self) {
    self.GetScene().Destroy(root);
    EXPECT_FALSE(childRef) << "handles read empty from the call on";
    EXPECT_FALSE(spyRef);
    EXPECT_TRUE(log.empty()) << "hooks are deferred";
  };
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(childUpdates, 1) << "a component destroyed earlier in the walk is skipped";
  // The whole subtree is disabled before the first OnDestroy, parent ahead of child in both
  // passes.
  EXPECT_EQ(log, (Log{"root:OnDisable", "child:OnDisable", "root:OnDestroy", "child:OnDestroy"}));
  EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST(SceneLifecycle, WalksSkipWhatAnEarlierCallbackDisabledAndIgnoreWhatItCreated) {
  Log log;  // outlives the scene, which logs while it unloads
  Scene scene;
  auto& a = scene.CreateObject("a").AddComponent<Spy>(&log, "a");
  auto& b = scene.CreateObject("b").AddComponent<Spy>(&log, "b");
  scene.AdvanceFixedSteps(1);
  Spy* created = nullptr;
  // a updates before b, so b is switched off in the second frame just before its turn. The check
  // on created keeps the third frame from making another object.
  a.onUpdate = [&](Spy&) {
    b.SetEnabled(false);
    if (!created) created = &scene.CreateObject("c").AddComponent<Spy>(&log, "c");
  };
  scene.AdvanceFixedSteps(1);
  // The one update comes from the first frame, before a had its callback.
  EXPECT_EQ(b.updates, 1);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->updates, 0) << "created during the walk: not part of it";
  // c was created during the previous walk and joins with this frame, which gives it both its
  // Start and its first update.
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(created->updates, 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "c:Start"), 1);
}

TEST(SceneLifecycle, DestroyingAChildThenItsParentRunsEachHookOnce) {
  Log log;  // outlives the scene, which logs while it unloads
  Scene scene;
  SceneObject& root = scene.CreateObject("root");
  SceneObject& child = scene.CreateObject("child", &root.GetTransform());
  child.AddComponent<Spy>(&log, "child");
  log.clear();
  scene.Destroy(child);
  // The child is already marked for destruction when the root's subtree is destroyed, and must not
  // be queued a second time. No Start is logged, as both calls come before the first frame.
  scene.Destroy(root);
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(log, (Log{"child:OnDisable", "child:OnDestroy"}));
}

TEST(SceneLifecycle, UnloadDisablesThenDestroysAndKeepsPersistentObjects) {
  Log log;  // outlives the scene, which logs while it unloads
  Scene scene;
  scene.CreateObject("a").AddComponent<Spy>(&log, "a");
  SceneObject& keep = scene.CreateObject("keep");
  keep.AddComponent<Spy>(&log, "keep");
  // The kept object was created between a and b, so the unload has to pass over it and still go on
  // to b.
  scene.KeepAcrossLoads(keep);
  scene.CreateObject("b").AddComponent<Spy>(&log, "b");
  log.clear();
  // Unload runs the hooks itself, without a frame, and finishes all the disabling before it
  // destroys anything.
  scene.Unload();
  EXPECT_EQ(log, (Log{"a:OnDisable", "b:OnDisable", "a:OnDestroy", "b:OnDestroy"}));
  EXPECT_EQ(scene.ObjectCount(), 1u);
  EXPECT_EQ(scene.FindObject("keep"), &keep);
}

TEST(SceneLifecycle, DestroyingOneComponentKeepsTheObject) {
  Log log;  // outlives the scene, which logs while it unloads
  Scene scene;
  SceneObject& o = scene.CreateObject("o");
  auto& a = o.AddComponent<Spy>(&log, "a");
  o.AddComponent<Spy>(&log, "b");
  log.clear();
  scene.Destroy(a);
  // The destroyed component stays in the list at index 0 until the frame ends, so b is still at
  // index 1. GetComponent has to look past the first match by type.
  EXPECT_EQ(o.GetComponent<Spy>(), o.Components()[1].get()) << "a destroyed component is no longer found";
  scene.AdvanceFixedSteps(1);
  // b starts during the frame, while the hooks of a wait for its end. a has no Start because it
  // was destroyed before it ever ran.
  EXPECT_EQ(log, (Log{"b:Start", "a:OnDisable", "a:OnDestroy"}));
  EXPECT_EQ(o.Components().size(), 1u);
}

TEST(SceneLifecycle, ApplicationEventsReachEnabledComponents) {
  // Pause is recorded as 1, resume as 0 and quit as 2, so one list shows the order across both
  // hooks.
  struct Listener : Component {
    std::vector<int> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p ? 1 : 0); }
    void OnApplicationQuit() override { seen.push_back(2); }
  };
  Scene scene;
  auto& on = scene.CreateObject("on").AddComponent<Listener>();
  auto& off = scene.CreateObject("off").AddComponent<Listener>();
  off.SetEnabled(false);
  scene.NotifyApplicationPause(true);
  scene.NotifyApplicationPause(false);
  scene.NotifyApplicationQuit();
  EXPECT_EQ(on.seen, (std::vector<int>{1, 0, 2}));
  EXPECT_TRUE(off.seen.empty());
}

// Every change a search of a subtree could see renews the tree version of the objects from the change
// up to its root, and of nothing else.
TEST(SceneLifecycle, TreeVersionsChangeFromAChangeUpToItsRootOnly) {
  // Each change is made at the leaf. The loop below gives every leaf one component and one child
  // beforehand, so that there is something to destroy or to move.
  struct Case {
    const char* what;
    std::function<void(SceneObject& leaf, SceneObject& other)> change;
  };
  const std::vector<Case> cases = {
      {"component added", [](SceneObject& leaf, SceneObject&) { leaf.AddComponent<Spy>(nullptr, "s"); }},
      {"child created",
       [](SceneObject& leaf, SceneObject&) { leaf.GetScene().CreateObject("c", &leaf.GetTransform()); }},
      {"component destroyed",
       [](SceneObject& leaf, SceneObject&) { leaf.GetScene().Destroy(*leaf.Components()[0]); }},
      {"child destroyed",
       [](SceneObject& leaf, SceneObject&) {
         leaf.GetScene().Destroy(leaf.GetTransform().Child(0)->Object());
       }},
      {"child moved away",
       [](SceneObject& leaf, SceneObject& other) {
         leaf.GetTransform().Child(0)->SetParent(&other.GetTransform());
       }},
  };
  for (const Case& c : cases) {
    // A new scene for each case, so that no version has been touched by the case before.
    Scene scene;
    SceneObject& root = scene.CreateObject("root");
    SceneObject& mid = scene.CreateObject("mid", &root.GetTransform());
    SceneObject& leaf = scene.CreateObject("leaf", &mid.GetTransform());
    SceneObject& sibling = scene.CreateObject("sibling", &root.GetTransform());
    // A second root outside the tree of the leaf; it shows whether a change spills over into
    // unrelated trees.
    SceneObject& other = scene.CreateObject("other");
    leaf.AddComponent<Spy>(nullptr, "kept");
    scene.CreateObject("child", &leaf.GetTransform());
    const uint64_t rootBefore = root.TreeVersion();
    const uint64_t midBefore = mid.TreeVersion();
    const uint64_t leafBefore = leaf.TreeVersion();
    const uint64_t siblingBefore = sibling.TreeVersion();
    const uint64_t otherBefore = other.TreeVersion();
    const uint64_t sceneBefore = scene.HierarchyVersion();
    c.change(leaf, other);
    EXPECT_NE(leaf.TreeVersion(), leafBefore) << c.what;
    EXPECT_NE(mid.TreeVersion(), midBefore) << c.what;
    EXPECT_NE(root.TreeVersion(), rootBefore) << c.what;
    EXPECT_NE(scene.HierarchyVersion(), sceneBefore) << c.what;
    EXPECT_EQ(sibling.TreeVersion(), siblingBefore) << c.what;
    // Only the move gives the other root a new child, so its version must differ in that case and
    // stay equal in the rest.
    const bool movedHere = std::string(c.what) == "child moved away";
    EXPECT_EQ(other.TreeVersion() != otherBefore, movedHere)
        << c.what << ": only the new parent's tree changes";
    // Hooks and frames that leave the tree as it is change nothing.
    const uint64_t rootAfter = root.TreeVersion();
    // Switching off and on runs hooks on the leaf but adds, removes or moves nothing, so the
    // versions must hold.
    leaf.SetActive(false);
    leaf.SetActive(true);
    scene.AdvanceFixedSteps(1);
    // The frame just run is also the one that frees destroyed things, so the check is limited to
    // the cases that destroy nothing.
    const bool destroyedSomething = std::string(c.what).find("destroyed") != std::string::npos;
    if (!destroyedSomething) {
      EXPECT_EQ(root.TreeVersion(), rootAfter) << c.what;
    }
  }
}

// Walks pass over what sleeps by flags kept beside the components: those flags follow enabling,
// deactivation, starting and destruction, also once destroyed components were compacted away.
TEST(SceneLifecycle, WalksFollowEnablingAndDestructionAcrossCompactions) {
  Scene scene;
  // Each spy has a part: 0 is destroyed with its object, 1 is disabled itself, 2 is switched off
  // through its object, 3 is disabled later, 4 is destroyed later as a component only, and 5 is
  // left alone for comparison.
  std::vector<Spy*> spies;
  for (int i = 0; i < 6; ++i)
    spies.push_back(&scene.CreateObject("o" + std::to_string(i)).AddComponent<Spy>(nullptr, "s"));
  spies[1]->SetEnabled(false);
  spies[2]->Object().SetActive(false);
  // Removing the first entry shifts the ones behind it when the list is compacted. Flags that did
  // not move along would then belong to the wrong component.
  scene.Destroy(spies[0]->Object());
  scene.AdvanceFixedSteps(1);  // the destroyed one is freed and the list compacted
  // spies[0] points to freed memory from here on and must not be read; it stays in the vector so
  // that the other indexes still hold. The same goes for spies[4] after the next steps.
  const std::vector<int> afterFirst = {spies[1]->updates, spies[2]->updates, spies[3]->updates};
  EXPECT_EQ(afterFirst, (std::vector<int>{0, 0, 1}));
  spies[1]->SetEnabled(true);
  spies[2]->Object().SetActive(true);
  spies[3]->SetEnabled(false);
  scene.Destroy(*spies[4]);
  Spy& late = scene.CreateObject("late").AddComponent<Spy>(nullptr, "late");
  scene.AdvanceFixedSteps(2);
  EXPECT_EQ(spies[1]->updates, 2) << "enabled again";
  EXPECT_EQ(spies[2]->updates, 2) << "activated again";
  EXPECT_EQ(spies[3]->updates, 1) << "disabled";
  // The counts run over all three steps. This spy had 1 + 2 updates, spies 1 and 2 missed the
  // first step and have 2, and spy 3 had only the first.
  EXPECT_EQ(spies[5]->updates, 3);
  EXPECT_EQ(spies[5]->fixedUpdates, 3);
  EXPECT_EQ(late.updates, 2) << "made after a compaction";
}

}  // namespace
}  // namespace engine::test
