// The shop loop end to end on a scene loaded from disk, real trigger volumes, real physics queries and
// an SQLite save, driven only through the joystick: a wild ant's drop flight ends on the machine's
// target, the machine shrinks it into two shrunk ants (the yield bought earlier is 2) that fly into
// its pen, the keeper walks up, his sensor chases and stacks both, he walks into the first garden
// (opened by the scene event that zones raise) which unloads both, the central save stores the
// garden's count, and the reloaded scene restores the two ants in the garden and an empty stack.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "catching/DraggableDropAnimator.h"
#include "core/EventChannels.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Joystick.h"
#include "engine/services/SqliteSaveStore.h"
#include "game/support/DiskSceneFixture.h"
#include "shop/CharacterStack.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkedAnimal.h"
#include "shop/ShrinkedArea.h"
#include "support/ShopLoopFiles.h"
#include "support/TempDir.h"

namespace game::test {
namespace {

constexpr const char* kGardenKey = "_shrinkedArea11_count";  // "_shrinked{area}{index}_{count part}"

class ShopScenario : public DiskSceneFixture {
 protected:
  ShopScenario() : DiskSceneFixture("keeper-shop-scenario") {
    test_support::WriteShopLoopData(root);
    // The machine at the south end (its pen 4 m south of the keeper), the garden 6 m east of the pen.
    Write("scenes/Shop.json", R"({"$scene": "Shop", "objects": )" + test_support::ShopLoopObjects(0) + "}");
    UseDiskAssets();
    // The ant's yield was bought up to 2 in an earlier session.
    sqlite->SaveEnum("machineYields", std::map<AnimalType, int32_t>{{AnimalType::Ant, 2}});
  }

  // The scene's first frame (the game's start-up) and the event that opens the first garden.
  void StartAndOpenTheGarden() {
    scene.AdvanceFixedSteps(1);
    Asset<VoidEventChannelSO>("data/OpenGarden.json").RaiseEvent();
  }

  bool Landed(const ShrinkManager& machine) const {
    if (machine.ShrinkedAnimals().size() != 2) return false;
    for (const auto& ref : machine.ShrinkedAnimals()) {
      if (!ref || ref->IsReachingShrinkMachineGarden()) return false;
    }
    return true;
  }
};

TEST_F(ShopScenario, ShrunkAntsAreStackedUnloadedIntoTheGardenSavedAndRestoredAfterAReload) {
  engine::Diagnostics d;
  ASSERT_TRUE(engine::LoadSceneByName(scene, *gameAssets, "Shop", d)) << d.Format();
  ASSERT_TRUE(d.Ok()) << d.Format();
  StartAndOpenTheGarden();
  ShrinkManager& machine = Only<ShrinkManager>();
  CharacterStack& stack = Only<CharacterStack>();
  ShrinkedArea& garden = Only<ShrinkedArea>();
  engine::Joystick& joystick = Only<engine::Joystick>();
  ASSERT_TRUE(machine.IsInitialized());
  ASSERT_EQ(machine.GetShrinkedPerAnimal(AnimalType::Ant), 2) << "the saved yield";
  ASSERT_EQ(stack.CurrentCapacity(), 4);

  // The wild ant's drop flight ends on the machine's target: the machine takes it from the channel.
  Only<DraggableDropAnimator>().AnimateToTarget(scene.FindObject("MachineTarget"));
  ASSERT_TRUE(StepUntil([&] { return Landed(machine); }, 200));
  for (const auto& ref : machine.ShrinkedAnimals()) {
    EXPECT_EQ(ref->AnimalType(), AnimalType::Ant);
    const engine::Vec3 p = ref->GetTransform().Position();
    EXPECT_LE(std::hypot(p.x - 0.0f, p.z + 4.0f), 0.5f + 1e-4f) << "landed in the pen";
  }
  StepUntil([] { return false; }, 100);
  EXPECT_EQ(machine.ShrinkedAnimals().size(), 2u) << "one ant became exactly two";

  // South to the pen: the sensor chases each ant for a second, then stacks it.
  joystick.SetAxes(0, -1);
  ASSERT_TRUE(StepUntil([&] { return KeeperPosition().z <= -3.6f; }, 200));
  joystick.SetAxes(0, 0);
  ASSERT_TRUE(StepUntil([&] { return stack.Count() == 2; }, 200));
  EXPECT_TRUE(machine.ShrinkedAnimals().empty()) << "stacked ants leave the pen";

  // East into the garden: it unloads both, one per pop cooldown, and they land there.
  joystick.SetAxes(1, 0);
  ASSERT_TRUE(StepUntil([&] { return KeeperPosition().x >= 6.0f; }, 200));
  joystick.SetAxes(0, 0);
  ASSERT_TRUE(StepUntil([&] { return garden.ShrinkedAnimals().size() == 2; }, 300));
  EXPECT_EQ(stack.Count(), 0);
  EXPECT_EQ(garden.CurrentAmount(), 2);

  // The central save on pause writes the garden's count through the level's garden list.
  ASSERT_EQ(garden.SaveKey(), kGardenKey);
  scene.NotifyApplicationPause(true);
  EXPECT_EQ(sqlite->LoadOr(kGardenKey, int32_t{-1}), 2);
  EXPECT_FALSE(sqlite->HasKey("machinePen")) << "the pen is empty";

  // Reloaded: the garden, opened again, holds two ants; the keeper carries nothing.
  const int loads = scene.LoadCount();
  ASSERT_TRUE(scene.ReloadActiveScene());
  ASSERT_EQ(scene.LoadCount(), loads + 1);
  StartAndOpenTheGarden();
  ShrinkedArea& restored = Only<ShrinkedArea>();
  ASSERT_EQ(restored.ShrinkedAnimals().size(), 2u);
  for (const auto& ref : restored.ShrinkedAnimals()) {
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->AnimalType(), AnimalType::Ant);
  }
  EXPECT_EQ(Only<CharacterStack>().Count(), 0);
  EXPECT_TRUE(Only<ShrinkManager>().ShrinkedAnimals().empty());
  EXPECT_EQ(scene.FindComponents<ShrinkedAnimal>(true).size(), 2u) << "no ant anywhere but in the garden";
}

}  // namespace
}  // namespace game::test
