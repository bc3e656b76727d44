#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/data/SceneLoader.h"
#include "engine/services/SqliteSaveStore.h"
#include "game/support/GameFixture.h"
#include "support/TempDir.h"

namespace game::test {

// The shipped game (assets/scenes/MainScene.json with the shipped data) headless on an SQLite save in a
// temp folder: what a player's first start, or a return to a saved game, loads.
class ShippedSceneFixture : public GameFixture {
 protected:
  explicit ShippedSceneFixture(const std::string& tempPrefix)
      : dir(tempPrefix), sqlite(dir.Path() / "save.db") {
    engine::Services& services = scene.MutableServices();
    services.saveStore = &sqlite;
    engine::InstallSceneLoader(services, assets);
  }

  // The scene goes before the store it saves to.
  void TearDown() override { scene.Unload(); }

  void LoadMainScene() {
    engine::Diagnostics d;
    ASSERT_TRUE(engine::LoadSceneByName(scene, assets, "MainScene", d)) << d.Format();
    ASSERT_TRUE(d.Ok()) << d.Format();
  }

  // The component T of the object named `name` (a failure when either is missing).
  template <class T>
  T& Named(const std::string& name) {
    engine::SceneObject* object = scene.FindObject(name);
    EXPECT_NE(object, nullptr) << name;
    T* component = object ? object->GetComponent<T>() : nullptr;
    EXPECT_NE(component, nullptr) << name;
    return *component;
  }
  bool Shown(const std::string& name) {
    engine::SceneObject* object = scene.FindObject(name);
    return object && object->ActiveInHierarchy();
  }

  template <class F>
  bool StepUntil(F done, int maxSteps) {
    for (int i = 0; i < maxSteps && !done(); ++i) scene.AdvanceFixedSteps(1);
    return done();
  }

  test_support::TempDir dir;
  engine::SqliteSaveStore sqlite;
};

}  // namespace game::test
