/*
 * Supplies a component that logs its one-off and enable hooks, but only counts Update and
 * FixedUpdate and passes them to optional callbacks.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace engine::test {

// Records every lifecycle hook as "name:Hook" into a shared log.
class Spy : public Component {
 public:
  explicit Spy(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void FixedUpdate(float) override {
    ++fixedUpdates;
    // The count is raised before the callback runs, so the first call sees fixedUpdates == 1.
    if (onFixed) onFixed(*this);
  }
  void Update(float) override {
    ++updates;
    if (onUpdate) onUpdate(*this);
  }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }

  int updates = 0;
  int fixedUpdates = 0;
  std::function<void(Spy&)> onUpdate;
  std::function<void(Spy&)> onFixed;

 private:
  void Log(const char* hook) {
    // A null log is allowed, for tests that need just the counters or callbacks.
    if (log_) log_->push_back(name_ + ":" + hook);
  }
  std::vector<std::string>* log_;
  std::string name_;
};

}  // namespace engine::test
