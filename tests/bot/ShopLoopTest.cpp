// The bot on the shop half of the loop: a wild ant's drop flight ends at the machine, which shrinks it
// into two ants in its pen; the bot, on its own, walks over them (they stack), then into the ant
// garden (they are unloaded there), and the observer counts each step once, with no error.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "bot/Autoplayer.h"
#include "bot/BotWorld.h"
#include "bot/RunObserver.h"
#include "catching/DraggableDropAnimator.h"
#include "core/EventChannels.h"
#include "shop/CharacterStack.h"
#include "shop/ShrinkedArea.h"
#include "support/ShopLoopFiles.h"

namespace bot::test {
namespace {

TEST(BotShopScenario, StacksThePensCreaturesAndUnloadsThemIntoTheirGarden) {
  BotWorld world;
  test_support::WriteShopLoopData(world.Root());
  // The ant's yield was bought up to 2 in an earlier session.
  world.Store().SaveEnum("machineYields", std::map<AnimalType, int32_t>{{AnimalType::Ant, 2}});
  // The machine 3 m west of the keeper's line, so that the pen is not on the way to the garden.
  ASSERT_TRUE(world.Load("Shop", test_support::ShopLoopObjects(-3)));
  engine::Scene& scene = world.Scene();
  RunObserver observer(scene, world.Analytics());
  Autoplayer player(scene);
  const auto frame = [&] {
    player.Frame();
    scene.AdvanceFixedSteps(1);
    observer.AfterFrame();
  };
  frame();  // the game's start-up
  engine::Diagnostics d;
  // What the zones and the drop point would do: open the garden, and let the ant's flight end at the
  // machine.
  world.Scene().GetServices().assets->Load<VoidEventChannelSO>("data/OpenGarden.json", d)->RaiseEvent();
  scene.FindComponent<DraggableDropAnimator>()->AnimateToTarget(scene.FindObject("MachineTarget"));

  const ShrinkedArea* garden = scene.FindComponent<ShrinkedArea>();
  const CharacterStack* stack = scene.FindComponent<CharacterStack>();
  int maxStacked = 0;
  for (int i = 0; i < 50 * 60 && garden->ShrinkedAnimals().size() < 2; ++i) {
    frame();
    maxStacked = std::max(maxStacked, stack->Count());
  }
  observer.Finish();
  ASSERT_EQ(garden->ShrinkedAnimals().size(), 2u);
  EXPECT_EQ(maxStacked, 2) << "both were carried together";
  EXPECT_EQ(stack->Count(), 0);
  const RunCounters& c = observer.Counters();
  EXPECT_EQ(c.shrunkCreated, 2);
  EXPECT_EQ(c.stacked, 2);
  EXPECT_EQ(c.placedInGardens, 2);
  EXPECT_TRUE(observer.Errors().empty()) << observer.Errors().front();
}

}  // namespace
}  // namespace bot::test
