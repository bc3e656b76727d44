// W2, the shop crowd (see BENCH.md), on the engine's navigation through NavAgent components, its dense
// variant (every walker bound for one of three targets 2 m apart), and the time to bake its navigation mesh.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <type_traits>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavSurface.h"

namespace {

using engine::Vec3;

constexpr float kFloor = 60;
constexpr int kObstacles = 10;
constexpr float kStepMetres = 0.05f;  // per fixed step of 0.02 s: 2.5 m/s

// A shopper: on arrival (no path, none pending) it asks for a path to a new random reachable point.
class W2Walker final : public engine::Component {
 public:
  void Awake() override {
    agent_ = Object().GetComponent<engine::NavAgent>();
    nav_ = &GetScene().GetSystem<engine::NavMeshSystem>();
  }
  void FixedUpdate(float /*dt*/) override {
    if (agent_->PathPending() || agent_->HasPath()) return;
    Vec3 target;
    if (nav_->RandomPointReachableFrom(GetTransform().Position(), GetRandom(), target)) {
      agent_->SetDestination(target);
      ++arrivals;
    }
  }
  static inline long arrivals = 0;

 private:
  engine::NavAgent* agent_ = nullptr;
  engine::NavMeshSystem* nav_ = nullptr;
};

// A shopper of the dense variant: on arrival it heads for one of the three shared targets, drawn at random.
class W2DenseWalker final : public engine::Component {
 public:
  void Awake() override { agent_ = Object().GetComponent<engine::NavAgent>(); }
  void FixedUpdate(float /*dt*/) override {
    if (agent_->PathPending() || agent_->HasPath()) return;
    const Vec3& target = targets[static_cast<size_t>(GetRandom().Range(0, 3))];
    if (agent_->SetDestination(target)) ++W2Walker::arrivals;
  }
  static inline std::array<Vec3, 3> targets{};

 private:
  engine::NavAgent* agent_ = nullptr;
};

// The floor and ten 4 x 4 x 3 m boxes at seeded places at least 9 m apart, inside the floor's margin.
void BuildShop(engine::Scene& scene) {
  engine::SceneObject& floor = scene.CreateObject("floor");
  floor.AddComponent<engine::NavSurface>().SetSize(Vec3(kFloor, 0, kFloor));
  engine::Random layout(2024);
  std::vector<Vec3> placed;
  while (static_cast<int>(placed.size()) < kObstacles) {
    const Vec3 p(layout.Range(-24.0f, 24.0f), 1.5f, layout.Range(-24.0f, 24.0f));
    if (std::any_of(placed.begin(), placed.end(), [&](const Vec3& q) { return glm::distance(p, q) < 9; }))
      continue;
    placed.push_back(p);
    engine::SceneObject& o = scene.CreateObject("obstacle");
    o.GetTransform().SetPosition(p);
    o.AddComponent<engine::NavObstacle>().SetSize(Vec3(4, 3, 4));
  }
}

double BakeShop(engine::Scene& scene) {
  auto& nav = scene.GetSystem<engine::NavMeshSystem>();
  engine::NavMeshSettings settings;  // cell 0.25, radius 0.5, height 1.8, climb 0.4
  settings.maxAgents = 1024;
  settings.maxAgentRadius = 0.5f;  // the largest walker here is 0.4 m: a tighter neighbour grid
  nav.SetSettings(settings);
  BuildShop(scene);
  if (!nav.Build()) return -1;
  return nav.LastBuildMilliseconds();
}

// Three points on the floor 2 m apart in a row, clear of the obstacles: the first row of candidates
// from the middle of the floor outwards whose three points all lie on the mesh where asked.
bool PlaceDenseTargets(engine::NavMeshSystem& nav) {
  for (float z = 0; z < kFloor / 2 - 4; z += 1) {
    for (float sign : {1.0f, -1.0f}) {
      bool ok = true;
      for (size_t i = 0; i < 3 && ok; ++i) {
        const Vec3 wanted(-2.0f + 2.0f * static_cast<float>(i), 0, sign * z);
        Vec3 found;
        ok = nav.SamplePosition(wanted, 0.3f, found) &&
             glm::distance(Vec3(found.x, 0, found.z), wanted) < 0.01f;
        W2DenseWalker::targets[i] = found;
      }
      if (ok) return true;
    }
  }
  return false;
}

// ms per fixed step over 3000 steps after 100 warm-up steps: min, median, max as counters.
template <class Walker>
void RunShopCrowd(benchmark::State& state) {
  const int agents = static_cast<int>(state.range(0));
  for (auto _ : state) {
    engine::Scene scene({}, 7);
    const double buildMs = BakeShop(scene);
    if (buildMs < 0) {
      state.SkipWithError("the shop's navigation mesh did not bake");
      return;
    }
    auto& nav = scene.GetSystem<engine::NavMeshSystem>();
    if (std::is_same_v<Walker, W2DenseWalker> && !PlaceDenseTargets(nav)) {
      state.SkipWithError("no room for the dense variant's targets");
      return;
    }
    Vec3 anchor;
    nav.RandomPoint(scene.GetRandom(), anchor);
    for (int i = 0; i < agents; ++i) {
      Vec3 spawn;
      nav.RandomPointReachableFrom(anchor, scene.GetRandom(), spawn);
      engine::SceneObject& o = scene.CreateObject("shopper");
      o.GetTransform().SetPosition(spawn);
      auto& agent = o.AddComponent<engine::NavAgent>();
      agent.SetRadius(0.4f);
      agent.SetHeight(1.8f);
      agent.SetSpeed(kStepMetres / scene.GetTime().FixedDeltaTime());
      agent.SetAcceleration(50);
      o.AddComponent<Walker>();
    }
    W2Walker::arrivals = 0;
    scene.AdvanceFixedSteps(100);
    std::vector<double> ms;
    ms.reserve(3000);
    for (int i = 0; i < 3000; ++i) {
      const auto start = std::chrono::steady_clock::now();
      scene.AdvanceFixedSteps(1);
      ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    double total = 0;
    for (double m : ms) total += m;
    std::sort(ms.begin(), ms.end());
    state.SetIterationTime(total / 1000.0);
    state.counters["min_ms"] = ms.front();
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
    state.counters["build_ms"] = buildMs;
    state.counters["polygons"] = nav.PolygonCount();
    state.counters["paths_asked"] = static_cast<double>(W2Walker::arrivals);
  }
}
void BM_W2ShopCrowd(benchmark::State& state) {
  RunShopCrowd<W2Walker>(state);
}
BENCHMARK(BM_W2ShopCrowd)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The dense variant: every walker heads for one of three targets 2 m apart, so they meet all the time.
void BM_W2DenseCrowd(benchmark::State& state) {
  RunShopCrowd<W2DenseWalker>(state);
}
BENCHMARK(BM_W2DenseCrowd)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Baking the W2 shop's navigation mesh alone.
void BM_W2NavMeshBuild(benchmark::State& state) {
  for (auto _ : state) {
    engine::Scene scene({}, 7);
    const double ms = BakeShop(scene);
    if (ms < 0) {
      state.SkipWithError("the shop's navigation mesh did not bake");
      return;
    }
    state.SetIterationTime(ms / 1000.0);
  }
}
BENCHMARK(BM_W2NavMeshBuild)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
