// W1, the catching field (see BENCH.md), on the engine's physics through its components, and the cost
// of one sphere overlap query among 1000 colliders.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using engine::Vec3;

// These double as bit positions: the queries below take a mask, so 1u << kCreatureLayer is 4 and
// selects that one layer.
constexpr int kGroundLayer = 1;
constexpr int kCreatureLayer = 2;
constexpr int kKeeperLayer = 3;
constexpr float kRadius = 0.5f;
constexpr float kSkin = 0.01f;

// Direction of v within the ground plane, at unit length: (3, 5, 4) becomes (0.6, 0, 0.8). A
// vector with almost no horizontal part gives +X, which avoids a division by zero and keeps
// headings at unit length.
Vec3 Flat(const Vec3& v) {
  const Vec3 f(v.x, 0, v.z);
  const float len = glm::length(f);
  return len > 1e-6f ? f / len : Vec3(1, 0, 0);
}

// A wandering creature: heads for a point on a circle of 8 m around its spawn point, flees when told.
class W1Creature final : public engine::Component {
 public:
  // PointOnCircle reads spawn_, so spawn_ has to be set in the initialiser list before the body
  // runs.
  W1Creature(Vec3 spawn, float angle) : spawn_(spawn) { destination_ = PointOnCircle(angle); }

  void Awake() override {
    world_ = &GetScene().GetSystem<engine::PhysicsWorld>();
    body_ = Object().GetComponent<engine::Rigidbody>();
    heading_ = Flat(destination_ - spawn_);
  }

  void Flee(const Vec3& direction) {
    fleeDirection_ = direction;
    // Another call while fleeing restarts the count. At 0.05 m per step, 60 steps carry a creature
    // 3 m at most.
    fleeSteps_ = 60;
  }

  void FixedUpdate(float /*dt*/) override {
    const Vec3 position = GetTransform().Position();
    if (fleeSteps_ > 0) {
      --fleeSteps_;
      heading_ = fleeDirection_;
    } else {
      // destination_ is left alone during a flight, so the creature turns back to its old target
      // afterwards. A new one is picked only within 1 m of it.
      if (glm::length(destination_ - position) < 1)
        destination_ = PointOnCircle(GetRandom().Range(0.0f, 6.2831853f));
      // The blend weight is 0.1, so a tenth of the new direction is mixed in per step and the
      // creature turns in a curve. Normalising restores unit length, which the step length below
      // relies on.
      heading_ = glm::normalize(glm::mix(heading_, Flat(destination_ - position), 0.02f * 5));
    }
    // A collision-checked step against the ground only: a sweep of the sphere (less a skin) along the
    // heading; it stops short of whatever ground it would run into.
    float step = 0.05f;
    engine::RaycastHit hit;
    // The creature's sphere rests exactly on the ground, centre at 0.5 and radius 0.5. Sweeping
    // with 0.49 leaves a gap of 0.01, so the surface underneath is not taken for an obstacle.
    if (world_->SphereCast(position, kRadius - kSkin, heading_, step, hit, 1u << kGroundLayer,
                           engine::QueryTriggers::Ignore)) {
      // The skin is kept as clearance: a hit at 0.03 allows a step of 0.02, and a hit at 0.004
      // clamps to 0 rather than moving backwards.
      step = std::max(hit.distance - kSkin, 0.0f);
    }
    body_->MovePosition(position + heading_ * step);
  }

 private:
  Vec3 PointOnCircle(float angle) const { return spawn_ + Vec3(std::cos(angle), 0, std::sin(angle)) * 8.0f; }

  Vec3 spawn_;
  Vec3 destination_{0, 0, 0};
  Vec3 heading_{1, 0, 0};
  Vec3 fleeDirection_{1, 0, 0};
  int fleeSteps_ = 0;
  engine::PhysicsWorld* world_ = nullptr;
  engine::Rigidbody* body_ = nullptr;
};

// Walks a circle of 20 m at 0.15 m per step; every third step scares the creatures within 6 m.
class W1Keeper final : public engine::Component {
 public:
  void Awake() override {
    world_ = &GetScene().GetSystem<engine::PhysicsWorld>();
    body_ = Object().GetComponent<engine::Rigidbody>();
  }

  void FixedUpdate(float /*dt*/) override {
    // Arc length over radius gives 0.0075 radians per step, so a full lap takes about 838 steps.
    angle_ += 0.15f / 20.0f;
    const Vec3 position = GetTransform().Position();
    body_->MovePosition(Vec3(std::cos(angle_), 0, std::sin(angle_)) * 20.0f + Vec3(0, kRadius, 0));
    if (++step_ % 3 != 0) return;
    // The query is centred on where the keeper stood before this step's move. The buffer limits it
    // to ten results, so in a dense field only some of the creatures in range are scared.
    const int count = world_->OverlapSphere(position, 6, hits_.data(), static_cast<int>(hits_.size()),
                                            1u << kCreatureLayer);
    // Only the first count entries belong to this query; later ones may be left from an earlier
    // one.
    for (int i = 0; i < count; ++i) {
      if (auto* creature = hits_[static_cast<size_t>(i)]->Object().GetComponent<W1Creature>()) {
        creature->Flee(Flat(hits_[static_cast<size_t>(i)]->GetTransform().Position() - position));
      }
    }
  }

 private:
  std::array<engine::Collider*, 10> hits_{};
  float angle_ = 0;
  int step_ = 0;
  engine::PhysicsWorld* world_ = nullptr;
  engine::Rigidbody* body_ = nullptr;
};

void BuildField(engine::Scene& scene, int creatures) {
  auto& world = scene.GetSystem<engine::PhysicsWorld>();
  world.SetLayerName(kGroundLayer, "Ground");
  world.SetLayerName(kCreatureLayer, "Creatures");
  world.SetLayerName(kKeeperLayer, "Keeper");
  // Creatures may overlap one another freely; their sweeps look at the ground layer alone as well.
  world.SetLayersCollide(kCreatureLayer, kCreatureLayer, false);

  engine::SceneObject& ground = scene.CreateObject("ground");
  ground.SetLayer(kGroundLayer);
  ground.GetTransform().SetPosition(Vec3(0, -0.5f, 0));
  // With its centre at -0.5 and a height of 1, the top face lies at y = 0. It reaches 30 m from
  // the origin along x and z, while wander targets reach 21 + 8 = 29 m at most.
  ground.AddComponent<engine::BoxCollider>().SetSize(Vec3(60, 1, 60));

  engine::SceneObject& keeper = scene.CreateObject("keeper");
  keeper.SetLayer(kKeeperLayer);
  keeper.GetTransform().SetPosition(Vec3(20, kRadius, 0));
  keeper.AddComponent<engine::SphereCollider>().SetRadius(kRadius);
  keeper.AddComponent<engine::Rigidbody>().SetKinematic(true);
  // Added after the Rigidbody because Awake looks the body up and FixedUpdate uses it without a
  // null check. The creatures below follow the same order.
  keeper.AddComponent<W1Keeper>();

  // A fixed seed gives the same field on each run of a build, so timings can be compared.
  engine::Random random(42);
  for (int i = 0; i < creatures; ++i) {
    const Vec3 spawn(random.Range(-21.0f, 21.0f), kRadius, random.Range(-21.0f, 21.0f));
    const float angle = random.Range(0.0f, 6.2831853f);
    engine::SceneObject& o = scene.CreateObject("creature");
    o.SetLayer(kCreatureLayer);
    o.GetTransform().SetPosition(spawn);
    o.AddComponent<engine::SphereCollider>().SetRadius(kRadius);
    o.AddComponent<engine::Rigidbody>().SetKinematic(true);
    o.AddComponent<W1Creature>(spawn, angle);
  }
}

// ms per fixed step over 3000 steps after 100 warm-up steps: min, median, max as counters.
void BM_W1CatchingField(benchmark::State& state) {
  const int creatures = static_cast<int>(state.range(0));
  for (auto _ : state) {
    engine::Scene scene({}, 7);
    BuildField(scene, creatures);
    scene.AdvanceFixedSteps(100);
    std::vector<double> ms;
    // Reserved up front so that storing a sample does not reallocate during the run.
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
    // The library expects seconds, so the summed milliseconds are divided by 1000. The reported
    // time covers all 3000 steps; the counters hold the figures per step.
    state.SetIterationTime(total / 1000.0);
    state.counters["min_ms"] = ms.front();
    // For 3000 sorted samples this is index 1500, the upper of the two middle values.
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
  }
}
// Manual time keeps building the scene and the warm-up out of the result. One iteration is enough,
// as it already holds 3000 timed steps.
BENCHMARK(BM_W1CatchingField)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One sphere overlap (radius 6, at most 10 results, one layer) among 1000 sphere colliders spread
// over the field, at a different centre each time.
void BM_OverlapSphereAmong1000(benchmark::State& state) {
  engine::Scene scene({}, 7);
  auto& world = scene.GetSystem<engine::PhysicsWorld>();
  engine::Random random(42);
  for (int i = 0; i < 1000; ++i) {
    engine::SceneObject& o = scene.CreateObject("c");
    o.SetLayer(kCreatureLayer);
    o.GetTransform().SetPosition(Vec3(random.Range(-21.0f, 21.0f), kRadius, random.Range(-21.0f, 21.0f)));
    o.AddComponent<engine::SphereCollider>().SetRadius(kRadius);
    o.AddComponent<engine::Rigidbody>().SetKinematic(true);
  }
  // Any work the first steps do for the new objects is done here, outside the timed loop.
  scene.AdvanceFixedSteps(2);
  // Drawn beforehand so that the loop times the query and not the random numbers.
  std::vector<Vec3> centres;
  centres.reserve(256);
  for (int i = 0; i < 256; ++i)
    centres.emplace_back(random.Range(-21.0f, 21.0f), 0.5f, random.Range(-21.0f, 21.0f));
  std::array<engine::Collider*, 10> hits{};
  size_t next = 0;
  int found = 0;
  for (auto _ : state) {
    // The mask wraps the index from 255 back to 0, which works only while the number of centres is
    // a power of two, here 256.
    found += world.OverlapSphere(centres[next++ & 255], 6, hits.data(), 10, 1u << kCreatureLayer);
    benchmark::DoNotOptimize(hits);
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OverlapSphereAmong1000)->Unit(benchmark::kMicrosecond);

}  // namespace
