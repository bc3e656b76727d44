#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/GameTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/data/Asset.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Registry.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/FailingSaveStore.h"
#include "engine/services/MemorySaveStore.h"
#include "engine/services/ServiceSet.h"

namespace game::test {

// The shipped assets/ folder of this checkout.
inline std::filesystem::path AssetsRoot() {
  return std::filesystem::path(KEEPER_SOURCE_DIR) / "assets";
}

// A scene with the game's types registered, a save store in memory that can be told to fail, a
// recording analytics SDK, a seeded random source and manual time (scene.AdvanceFixedSteps,
// scene.AdvanceSeconds). Everything a component may reach while the scene unloads (assets, channels,
// logs) is declared before the scene, so it outlives it.
class GameFixture : public ::testing::Test {
 protected:
  static constexpr uint64_t kSeed = 20240611;

  GameFixture() { RegisterGameTypes(engine::TypeRegistry::Global()); }

  // Unloads while every member of the derived fixtures (channels, stores, ladders) still exists: the
  // components unregister from them in OnDisable. The destructor would be too late for those.
  void TearDown() override { scene.Unload(); }

  // A new root object carrying a T. `configure(component)` runs before the component's Awake, the way
  // a loaded scene sets settings first.
  template <class T, class Configure>
  T& Spawn(std::string name, Configure configure) {
    scene.BeginBuild();
    T& component = scene.CreateObject(std::move(name)).AddComponent<T>();
    configure(component);
    scene.EndBuild();
    return component;
  }
  template <class T>
  T& Spawn(std::string name) {
    return Spawn<T>(std::move(name), [](T&) {});
  }

  // A data asset made in code, alive until the fixture ends.
  template <class T>
  T& MakeAsset() {
    auto asset = std::make_unique<T>();
    T& ref = *asset;
    ownedAssets.push_back(std::move(asset));
    return ref;
  }

  engine::Services MakeServices() { return serviceSet.Get(); }

  engine::AssetDatabase assets{AssetsRoot()};
  engine::ServiceSet serviceSet{assets, {.kind = engine::RunKind::Test}};
  engine::Application& application = serviceSet.App();
  engine::MemorySaveStore& savedData = *serviceSet.SavedData();  // what committed saves hold
  engine::FailingSaveStore& store = *serviceSet.Failing();       // the scene's store: inject failures here
  engine::RecordingAnalytics& analytics = *serviceSet.Recorder();
  std::vector<std::unique_ptr<engine::DataAsset>> ownedAssets;
  engine::Scene scene{MakeServices(), kSeed};
};

}  // namespace game::test
