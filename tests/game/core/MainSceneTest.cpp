/*
 * Loads the shipped main scene with the data it refers to and checks three things: the game starts
 * without diagnostics, reloading leaves no listeners behind, and the level and creature data agree
 * with each other. Scene and tests share the fixture's asset database, so a channel fetched by
 * path is meant to be the very object the scene's components subscribed to. After a load or reload
 * the tests advance one fixed step before reading any state, so that the components have started.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/EventChannels.h"
#include "core/GameManager.h"
#include "engine/data/SceneLoader.h"
#include "game/support/GameFixture.h"

namespace game::test {
namespace {

// The shipped assets: the scene and the data it refers to, loaded through the data layer.
class MainSceneTest : public GameFixture {
 protected:
  // LoadScene and ReloadActiveScene take only a name or nothing at all, so the scene needs a
  // loader and an asset source in its services before the reload test calls them.
  MainSceneTest() { engine::InstallSceneLoader(scene.MutableServices(), assets); }

  // A load that returns an object but also leaves diagnostics counts as a failure too, reported
  // with the path.
  template <class T>
  T& Asset(const std::string& path) {
    engine::Diagnostics d;
    T* asset = assets.Load<T>(path, d);
    EXPECT_TRUE(asset && d.Ok()) << path << ": " << d.Format();
    return *asset;
  }

  // Every channel asset the shipped scenes use, with its current listener count.
  std::vector<std::pair<std::string, size_t>> ChannelCounts() {
    // The channel classes differ, so each row wraps its own typed load in a std::function. The
    // name doubles as the file stem: "Trash" is read from data/channels/Trash.json.
    const std::pair<const char*, std::function<size_t(const std::string&)>> channels[] = {
        {"MoneyChanged", [&](auto& p) { return Asset<VoidEventChannelSO>(p).ListenerCount(); }},
        {"ShowInstructions", [&](auto& p) { return Asset<VoidEventChannelSO>(p).ListenerCount(); }},
        {"InstructionsClosed", [&](auto& p) { return Asset<VoidEventChannelSO>(p).ListenerCount(); }},
        {"TutorialFinished", [&](auto& p) { return Asset<VoidEventChannelSO>(p).ListenerCount(); }},
        {"PlayerLevelInitialized", [&](auto& p) { return Asset<IntEventChannelSO>(p).ListenerCount(); }},
        {"PlayerLevelChanged", [&](auto& p) { return Asset<IntEventChannelSO>(p).ListenerCount(); }},
        {"Trash", [&](auto& p) { return Asset<SceneObjectEventChannelSO>(p).ListenerCount(); }},
        {"ZoneUpgraded", [&](auto& p) { return Asset<AreaTypeEventChannelSO>(p).ListenerCount(); }},
        {"AnimalPlaced", [&](auto& p) { return Asset<AnimalTypeChannelSO>(p).ListenerCount(); }},
        {"AnimalSold", [&](auto& p) { return Asset<AnimalTypeChannelSO>(p).ListenerCount(); }},
    };
    std::vector<std::pair<std::string, size_t>> counts;
    for (const auto& [name, count] : channels) {
      counts.emplace_back(name, count(std::string("data/channels/") + name + ".json"));
    }
    // The pairs keep the table's order, so two results can be compared with ==.
    return counts;
  }

  // A fatal failure here leaves only this helper, not the test, which is why the caller asserts
  // the instances before using them.
  void LoadMainScene() {
    engine::Diagnostics d;
    ASSERT_TRUE(engine::LoadSceneByName(scene, assets, "MainScene", d)) << d.Format();
    ASSERT_TRUE(d.Ok()) << d.Format();
    scene.AdvanceFixedSteps(1);
  }
};

TEST_F(MainSceneTest, LoadsWithoutFaultsAndStartsTheGame) {
  LoadMainScene();
  ASSERT_NE(DataManager::Instance(), nullptr);
  ASSERT_NE(GameManager::Instance(), nullptr);
  EXPECT_TRUE(DataManager::Instance()->CatalogueDiagnostics().Ok())
      << DataManager::Instance()->CatalogueDiagnostics().Format();
  EXPECT_TRUE(GameManager::Instance()->IsInitialized());
  EXPECT_FALSE(GameManager::Instance()->IsDemoScene());
}

// The channels are assets and outlive the scene. A component that subscribes without unsubscribing
// would therefore raise its channel's count with each reload.
TEST_F(MainSceneTest, ReloadingTwiceLeavesEveryChannelsListenerCountWhereItWas) {
  ASSERT_TRUE(scene.LoadScene("MainScene"));
  scene.AdvanceFixedSteps(1);
  const auto loaded = ChannelCounts();
  size_t total = 0;
  for (const auto& [name, count] : loaded) total += count;
  ASSERT_GT(total, 0u) << "the scene should listen to some channel, or this test shows nothing";

  for (int reload = 1; reload <= 2; ++reload) {
    ASSERT_TRUE(scene.ReloadActiveScene());
    scene.AdvanceFixedSteps(1);
    EXPECT_EQ(ChannelCounts(), loaded) << "after reload " << reload;
    EXPECT_NE(GameManager::Instance(), nullptr) << "the new scene's manager took over, reload " << reload;
  }

  // With no scene left, the counts must be zero and not merely stable.
  scene.Unload();
  for (const auto& [name, count] : ChannelCounts()) EXPECT_EQ(count, 0u) << name;
}

TEST_F(MainSceneTest, ShippedCatalogueIsSound) {
  auto& settings = Asset<GameSettings>("data/GameSettings.json");
  ASSERT_NE(settings.AnimalsData, nullptr);
  engine::Diagnostics d;
  DataManager::ValidateAnimals(*settings.AnimalsData, d);
  EXPECT_TRUE(d.Ok()) << d.Format();

  ASSERT_FALSE(settings.Levels.empty());
  for (const LevelData* level : settings.Levels) {
    ASSERT_NE(level, nullptr);
    EXPECT_NE(level->MissionsData, nullptr) << level->AssetPath();
    for (size_t i = 0; i < level->AreasData.size(); ++i) {
      const AreaData& area = level->AreasData[i];
      // An area's type must equal its position: the third entry must have the type with value 2.
      EXPECT_EQ(static_cast<size_t>(area.AreaType), i) << level->AssetPath() << " area " << i;
      bool catalogued = false;
      for (const AnimalEntry& e : settings.AnimalsData->Animals) catalogued |= e.Type == area.AnimalType;
      EXPECT_TRUE(catalogued) << level->AssetPath() << " area " << i
                              << " lives a creature the catalogue lacks";
    }
  }

  ASSERT_NE(settings.XpSystem, nullptr);
  const std::vector<int32_t>& xp = settings.XpSystem->LevelMaxXP;
  ASSERT_FALSE(xp.empty());
  // Neighbours are compared strictly, so a repeated threshold such as 100, 100 fails as well as a
  // falling one.
  for (size_t i = 1; i < xp.size(); ++i) EXPECT_LT(xp[i - 1], xp[i]) << "thresholds are cumulative";
  ASSERT_NE(settings.RopesData, nullptr);
  EXPECT_FALSE(settings.RopesData->Ropes.empty());
}

}  // namespace
}  // namespace game::test
