// The autoplayer on small scenes loaded from JSON: it walks a path round a wall onto a pad for sale
// and pays for it, taps the button a popup shows (never one the popup covers, a debug or a video one), and
// idles in a scene without a keeper. The same seed gives the same walk.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bot/Autoplayer.h"
#include "bot/BotTasks.h"
#include "bot/BotWorld.h"
#include "bot/RunObserver.h"
#include "bot/WorldView.h"
#include "core/TwGameCurrency.h"
#include "engine/ui/Button.h"
#include "progression/AreaStates.h"
#include "progression/PurchasableArea.h"
#include "support/KeeperRig.h"

namespace bot::test {
namespace {

// The keeper at (0, -6), a wall from x = -6 to 6 across z = 0 (a static collider, so the navigation
// mesh leaves it out and the keeper's mover cannot cross it), a 30 m floor, and a pad for sale at
// (0, 5) straight behind the wall.
const std::string kPadBehindWall = R"([
  {"id": "gm", "name": "GameManager", "components": [{"$type": "GameManager", "money": "#money",
    "characterMovement": "#keeper", )" +
                                   test_support::KeeperRigReferences({.movement = false}) + R"(}]},
  {"id": "money", "name": "Money", "components": [{"$type": "TwGameCurrency", "savingKey": "money",
    "initialAmount": 50, "_currencyChangedChannel": "@data/MoneyChanged.json"}]},
  {"id": "analytics", "name": "Analytics", "components": [{"$type": "AnalyticsManager"}]},
  {"id": "floor", "name": "Floor", "components": [{"$type": "NavSurface", "size": [30, 0, 30]}]},
  {"id": "wall", "name": "Wall", "position": [0, 1.5, 0], "components": [
    {"$type": "BoxCollider", "size": [12, 3, 1]}]},
  {"id": "joystick", "name": "Joystick", "components": [{"$type": "Joystick"}]},
  {"id": "keeper", "name": "Keeper", "position": [0, 0, -6], "components": [
    {"$type": "CharacterController", "center": [0, 1, 0]},
    {"$type": "CharacterMovement", "joystick": "#joystick", "movementSpeed": 0.1}]},
  {"id": "pad", "name": "Pad", "position": [0, 0, 5], "components": [
    {"$type": "BoxCollider", "isTrigger": true, "size": [2, 1, 2], "center": [0, 0.5, 0]},
    {"$type": "PurchasableArea", "_price": 30, "_parentLocked": "#locked", "_parentPurchasable": "#forSale",
     "_keySavingId": "pad1", "_keySavingRemainingPrice": "_price", "_keySavingState": "_state"}],
   "children": [{"id": "locked", "name": "Locked"}, {"id": "forSale", "name": "ForSale"}]},)" +
                                   test_support::KeeperRigObjects({.movement = false}) + R"(
])";

struct PadRun {
  bool bought = false;
  int32_t money = -1;
  std::vector<std::string> errors;
  std::vector<engine::Vec3> path;  // the keeper every second
  double closestToWall = 1e9;      // metres from the wall's middle line, inside its length
};

PadRun RunPadScene(uint64_t seed) {
  BotWorld world(seed);
  PadRun out;
  world.Write("data/MoneyChanged.json", R"({"$type": "VoidEventChannelSO"})");
  for (const auto& [path, text] : test_support::KeeperRigFiles()) world.Write(path, text);
  EXPECT_TRUE(world.Load("Pad", kPadBehindWall));
  engine::Scene& scene = world.Scene();
  RunObserver observer(scene, world.Analytics());
  Autoplayer player(scene);
  scene.AdvanceFixedSteps(1);  // the game's start-up
  PurchasableArea* pad = scene.FindComponent<PurchasableArea>(true);
  pad->SetPurchasable(true);
  const engine::SceneObject* keeper = scene.FindObject("Keeper");
  for (int step = 0; step < 50 * 40 && !out.bought; ++step) {
    player.Frame();
    scene.AdvanceFixedSteps(1);
    observer.AfterFrame();
    const engine::Vec3 p = keeper->GetTransform().Position();
    if (std::abs(p.x) < 6) out.closestToWall = std::min<double>(out.closestToWall, std::abs(p.z));
    if (step % 50 == 0) out.path.push_back(p);
    out.bought = pad->CurrentState() == PurchableAreaState::Purchased;
  }
  observer.Finish();
  out.money = scene.FindComponent<Tidewell::TwGameCurrency>()->CurrentAmount();
  out.errors = observer.Errors();
  return out;
}

TEST(AutoplayerScenario, WalksRoundAWallOntoAPadForSaleAndPaysItsPrice) {
  const PadRun run = RunPadScene(7);
  ASSERT_TRUE(run.bought) << "the pad is behind the wall: a straight walk ends against it";
  EXPECT_EQ(run.money, 20);
  EXPECT_TRUE(run.errors.empty()) << run.errors.front();
  EXPECT_GT(run.closestToWall, 0.4) << "it went round, not through";
}

TEST(AutoplayerScenario, WithoutANavigationMeshItGivesUpAGoalItCannotGetNearerToAndTriesAgainLater) {
  std::string scene = kPadBehindWall;
  const std::string floor = R"({"$type": "NavSurface", "size": [30, 0, 30]})";
  scene.replace(scene.find(floor), floor.size(), R"({"$type": "Joystick", "useKeys": false})");
  BotWorld world;
  world.Write("data/MoneyChanged.json", R"({"$type": "VoidEventChannelSO"})");
  for (const auto& [path, text] : test_support::KeeperRigFiles()) world.Write(path, text);
  ASSERT_TRUE(world.Load("Pad", scene));
  Autoplayer player(world.Scene());
  world.Scene().AdvanceFixedSteps(1);
  world.Scene().FindComponent<PurchasableArea>(true)->SetPurchasable(true);
  std::vector<std::string> tasks;  // each second
  for (int step = 0; step < 50 * 30; ++step) {
    player.Frame();
    world.Scene().AdvanceFixedSteps(1);
    if (step % 50 == 0) tasks.push_back(player.CurrentTask());
  }
  // Straight at the wall: no nearer after Autoplayer::kStuckAfter, the pad waits kGiveUp seconds.
  EXPECT_EQ(tasks[1], "BuyPads");
  EXPECT_EQ(tasks[10], "Idle");
  EXPECT_EQ(tasks[27], "BuyPads");
}

TEST(AutoplayerScenario, TheSameSeedWalksTheSameWay) {
  const PadRun a = RunPadScene(11);
  const PadRun b = RunPadScene(11);
  ASSERT_EQ(a.path.size(), b.path.size());
  for (size_t i = 0; i < a.path.size(); ++i) {
    EXPECT_EQ(a.path[i].x, b.path[i].x) << "second " << i;
    EXPECT_EQ(a.path[i].z, b.path[i].z) << "second " << i;
  }
}

// Two pads for sale behind a fence 4 m wide that went up after the navigation mesh was baked (as a
// garden does when its pad is bought): the planned way runs straight into it. The keeper, who walks
// on and on without getting anywhere, steps out sideways and reaches both pads round the fence.
TEST(AutoplayerScenario, AKeeperCaughtAgainstAFenceTheMeshDoesNotKnowStepsOutAndGoesRound) {
  std::string objects = kPadBehindWall;
  const std::string wall = R"({"id": "wall", "name": "Wall", "position": [0, 1.5, 0], "components": [
    {"$type": "BoxCollider", "size": [12, 3, 1]}]},)";
  ASSERT_NE(objects.find(wall), std::string::npos);
  objects.replace(objects.find(wall), wall.size(), R"({"id": "fence", "name": "Fence", "active": false,
    "position": [0, 1.5, 0], "components": [{"$type": "BoxCollider", "size": [4, 3, 1]}]},)");
  const std::string pad = R"({"id": "pad", "name": "Pad", "position": [0, 0, 5])";
  ASSERT_NE(objects.find(pad), std::string::npos);
  objects.replace(objects.find(pad), pad.size(), R"({"id": "pad", "name": "Pad", "position": [0, 0, 2.5])");
  objects.insert(objects.rfind(']'), R"(,
  {"id": "pad2", "name": "Pad2", "position": [1, 0, 4], "components": [
    {"$type": "BoxCollider", "isTrigger": true, "size": [2, 1, 2], "center": [0, 0.5, 0]},
    {"$type": "PurchasableArea", "_price": 10, "_parentLocked": "#locked2", "_parentPurchasable": "#forSale2",
     "_keySavingId": "pad2", "_keySavingRemainingPrice": "_price2", "_keySavingState": "_state2"}],
   "children": [{"id": "locked2", "name": "Locked"}, {"id": "forSale2", "name": "ForSale"}]})");
  BotWorld world;
  world.Write("data/MoneyChanged.json", R"({"$type": "VoidEventChannelSO"})");
  for (const auto& [path, text] : test_support::KeeperRigFiles()) world.Write(path, text);
  ASSERT_TRUE(world.Load("Fence", objects));
  engine::Scene& scene = world.Scene();
  Autoplayer player(scene);
  scene.AdvanceFixedSteps(1);
  std::vector<PurchasableArea*> pads = scene.FindComponents<PurchasableArea>(true);
  ASSERT_EQ(pads.size(), 2u);
  for (PurchasableArea* p : pads) p->SetPurchasable(true);
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      player.Frame();
      scene.AdvanceFixedSteps(1);
    }
  };
  frames(10);  // the bot has planned its way over the mesh
  scene.FindObject("Fence")->SetActive(true);
  const auto bought = [&] {
    int n = 0;
    for (const PurchasableArea* p : pads) n += p->CurrentState() == PurchableAreaState::Purchased ? 1 : 0;
    return n;
  };
  for (int step = 0; step < 50 * 40 && bought() < 2; ++step) frames(1);
  EXPECT_EQ(bought(), 2) << "the keeper stayed against the fence";
}

// A HUD with a button, and a popup above it (higher sort order) that covers the whole screen: its
// own close button hides it; a debug button and a rewarded-video button sit on it too.
const char* kPopup = R"([
  {"id": "hud", "name": "Hud", "components": [{"$type": "Canvas"}], "children": [
    {"id": "hudButton", "name": "Shop", "components": [
      {"$type": "UiRect", "anchor": [0.5, 0.5], "size": [200, 100]}, {"$type": "Image"},
      {"$type": "Button", "onClick": [{"target": "#hudHit", "call": "SetActive", "arg": true}]}]}]},
  {"id": "hudHit", "name": "HudHit", "active": false},
  {"id": "popup", "name": "Popup", "components": [{"$type": "Canvas", "sortOrder": 10}], "children": [
    {"name": "Blocker", "components": [{"$type": "UiRect", "size": [1080, 1920]}, {"$type": "Image"}]},
    {"id": "debug", "name": "DebugSkipLevel", "components": [
      {"$type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "size": [100, 100]}, {"$type": "Image"},
      {"$type": "Button", "onClick": [{"target": "#debugHit", "call": "SetActive", "arg": true}]}]},
    {"id": "ad", "name": "UpgradeSpeedAd", "components": [
      {"$type": "UiRect", "anchor": [1, 0], "pivot": [1, 0], "size": [100, 100]}, {"$type": "Image"},
      {"$type": "Button", "onClick": [{"target": "#debugHit", "call": "SetActive", "arg": true}]}]},
    {"id": "close", "name": "Close", "components": [
      {"$type": "UiRect", "anchor": [0.5, 0.2], "size": [300, 120]}, {"$type": "Image"},
      {"$type": "Button", "onClick": [{"target": "#popup", "call": "SetActive", "arg": false}]}]}]},
  {"id": "debugHit", "name": "DebugHit", "active": false}
])";

TEST(AutoplayerScenario, ClosesAPopupWithItsButtonAndOnlyThenReachesTheButtonItCovered) {
  BotWorld world;
  ASSERT_TRUE(world.Load("Popup", kPopup));
  engine::Scene& scene = world.Scene();
  Autoplayer player(scene);
  scene.AdvanceFixedSteps(1);
  const engine::SceneObject* popup = scene.FindObject("Popup");
  const engine::SceneObject* hudHit = scene.FindObject("HudHit");

  // The first tap: only the popup's close button can be reached (the HUD's is under the blocker).
  player.Frame();
  scene.AdvanceFixedSteps(1);
  EXPECT_FALSE(popup->ActiveSelf()) << "closed by its button";
  EXPECT_EQ(player.Taps(), 1);
  EXPECT_FALSE(hudHit->ActiveSelf()) << "the HUD's button was covered";
  for (int i = 0; i < 10 && !hudHit->ActiveSelf(); ++i) {
    player.Frame();
    scene.AdvanceFixedSteps(1);
  }
  EXPECT_TRUE(hudHit->ActiveSelf()) << "the HUD's button, uncovered, is tapped next";
  EXPECT_FALSE(scene.FindObject("DebugHit")->ActiveSelf()) << "debug and video buttons are never tapped";
  EXPECT_STREQ(player.CurrentTask(), "Idle") << "no keeper: nothing to walk";
}

TEST(AutoplayerScenario, ASceneWithoutAKeeperRunsIdleAndCountsOneLongStall) {
  BotWorld world;
  ASSERT_TRUE(world.Load("Empty", R"([{"id": "a", "name": "Nothing"}])"));
  engine::Scene& scene = world.Scene();
  RunObserver observer(scene, world.Analytics());
  Autoplayer player(scene);
  for (int i = 0; i < 500; ++i) {
    player.Frame();
    scene.AdvanceFixedSteps(1);
    observer.AfterFrame();
  }
  observer.Finish();
  EXPECT_STREQ(player.CurrentTask(), "Idle");
  EXPECT_FALSE(player.LastView().hasKeeper);
  EXPECT_TRUE(observer.Errors().empty());
  EXPECT_NEAR(observer.LongestStallSeconds(), 10.0, 0.05);
}

// A refresh that walks only the changed roots lists what a fresh walk of the whole scene lists, in
// the same order: buttons added, destroyed and moved between roots, a root added, a root untouched.
TEST(SceneIndexTest, ARefreshListsWhatAFreshWalkLists) {
  engine::Scene scene;
  std::vector<engine::SceneObject*> roots;
  for (const char* name : {"a", "b", "c"}) {
    engine::SceneObject& root = scene.CreateObject(name);
    for (int i = 0; i < 3; ++i) {
      scene.CreateObject(std::string(name) + std::to_string(i), &root.GetTransform())
          .AddComponent<engine::Button>();
    }
    roots.push_back(&root);
  }
  auto names = [](const SceneIndex& index) {
    std::vector<std::string> out;
    for (const auto& b : index.buttons) out.push_back(b ? b->Object().Name() : "-");
    return out;
  };
  SceneIndex kept;
  kept.Refresh(scene);
  ASSERT_EQ(kept.buttons.size(), 9u);

  const std::vector<std::function<void()>> changes = {
      [&] { roots[1]->GetTransform().Child(0)->Object().AddComponent<engine::Button>(); },
      [&] { scene.Destroy(roots[0]->GetTransform().Child(1)->Object()); },
      [&] { roots[2]->GetTransform().Child(0)->SetParent(&roots[0]->GetTransform()); },
      [&] { scene.CreateObject("d").AddComponent<engine::Button>(); },
      [&] { roots[1]->GetTransform().Child(2)->SetParent(nullptr); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    changes[i]();
    scene.AdvanceSeconds(SceneIndex::kRefreshSeconds + 0.1);
    kept.Refresh(scene);
    SceneIndex fresh;
    fresh.Refresh(scene);
    EXPECT_EQ(names(kept), names(fresh)) << "after change " << i;
  }
}

}  // namespace
}  // namespace bot::test
