#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/data/AssetDatabase.h"
#include "engine/data/Diagnostics.h"
#include "engine/data/SceneLoader.h"
#include "engine/services/SqliteSaveStore.h"
#include "game/support/GameFixture.h"
#include "support/TempDir.h"

namespace game::test {

// A game fixture whose scenes and assets are files in a temp folder (written with Write) and whose
// saves go to a real SQLite file there, the way the game runs. The derived fixture writes its files,
// then calls UseDiskAssets before loading a scene.
class DiskSceneFixture : public GameFixture {
 protected:
  explicit DiskSceneFixture(const std::string& folderName) : root(test_support::UniqueTempDir(folderName)) {}

  // The scene goes before the store and the assets it uses.
  void TearDown() override {
    scene.Unload();
    std::filesystem::remove_all(root);
  }

  // Points the scene's services at the files written so far and, unless `withSqliteSave` is false
  // (the fixture's memory store stays), at the SQLite save.
  void UseDiskAssets(bool withSqliteSave = true) {
    gameAssets = std::make_unique<engine::AssetDatabase>(root);
    engine::Services& services = scene.MutableServices();
    services.assets = gameAssets.get();
    if (withSqliteSave) {
      sqlite = std::make_unique<engine::SqliteSaveStore>(root / "save.db");
      services.saveStore = sqlite.get();
    }
    engine::InstallSceneLoader(services, *gameAssets);
  }

  void Write(const std::string& path, const std::string& text) { test_support::WriteFile(root, path, text); }

  template <class T>
  T& Asset(const std::string& path) {
    engine::Diagnostics d;
    T* asset = gameAssets->Load<T>(path, d);
    EXPECT_TRUE(asset && d.Ok()) << path << ": " << d.Format();
    return *asset;
  }

  // The scene's one component of type T.
  template <class T>
  T& Only() {
    const auto found = scene.FindComponents<T>(true);
    EXPECT_EQ(found.size(), 1u);
    return *found.front();
  }

  // Steps until `done` holds or `maxSteps` ran; whether it holds.
  template <class F>
  bool StepUntil(F done, int maxSteps) {
    for (int i = 0; i < maxSteps && !done(); ++i) scene.AdvanceFixedSteps(1);
    return done();
  }

  engine::Vec3 KeeperPosition() { return scene.FindObject("Keeper")->GetTransform().Position(); }

  std::filesystem::path root;
  std::unique_ptr<engine::AssetDatabase> gameAssets;
  std::unique_ptr<engine::SqliteSaveStore> sqlite;
};

}  // namespace game::test
