// Cost of the scene's per-frame walks: 10 000 components whose hooks do a little work each.
#include <benchmark/benchmark.h>

#include "engine/core/Scene.h"

namespace {

class Ticker : public engine::Component {
 public:
  void Update(float dt) override { elapsed_ += dt; }
  void FixedUpdate(float dt) override { fixed_ += dt; }
  float elapsed_ = 0;
  float fixed_ = 0;
};

constexpr int kComponents = 10'000;

void Populate(engine::Scene& scene) {
  for (int i = 0; i < kComponents / 10; ++i) {
    engine::SceneObject& o = scene.CreateObject("o");
    for (int c = 0; c < 10; ++c) o.AddComponent<Ticker>();
  }
  scene.AdvanceFixedSteps(1);  // run every Start
}

// A frame without fixed steps: the Update and LateUpdate walks (two calls per component).
void BM_UpdateWalk(benchmark::State& state) {
  engine::Scene scene;
  Populate(scene);
  for (auto _ : state) scene.Tick(0.001);
  state.SetItemsProcessed(state.iterations() * kComponents * 2);  // items: hook calls
}
BENCHMARK(BM_UpdateWalk)->Unit(benchmark::kMicrosecond);

// A frame of exactly one fixed step: FixedUpdate, Update and LateUpdate (three calls per component).
void BM_FixedStepFrame(benchmark::State& state) {
  engine::Scene scene;
  Populate(scene);
  for (auto _ : state) scene.AdvanceFixedSteps(1);
  state.SetItemsProcessed(state.iterations() * kComponents * 3);
}
BENCHMARK(BM_FixedStepFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
