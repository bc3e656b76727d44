#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/data/SceneLoader.h"
#include "engine/input/Joystick.h"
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

  engine::SceneObject& Keeper() { return *scene.FindObject("Keeper"); }
  engine::Vec3 KeeperPosition() { return Keeper().GetTransform().Position(); }

  // Steers the stick towards (x, z) until the keeper is within `radius` of it or `done` holds.
  template <class F>
  bool WalkTo(float x, float z, float radius, F done, int maxSteps = 1500) {
    engine::Joystick& stick = Named<engine::Joystick>("Joystick");
    bool ok = false;
    for (int i = 0; i < maxSteps; ++i) {
      const engine::Vec3 p = KeeperPosition();
      const float dx = x - p.x;
      const float dz = z - p.z;
      const float distance = std::hypot(dx, dz);
      if (done() || distance <= radius) {
        ok = true;
        break;
      }
      stick.SetAxes(dx / distance, dz / distance);
      scene.AdvanceFixedSteps(1);
    }
    stick.SetAxes(0, 0);
    scene.AdvanceFixedSteps(1);
    return ok;
  }
  bool WalkTo(float x, float z, float radius = 0.6f) {
    return WalkTo(x, z, radius, [] { return false; });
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
