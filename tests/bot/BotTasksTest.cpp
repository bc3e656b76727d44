// Which walking task the default list picks from a view of the world.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bot/BotTask.h"
#include "bot/BotTasks.h"
#include "bot/WorldView.h"

namespace bot::test {
namespace {

// Walks the default list in order and returns the first walking task that accepts the view, so
// list order is the priority under test. It only asks CanDo and never steps the task; Decision is
// the one to use when the goal matters too.
std::string Chosen(const WorldView& view, const BotMemory& memory = {}) {
  for (const auto& task : DefaultTasks()) {
    // Tasks of another kind are passed over, as one that is ready at the same moment would
    // otherwise hide the walking task behind it.
    if (task->GetKind() == BotTask::Kind::Walks && task->CanDo(view, memory)) return task->Name();
  }
  return "Idle";
}

// Puts a spot on the ground (y = 0) and leaves typed and type at their defaults. Give it a nonzero
// key: Recorder::walkedTo uses 0 for "walked nowhere".
Spot At(float x, float z, uint64_t key) {
  return Spot{engine::Vec3(x, 0, z), key};
}

// Sets typed together with type, which At does not; cases about which kinds the gardens take need
// both.
Spot Creature(float x, float z, uint64_t key, AnimalType type) {
  Spot s = At(x, z, key);
  s.typed = true;
  s.type = type;
  return s;
}

// The full flag is worked out from amount, so the two cannot disagree: 4 of 8 is open, 8 of 8 is
// full. The capacity 8 is written twice here and must be changed in both places. The fields are
// filled by position, so their order in GardenSpot matters.
GardenSpot Garden(float x, AnimalType type, int32_t amount, int32_t waiting, uint64_t key) {
  return GardenSpot{engine::Vec3(x, 0, -20), type, amount >= 8, key, amount, 8, waiting};
}

// What a task does in one step: the key of the goal it walks to (0 when it stands or taps).
class Recorder final : public BotActions {
 public:
  // Keeps just the key; when a step walks more than once, the last goal wins.
  void WalkTo(const engine::Vec3&, uint64_t key, float) override { walkedTo = key; }
  void Stand() override {}
  bool Tap(const TapTarget&) override { return false; }
  BotMemory& Memory() override { return memory; }
  // Tasks write to this object through Memory(), and the tests hand the same one to CanDo, so what
  // a step notes down is seen by the next decision. Public so that a test can also set its clock.
  BotMemory memory;
  uint64_t walkedTo = 0;
};

// The walking task the default list picks, and the key of the goal it walks to.
std::pair<std::string, uint64_t> Decision(const WorldView& view) {
  // A new recorder for each call: goals given up in one case cannot leak into the next.
  Recorder act;
  for (const auto& task : DefaultTasks()) {
    if (task->GetKind() != BotTask::Kind::Walks || !task->CanDo(view, act.memory)) continue;
    // One step is enough to learn the goal. The key stays 0 if the task stands still or walks
    // without a keyed goal.
    task->Step(view, act);
    return {task->Name(), act.walkedTo};
  }
  return {"Idle", 0};
}

// The base of the views in this file: a keeper who is there and free to move. The rest stays at
// its default, so a case spells out just what differs from an empty world.
WorldView Keeper() {
  WorldView v;
  v.hasKeeper = true;
  v.keeperCanMove = true;
  return v;
}

TEST(BotTasks, PriorityFollowsWhatTheKeeperCarriesAndWhatLiesAround) {
  struct Case {
    const char* what;
    std::function<void(WorldView&)> set;
    const char* task;
  };
  const std::vector<Case> cases = {
      {"nothing around", [](WorldView&) {}, "Idle"},
      {"creatures to rope", [](WorldView& v) { v.catchable = {At(5, 5, 1)}; }, "Hunt"},
      {"a rope free and prey near: keep hunting",
       [](WorldView& v) {
         // One creature is roped and ropesFull is left unset, so there is room for more. The prey
         // is 3 m from the origin and the drop point 10 m, and hunting goes on.
         v.dragged = 1;
         v.dropPoints = {At(0, 10, 2)};
         v.catchable = {At(3, 0, 1)};
       },
       "Hunt"},
      {"ropes full: deliver",
       [](WorldView& v) {
         v.dragged = 2;
         // Same prey and drop point as the case before; the full ropes alone turn the answer to
         // delivering.
         v.ropesFull = true;
         v.dropPoints = {At(0, 10, 2)};
         v.catchable = {At(3, 0, 1)};
       },
       "DeliverDragged"},
      {"prey only far away: deliver",
       [](WorldView& v) {
         v.dragged = 1;
         v.dropPoints = {At(0, 10, 2)};
         // The counterpart of the prey at 3 m: at 40 m it no longer holds back the delivery,
         // although a rope is still free.
         v.catchable = {At(40, 0, 1)};
       },
       "DeliverDragged"},
      {"roped but no drop point takes it", [](WorldView& v) { v.dragged = 1; }, "Idle"},
      {"pen creatures and room on the stack", [](WorldView& v) { v.penCreatures = {At(1, 1, 3)}; },
       "CollectPen"},
      {"full stack with its garden open",
       [](WorldView& v) {
         v.stackCount = 4;
         v.stackFull = true;
         // Four creatures but one entry: stackTypes lists the kinds carried, not the single
         // creatures.
         v.stackTypes = {AnimalType::Ant};
         // Pen creatures lie nearer than the garden, yet a full stack cannot take them, so
         // unloading has to win.
         v.penCreatures = {At(1, 1, 3)};
         v.gardens = {GardenSpot{engine::Vec3(8, 0, 0), AnimalType::Ant, false, 4}};
       },
       "UnloadStack"},
      {"full stack, only another type's garden: nothing to do with it",
       [](WorldView& v) {
         v.stackCount = 4;
         v.stackFull = true;
         v.stackTypes = {AnimalType::Ant};
         v.gardens = {GardenSpot{engine::Vec3(8, 0, 0), AnimalType::Bee, false, 4}};
       },
       "Idle"},
      {"part of a stack and the pen empty: unload",
       [](WorldView& v) {
         v.stackCount = 1;
         v.stackTypes = {AnimalType::Bee};
         // Both gardens are open and 8 m away, and the first one listed takes the wrong kind. The
         // search must go on to the second, whose type matches the carried bee.
         v.gardens = {GardenSpot{engine::Vec3(8, 0, 0), AnimalType::Ant, false, 4},
                      GardenSpot{engine::Vec3(-8, 0, 0), AnimalType::Bee, false, 5}};
       },
       "UnloadStack"},
      {"the garden is full",
       [](WorldView& v) {
         v.stackCount = 1;
         v.stackTypes = {AnimalType::Ant};
         v.gardens = {GardenSpot{engine::Vec3(8, 0, 0), AnimalType::Ant, true, 4}};
       },
       "Idle"},
      {"coins before pads",
       [](WorldView& v) {
         v.coins = {At(2, 2, 6)};
         v.purchasablePads = {At(4, 4, 7)};
         // The money makes the pad affordable too; without it the case would say nothing about
         // coins coming before pads.
         v.money = 10;
       },
       "CollectCoins"},
      {"a pad without money", [](WorldView& v) { v.purchasablePads = {At(4, 4, 7)}; }, "Idle"},
      {"a pad with money",
       [](WorldView& v) {
         v.purchasablePads = {At(4, 4, 7)};
         v.money = 1;
       },
       "BuyPads"},
      {"a level just entered with money: its first creatures before pads and stations",
       [](WorldView& v) {
         v.money = 500;
         // An empty garden, with nothing roped or carried: this is what marks the level as just
         // entered. The 500 would otherwise pay for the pad or a station.
         v.gardens = {Garden(-15, AnimalType::Ant, 0, 0, 50)};
         v.purchasablePads = {At(4, 4, 7)};
         v.upgradeStations = {At(-18, -6, 20)};
         v.catchable = {Creature(5, 5, 1, AnimalType::Ant)};
       },
       "Hunt"},
      {"and once some are on their way, the pads",
       [](WorldView& v) {
         v.money = 500;
         v.gardens = {Garden(-15, AnimalType::Ant, 0, 0, 50)};
         v.purchasablePads = {At(4, 4, 7)};
         // One ant on a rope is enough to end the head start for hunting. The count and
         // draggedTypes describe the same ropes, so set them together.
         v.dragged = 1;
         v.draggedTypes = {AnimalType::Ant};
         v.catchable = {Creature(5, 5, 1, AnimalType::Ant)};
       },
       "BuyPads"},
      {"the mission's arrow before hunting",
       [](WorldView& v) {
         v.waypoint = engine::Vec3(3, 0, 3);
         v.catchable = {At(5, 5, 1)};
       },
       "FollowWaypoint"},
  };
  for (const Case& c : cases) {
    // Starts from a new view, so fields set by one case do not carry over to the next.
    WorldView v = Keeper();
    c.set(v);
    EXPECT_EQ(Chosen(v), c.task) << c.what;
  }
}

// The keeper ropes and picks up what the shop can sell: what customers wait for before what a garden
// merely has room for, nothing no open garden takes (unless the mission asks for it), a portal part
// before any creature; and the way out, once shown, before everything.
TEST(BotTasks, WhatIsRopedAndCarriedFollowsWhatTheShopCanSell) {
  struct Case {
    const char* what;
    std::function<void(WorldView&)> set;
    const char* task;
    // Expected key of the goal; 0 means that it is not compared.
    uint64_t goal;
  };
  const std::vector<Case> cases = {
      {"customers wait for ants: the farther ant before the nearer bee",
       [](WorldView& v) {
         v.gardens = {Garden(-15, AnimalType::Ant, 0, 3, 50), Garden(5, AnimalType::Bee, 2, 0, 51)};
         // The bee is about 2.8 m away and the ant about 12.7 m. Three customers wait for ants and
         // none for bees, so demand outweighs distance.
         v.catchable = {Creature(2, 2, 1, AnimalType::Bee), Creature(9, 9, 2, AnimalType::Ant)};
       },
       "Hunt", 2},
      {"the ants on the ropes and the stack cover the customers: the bees' empty garden first",
       [](WorldView& v) {
         v.gardens = {Garden(-15, AnimalType::Ant, 0, 2, 50), Garden(5, AnimalType::Bee, 0, 0, 51)};
         // One ant on the stack and one on the ropes make 2, as many as the customers waiting.
         // Ants lose their urgency, and the bee wins although it is farther than the ant.
         v.stackContents = {AnimalType::Ant};
         v.draggedTypes = {AnimalType::Ant};
         v.dragged = 1;
         v.catchable = {Creature(9, 9, 2, AnimalType::Ant), Creature(12, 12, 1, AnimalType::Bee)};
       },
       "Hunt", 1},
      {"a kind no open garden takes is left alone, and so is a full garden's with spares in the pen",
       [](WorldView& v) {
         v.gardens = {Garden(-15, AnimalType::Ant, 8, 0, 50)};
         // These three ants are the spares. With the same full garden and an empty pen, a later
         // case does rope the ant.
         v.penCreatures = {Creature(-7, -9, 11, AnimalType::Ant), Creature(-7, -9, 12, AnimalType::Ant),
                           Creature(-7, -9, 13, AnimalType::Ant)};
         v.catchable = {Creature(2, 2, 1, AnimalType::Frog), Creature(4, 4, 2, AnimalType::Ant)};
       },
       "Idle", 0},
      {"the machine still owes a garden's worth of bees (four creatures at yield 4): no bee is roped",
       [](WorldView& v) {
         v.gardens = {Garden(-15, AnimalType::Bee, 2, 3, 50)};
         // The garden holds 2 of 8. Even counted one by one, six coming bees fill the 6 free
         // places and exceed the 3 customers waiting.
         v.machineComing = std::vector<AnimalType>(6, AnimalType::Bee);
         v.yields = {{AnimalType::Bee, 4}};
         v.catchable = {Creature(2, 2, 1, AnimalType::Bee)};
       },
       "Idle", 0},
      {"a roped bee counts at its yield: with one on the ropes the garden has no room for another",
       [](WorldView& v) {
         v.gardens = {Garden(-15, AnimalType::Bee, 4, 2, 50)};
         v.draggedTypes = {AnimalType::Bee};
         v.dragged = 1;
         // 4 in the garden plus one roped bee at yield 4 makes 8, which is full. Counted as a
         // single bee it would make 5, and the one nearby would still be wanted.
         v.yields = {{AnimalType::Bee, 4}};
         v.dropPoints = {At(0, -2, 30)};
         v.catchable = {Creature(2, 2, 1, AnimalType::Bee)};
       },
       "DeliverDragged", 30},
      {"one creature on the ropes and one on the stack: to the drop point, though an ant is near",
       [](WorldView& v) {
         v.gardens = {Garden(-15, AnimalType::Ant, 0, 3, 50)};
         v.draggedTypes = {AnimalType::Ant};
         v.dragged = 1;
         // Two ants in hand for three customers, so another is still wanted, and it is nearer than
         // the drop point. Having something both on the ropes and on the stack is what sends the
         // keeper to deliver.
         v.stackCount = 1;
         v.stackTypes = {AnimalType::Ant};
         v.stackContents = {AnimalType::Ant};
         v.dropPoints = {At(0, -2, 30)};
         v.catchable = {Creature(1, 1, 2, AnimalType::Ant)};
       },
       "DeliverDragged", 30},
      {"nothing better to do: a spare of a kind the shop sells, never one it does not",
       [](WorldView& v) {
         v.gardens = {Garden(-15, AnimalType::Ant, 8, 0, 50)};
         v.catchable = {Creature(2, 2, 1, AnimalType::Frog), Creature(4, 4, 2, AnimalType::Ant)};
       },
       "Hunt", 2},
      {"unless the mission asks for it",
       [](WorldView& v) {
         v.missionText = "Rope 2 ladybugs";
         v.gardens = {Garden(-15, AnimalType::Ant, 0, 3, 50)};
         // No garden here takes ladybugs, and the ant is both nearer and waited for; only the
         // mission text can make key 2 the goal.
         v.catchable = {Creature(2, 2, 1, AnimalType::Ant), Creature(9, 9, 2, AnimalType::LadyBug)};
       },
       "Hunt", 2},
      {"the mission asks for small caterpillars: not the big ones nearer, whose name it also holds",
       [](WorldView& v) {
         v.missionText = "Rope 3 small caterpillars";
         v.gardens = {Garden(-15, AnimalType::CaterpillarSmall, 0, 0, 50)};
         v.catchable = {Creature(2, 2, 1, AnimalType::Caterpillar),
                        Creature(9, 9, 2, AnimalType::CaterpillarSmall)};
       },
       "Hunt", 2},
      {"and caterpillars are not small ones",
       [](WorldView& v) {
         // There are no gardens in this view, so the mission is the sole reason to rope anything.
         // The nearer small one must not count as a match.
         v.missionText = "Rope 2 caterpillars";
         v.catchable = {Creature(2, 2, 1, AnimalType::CaterpillarSmall),
                        Creature(9, 9, 2, AnimalType::Caterpillar)};
       },
       "Hunt", 2},
      {"but not while a pad is for sale: the kind's garden may be behind it",
       [](WorldView& v) {
         v.missionText = "Rope 2 ladybugs";
         v.gardens = {Garden(-15, AnimalType::Ant, 8, 0, 50)};
         // Money is left at its default, so the pad cannot be bought either and the answer is
         // Idle. Its mere presence switches off the mission's exception for kinds without a
         // garden.
         v.purchasablePads = {At(-5, -20, 60)};
         v.catchable = {Creature(2, 2, 1, AnimalType::LadyBug)};
       },
       "Idle", 0},
      {"a portal part before creatures customers wait for",
       [](WorldView& v) {
         v.gardens = {Garden(-15, AnimalType::Ant, 0, 3, 50)};
         Spot part = At(20, 20, 3);
         // The part is untyped and about 28 m away; this flag alone puts it ahead of the ant at
         // 2.8 m.
         part.portalPart = true;
         v.catchable = {Creature(2, 2, 1, AnimalType::Ant), part};
       },
       "Hunt", 3},
      {"a part on a rope goes to the portal at once",
       [](WorldView& v) {
         v.dragged = 1;
         // ropesFull is unset and a wanted ant is close by, yet the keeper goes straight to a drop
         // point 45 m off.
         v.draggingPortalPart = true;
         v.dropPoints = {At(0, 45, 9)};
         v.gardens = {Garden(-15, AnimalType::Ant, 0, 3, 50)};
         v.catchable = {Creature(2, 2, 1, AnimalType::Ant)};
       },
       "DeliverDragged", 9},
      {"the pen holds only a kind whose garden is full",
       [](WorldView& v) {
         v.gardens = {Garden(-15, AnimalType::Bee, 8, 0, 50)};
         // Picking this bee up would fill the stack with something that cannot be unloaded.
         v.penCreatures = {Creature(1, 1, 4, AnimalType::Bee)};
       },
       "Idle", 0},
      {"customers wait for what is carried: unload before the pen is empty",
       [](WorldView& v) {
         v.gardens = {Garden(-15, AnimalType::Ant, 0, 2, 50)};
         v.stackCount = 1;
         v.stackTypes = {AnimalType::Ant};
         v.stackContents = {AnimalType::Ant};
         // The stack has room and this ant is within 2 m, while the garden is 25 m away. Waiting
         // customers still come first.
         v.penCreatures = {Creature(1, 1, 4, AnimalType::Ant)};
       },
       "UnloadStack", 50},
      {"the way out before coins and creatures",
       [](WorldView& v) {
         v.exitPoint = At(0, 49, 7);
         v.coins = {At(1, 1, 6)};
         v.catchable = {At(2, 2, 1)};
       },
       "FinishLevel", 7},
      {"the arrow at one station: only that one is visited",
       [](WorldView& v) {
         v.money = 30;
         v.upgradeStations = {At(-18, -6, 20), At(7, -3, 21)};
         // Half a metre from station 21, so the arrow is matched to a station by nearness, not by
         // equal position. Station 20 is listed first and must be skipped.
         v.waypoint = engine::Vec3(7, 0, -3.5f);
       },
       "VisitUpgrades", 21},
      {"the arrow elsewhere: no station",
       [](WorldView& v) {
         v.money = 30;
         v.upgradeStations = {At(-18, -6, 20)};
         // About 20 m from the station, too far to point at it. Because the arrow is set, the
         // station is left out even though there is money.
         v.waypoint = engine::Vec3(-15, 0, 14);
       },
       "FollowWaypoint", 0},
  };
  for (const Case& c : cases) {
    WorldView v = Keeper();
    c.set(v);
    const auto [task, goal] = Decision(v);
    EXPECT_EQ(task, c.task) << c.what;
    if (c.goal != 0) {
      EXPECT_EQ(goal, c.goal) << c.what;
    }
  }
}

TEST(BotTasks, AGoalGivenUpIsPassedOverUntilItsTimeIsUp) {
  WorldView v = Keeper();
  v.catchable = {At(5, 5, 1), At(9, 9, 2)};
  v.coins = {At(2, 2, 6)};
  BotMemory memory;
  memory.Block(6, 20);
  EXPECT_EQ(Chosen(v, memory), "Hunt") << "the only coin was given up";
  // Exactly the end time given to Block: the coin is available again at 20, not only after it.
  memory.now = 20;
  EXPECT_EQ(Chosen(v, memory), "CollectCoins");
}

// A station's visit ends, whatever the physics does to the keeper: nudged a little off the point after
// each step onto it, his stay goes on and the visit ends after its 3 s (the bot used to start the
// stay afresh at each nudge and stay on the station for good); a point he never gets onto is given up
// after 30 s.
TEST(BotTasks, AVisitToAStationEndsWhenTheKeeperIsNudgedOffOrNeverGetsOn) {
  struct Case {
    const char* what;
    float near, far;  // metres from the point at alternate decisions
    // The 3 s stay or the 30 s limit, with half a second of slack for the 0.1 s steps.
    double endsBy;    // seconds
  };
  const Case cases[] = {
      {"nudged between 0.12 and 0.34 m", 0.12f, 0.34f, 3.5},
      {"never nearer than 0.5 m", 0.5f, 0.6f, 30.5},
  };
  for (const Case& c : cases) {
    // One task object is kept for the whole visit, moved out of the list so that it outlives the
    // loop over it.
    std::unique_ptr<BotTask> visit;
    for (auto& task : DefaultTasks()) {
      if (std::string(task->Name()) == "VisitUpgrades") visit = std::move(task);
    }
    ASSERT_TRUE(visit);
    // Shared by all steps of the visit, so that time spent at the station can add up in its
    // memory.
    Recorder act;
    WorldView v = Keeper();
    v.money = 30;
    v.upgradeStations = {At(0, 0, 20)};
    // Stays at -1 if the visit never ends. A visit refused at the first decision gives 0, which
    // the check for more than 0 rejects as well.
    double ended = -1;
    // 1000 steps of 0.1 s cover almost 100 s, well past both limits.
    for (int i = 0; i < 1000; ++i) {
      // The view and the memory each have a clock, and they must agree. The time is computed from
      // i, so rounding errors do not pile up.
      v.now = act.memory.now = 0.1 * i;
      // The station is at the origin, so x is the distance: 0.12, 0.34, 0.12 and so on in the
      // first case.
      v.keeper = engine::Vec3(i % 2 == 0 ? c.near : c.far, 0, 0);
      if (!visit->CanDo(v, act.memory)) {
        ended = v.now;
        break;
      }
      visit->Step(v, act);
    }
    EXPECT_GT(ended, 0) << c.what << ": the visit never ended";
    EXPECT_LE(ended, c.endsBy) << c.what;
    v.catchable = {At(5, 5, 1)};
    // Chosen builds new task objects, so that the station was left has to be known from
    // act.memory, not from the visit task. Station and money are still in the view.
    EXPECT_EQ(Chosen(v, act.memory), "Hunt") << c.what << ": the station is left alone for a while";
  }
}

// The bike station: its free ride is taken before going hunting; a ride that costs a video only when
// the options allow videos; nothing while a ride is out (the bike is not at the station).
TEST(BotTasks, TheBikesFreeRideIsTakenAndPaidRidesOnlyWithVideosAllowed) {
  const struct {
    const char* what;
    bool atStation;
    bool free;
    bool watchAds;
    const char* task;
  } cases[] = {
      {"the free ride", true, true, false, "RideBike"},
      {"a ride for a video, videos not allowed", true, false, false, "Hunt"},
      {"a ride for a video, videos allowed", true, false, true, "RideBike"},
      {"a ride is out", false, false, true, "Hunt"},
  };
  for (const auto& c : cases) {
    WorldView v = Keeper();
    // Something to hunt, so that a declined ride shows up as "Hunt" rather than as an empty
    // answer.
    v.catchable = {At(5, 5, 1)};
    // Left unset while a ride is out. That case allows videos, so the missing station is what
    // rules the ride out.
    if (c.atStation) v.bikeStation = At(-8, -2, 7);
    v.bikeFree = c.free;
    std::string chosen = "Idle";
    // The options are fixed when the list is made, and Chosen uses the default ones, so its search
    // is repeated here.
    for (const auto& task : DefaultTasks(BotOptions{.watchAds = c.watchAds})) {
      if (task->GetKind() == BotTask::Kind::Walks && task->CanDo(v, BotMemory{})) {
        chosen = task->Name();
        break;
      }
    }
    EXPECT_EQ(chosen, c.task) << c.what;
  }
}

}  // namespace
}  // namespace bot::test
