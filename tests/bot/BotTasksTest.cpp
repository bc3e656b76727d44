// Which walking task the default list picks from a view of the world.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bot/BotTask.h"
#include "bot/BotTasks.h"
#include "bot/WorldView.h"

namespace bot::test {
namespace {

std::string Chosen(const WorldView& view, const BotMemory& memory = {}) {
  for (const auto& task : DefaultTasks()) {
    if (task->GetKind() == BotTask::Kind::Walks && task->CanDo(view, memory)) return task->Name();
  }
  return "Idle";
}

Spot At(float x, float z, uint64_t key) {
  return Spot{engine::Vec3(x, 0, z), key};
}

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
         v.dragged = 1;
         v.dropPoints = {At(0, 10, 2)};
         v.catchable = {At(3, 0, 1)};
       },
       "Hunt"},
      {"ropes full: deliver",
       [](WorldView& v) {
         v.dragged = 2;
         v.ropesFull = true;
         v.dropPoints = {At(0, 10, 2)};
         v.catchable = {At(3, 0, 1)};
       },
       "DeliverDragged"},
      {"prey only far away: deliver",
       [](WorldView& v) {
         v.dragged = 1;
         v.dropPoints = {At(0, 10, 2)};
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
         v.stackTypes = {AnimalType::Ant};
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
      {"the mission's arrow before hunting",
       [](WorldView& v) {
         v.waypoint = engine::Vec3(3, 0, 3);
         v.catchable = {At(5, 5, 1)};
       },
       "FollowWaypoint"},
  };
  for (const Case& c : cases) {
    WorldView v = Keeper();
    c.set(v);
    EXPECT_EQ(Chosen(v), c.task) << c.what;
  }
}

TEST(BotTasks, AGoalGivenUpIsPassedOverUntilItsTimeIsUp) {
  WorldView v = Keeper();
  v.catchable = {At(5, 5, 1), At(9, 9, 2)};
  v.coins = {At(2, 2, 6)};
  BotMemory memory;
  memory.Block(6, 20);
  EXPECT_EQ(Chosen(v, memory), "Hunt") << "the only coin was given up";
  memory.now = 20;
  EXPECT_EQ(Chosen(v, memory), "CollectCoins");
}

}  // namespace
}  // namespace bot::test
