// The sensor: its scan cadence, the size of its result array, its layer mask, and the keeper's range.

#include "catching/Detector.h"
#include "engine/physics/SphereCollider.h"
#include "engine/visual/SpriteRenderer.h"
#include "framework/SpriteAnimator.h"
#include "game/catching/CatchingFixture.h"

namespace game::test {
namespace {

// Counts its scans and what they handed over.
class CountingDetector : public Detector {
 public:
  // The real scan runs first and passes its hits to the overridden `HandleCollision`, so `handled`
  // is already filled when the count goes up.
  void Scan() override {
    Detector::Scan();
    ++scans;
  }
  // Records the collider without calling the base class, so nothing else reacts to the hit.
  void HandleCollision(engine::Collider* collider) override { handled.push_back(collider); }
  int scans = 0;
  std::vector<engine::Collider*> handled;
};

class DetectorTest : public CatchingFixture {
 protected:
  engine::SphereCollider& Collider(const engine::Vec3& at, int layer = kCreatureLayer) {
    engine::SceneObject& o = scene.CreateObject("Thing");
    o.SetLayer(layer);
    o.GetTransform().SetPosition(at);
    auto& c = o.AddComponent<engine::SphereCollider>();
    c.SetRadius(0.2f);
    return c;
  }
  // The item sits on the same object as its collider.
  DraggableItem& Item(const engine::Vec3& at) {
    engine::SphereCollider& c = Collider(at);
    return c.Object().AddComponent<DraggableItem>();
  }
};

struct CadenceCase {
  float interval;        // seconds between scans
  int scansInOneSecond;  // from game time 0: the first scan comes once a whole interval has passed
};

class DetectorCadenceTest : public DetectorTest, public ::testing::WithParamInterface<CadenceCase> {};

TEST_P(DetectorCadenceTest, ScansOncePerIntervalOfGameTime) {
  const CadenceCase c = GetParam();
  // With a single collider in range, each scan hands over one entry, so `handled` must be as long
  // as the number of scans.
  Collider({1, 0, 0});
  auto& d = Spawn<CountingDetector>("Sensor", [&c](CountingDetector& s) {
    s._timeBetweenScans = c.interval;
    s._radius = 3;
    s._layerCollisions = 1u << kCreatureLayer;
  });
  scene.AdvanceSeconds(1.0);
  EXPECT_EQ(d.scans, c.scansInOneSecond);
  EXPECT_EQ(d.handled.size(), static_cast<size_t>(c.scansInOneSecond));
}

// Interval 0 scans on every fixed step, 50 a second, so a step is 0.02 s. Scans fall on whole
// steps: 0.25 s is first reached at 0.26 s, and the next scans come at 0.52 and 0.78. A fourth
// would come at 1.04, hence 3 and not 4.
INSTANTIATE_TEST_SUITE_P(Intervals, DetectorCadenceTest,
                         ::testing::Values(CadenceCase{0, 50}, CadenceCase{0.1f, 10}, CadenceCase{0.25f, 3},
                                           CadenceCase{2, 0}));

TEST_F(DetectorTest, ScanHandsOverAtMostItsArraySizeInQueryOrderAndOnlyItsLayers) {
  std::vector<engine::Collider*> inRange;
  // The farthest stands at (1.1, 0, 1), about 1.5 m away and well within the radius of 3, so only
  // the array size can leave any out.
  for (int i = 0; i < 12; ++i) inRange.push_back(&Collider({0.1f * static_cast<float>(i), 0, 1}));
  Collider({0, 0, -1}, kObstacleLayer);  // in range, on a layer the sensor ignores
  auto& d = Spawn<CountingDetector>("Sensor", [](CountingDetector& s) {
    s._radius = 3;
    s._layerCollisions = 1u << kCreatureLayer;
  });
  EXPECT_EQ(d._maxCollisions, 10);
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(d.handled, std::vector<engine::Collider*>(inRange.begin(), inRange.begin() + 10));

  d.handled.clear();
  // Raising the limit takes effect on the next scan, which now returns all twelve.
  d.SetMaxCollisions(12);
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(d.handled, inRange);
}

TEST_F(DetectorTest, KeepersSensorHandsTenOfTwelveItemsToTheWeapon) {
  std::vector<DraggableItem*> items;
  for (int i = 0; i < 12; ++i) items.push_back(&Item({0.1f * static_cast<float>(i), 0, 1}));
  CharacterWeapon& weapon = SpawnKeeper({0, 0, 0}, 2, 3);
  scene.AdvanceSeconds(0.12);
  // Items 10 and 11 are in range too, but do not fit into the sensor's array of ten and so never
  // reach the weapon. The number of ropes plays no part, as running items need no slot.
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(weapon.IsRunningItem(items[i]), i < 10) << "item " << i;
}

TEST_F(DetectorTest, KeepersRangeIsTheRadiusPlusTwoPointSixAndScalesTheRangeCircle) {
  // The build bracket lets the radius and the sprite be set before the scene takes its first step,
  // in which the circle gets its size.
  scene.BeginBuild();
  engine::SceneObject& circle = scene.CreateObject("RangeCircle");
  auto& renderer = circle.AddComponent<engine::SpriteRenderer>();
  auto& animator = circle.AddComponent<SpriteAnimator>();
  animator.sprite = &renderer;
  engine::SceneObject& keeper = scene.CreateObject("Keeper");
  auto& sensor = keeper.AddComponent<DraggableDetector>();
  sensor._radius = 5;
  sensor.sprite = &animator;
  scene.EndBuild();
  scene.AdvanceFixedSteps(1);
  EXPECT_FLOAT_EQ(sensor.DetectionRadius(), 5);
  EXPECT_FLOAT_EQ(sensor.TargetMaxDistance(), 7.6f);
  // The circle's scale is 0.4 times the radius: 5 gives 2, and 8 gives 3.2 below.
  EXPECT_FLOAT_EQ(circle.GetTransform().LocalScale().x, 2);

  // Changing the range at run time must update the radius, the maximum target distance and the
  // circle together.
  sensor.InitRange(8);
  EXPECT_FLOAT_EQ(sensor.DetectionRadius(), 8);
  EXPECT_FLOAT_EQ(sensor._radius, 8);
  EXPECT_FLOAT_EQ(sensor.TargetMaxDistance(), 10.6f);
  EXPECT_FLOAT_EQ(circle.GetTransform().LocalScale().z, 3.2f);
}

}  // namespace
}  // namespace game::test
