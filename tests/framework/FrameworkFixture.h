#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "framework/TwTrash.h"

namespace framework::test {

// A scene with manual time: each Frames(n) runs n frames of exactly one fixed step (0.02 s).
class FrameworkFixture : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  // A new root object carrying a T; `configure(component)` runs before Awake, as a loaded scene
  // sets settings first.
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

  void Frames(int n) { scene.AdvanceFixedSteps(n); }

  engine::Scene scene;
};

// Counts the raises of an event (and keeps the last payload, when there is one).
template <class... Args>
struct RaiseCounter {
  int count = 0;
  template <class E>
  void Watch(E& event) {
    event.Add(engine::Callback<Args...>::Function([this](Args...) { ++count; }));
  }
};

// A trash bin that only records what it was given; put in the scene's slot by Install().
class RecordingBin : public engine::Component, public Tidewell::ITwTrashBin {
 public:
  void AddToTrash(engine::SceneObject* go) override { received.emplace_back(go); }
  void Install() { GetScene().GetSystem<Tidewell::TwTrash>().SetBin(this); }

  std::vector<engine::Ref<engine::SceneObject>> received;
};

}  // namespace framework::test
