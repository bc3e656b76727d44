// Sphere overlaps, ray and sphere casts: what they find, in which order, and what they skip.

#include <array>

#include "engine/physics/PhysicsTestSupport.h"
#include "engine/physics/detail/PhysicsGeometry.h"

namespace engine::test {
namespace {

using Names = std::vector<std::string>;

// Reads only the first `count` entries, so an array with spare capacity may hold nulls behind
// them. Order is kept, which lets callers compare the order of hits as well as the set; a count of
// 0 gives an empty list.
Names NamesOf(Collider* const* hits, int count) {
  Names out;
  for (int i = 0; i < count; ++i) out.push_back(hits[i]->Object().Name());
  return out;
}

class PhysicsQuery : public PhysicsTest {};

TEST_F(PhysicsQuery, OverlapFillsTheArrayInCreationOrderAndLosesTheRest) {
  // Twelve spheres around the origin, created far-to-near so creation order is not distance order.
  Names created;
  // Distances run from 4.5 for s0 down to 1.2 for s11, so all twelve lie within the query radius
  // of 5. The last created are the nearest, so results sorted by distance would fail the checks
  // below.
  for (int i = 0; i < 12; ++i) {
    const float angle = static_cast<float>(i) * 0.5f;
    const float distance = 4.5f - 0.3f * static_cast<float>(i);
    SceneObject& o = At("s" + std::to_string(i), Vec3(std::cos(angle), 0, std::sin(angle)) * distance);
    AddSphere(o, 0.5f);
    created.push_back(o.Name());
  }
  AddSphere(At("far", Vec3(20, 0, 0)), 0.5f);

  std::array<Collider*, 10> ten{};
  // Twelve colliders match but only ten fit: s0 to s9 are kept, while s10 and s11 are dropped
  // although they are closest to the centre. The return value counts what was written, not what
  // matched.
  const int count = world.OverlapSphere(Vec3(0), 5, ten.data(), 10);
  EXPECT_EQ(count, 10);
  EXPECT_EQ(NamesOf(ten.data(), count), Names(created.begin(), created.begin() + 10));

  std::array<Collider*, 10> again{};
  ASSERT_EQ(world.OverlapSphere(Vec3(0), 5, again.data(), 10), 10);
  // Compares the collider pointers themselves, slot by slot, so both the choice and the order have
  // to repeat.
  EXPECT_EQ(again, ten) << "the same query gives the same answer";

  std::array<Collider*, 20> twenty{};
  // With room to spare all twelve come back and "far" does not: its nearest surface is 19.5 away.
  // The query runs while the arguments are evaluated, so the array is filled before NamesOf reads
  // it.
  EXPECT_EQ(NamesOf(twenty.data(), world.OverlapSphere(Vec3(0), 5, twenty.data(), 20)), created);
  EXPECT_EQ(world.OverlapSphere(Vec3(0), 5, twenty.data(), 0), 0);
}

TEST_F(PhysicsQuery, LayerMasksAndTheTriggerSwitchFilterOverlapsAndRays) {
  world.SetLayerName(3, "Animals");
  world.SetLayerName(4, "Obstacles");
  // Along +x from the origin: a trigger, an animal, an obstacle.
  AddBox(At("zone", Vec3(2, 0, 0), 0), Vec3(1), true);
  AddSphere(At("ant", Vec3(4, 0, 0), 3), 0.5f);
  AddBox(At("rock", Vec3(6, 0, 0), 4), Vec3(1));

  struct Case {
    uint32_t mask;
    QueryTriggers triggers;
    Names overlap;    // sphere of radius 7 at the origin
    std::string ray;  // nearest along +x, "" for none
  };
  // A mask has one bit per layer: layer 3 gives 8, and layers 3 and 4 together give 8 + 16 = 24.
  // The zone is on layer 0, so neither mask includes it.
  const uint32_t animals = world.LayerMask("Animals");
  const uint32_t both = world.LayerMask("Animals", "Obstacles");
  const Case cases[] = {
      {kAllLayers, QueryTriggers::Collide, {"zone", "ant", "rock"}, "zone"},
      {kAllLayers, QueryTriggers::Ignore, {"ant", "rock"}, "ant"},
      {animals, QueryTriggers::Collide, {"ant"}, "ant"},
      {both, QueryTriggers::Collide, {"ant", "rock"}, "ant"},
      {world.LayerMask("Obstacles"), QueryTriggers::Collide, {"rock"}, "rock"},
      {world.LayerMask("NoSuchLayer"), QueryTriggers::Collide, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << c.mask << " triggers " << static_cast<int>(c.triggers));
    std::array<Collider*, 8> hits{};
    EXPECT_EQ(NamesOf(hits.data(), world.OverlapSphere(Vec3(0), 7, hits.data(), 8, c.mask, c.triggers)),
              c.overlap);
    RaycastHit hit;
    // The near surfaces are at x = 1.5, 3.5 and 5.5, all in reach of the ray. Whatever the mask or
    // trigger switch filters out must let the ray through to the next collider, not end it there.
    const bool found = world.Raycast(Vec3(0), Vec3(1, 0, 0), 10, hit, c.mask, c.triggers);
    // The collider is read only after a hit; a miss becomes the empty string that the table uses
    // for none.
    EXPECT_EQ(found ? hit.collider->Object().Name() : std::string(), c.ray);
  }
  EXPECT_EQ(animals, 1u << 3);
  EXPECT_EQ(world.NameToLayer("Obstacles"), 4);
}

TEST_F(PhysicsQuery, CastsReportDistancePointAndNormalOfTheFirstSurface) {
  AddSphere(At("ball", Vec3(0, 0, 10)), 1);
  AddBox(At("crate", Vec3(10, 0, 0)), Vec3(2));
  SceneObject& turned = At("turned", Vec3(-10, 0, 0));
  // Turned by 45 degrees about y, the box points a vertical edge at the origin. With half extents
  // of 1 that edge is sqrt(2) from the box's centre, so a ray meets it at 10 - 1.414 = 8.586.
  turned.GetTransform().SetRotation(EulerDegrees(Vec3(0, 45, 0)));
  AddBox(turned, Vec3(2));
  auto& pill = At("pill", Vec3(0, 0, -10)).AddComponent<CapsuleCollider>();
  pill.SetRadius(0.5f);
  pill.SetHeight(3);
  // The capsule lies along x, so a ray along -z meets its round side, not an end cap: 10 - 0.5 =
  // 9.5.
  pill.SetDirection(CapsuleDirection::X);

  struct Case {
    const char* name;
    Vec3 direction;
    float radius;  // 0: a ray
    std::string collider;
    float distance;
    Vec3 normal;  // zero: not checked (a ray meeting an edge exactly may take either face's)
  };
  const float s = std::sqrt(2.0f);
  const Case cases[] = {
      {"ray to sphere", Vec3(0, 0, 1), 0, "ball", 9, Vec3(0, 0, -1)},
      {"sphere cast to sphere", Vec3(0, 0, 1), 0.5f, "ball", 8.5f, Vec3(0, 0, -1)},
      {"ray to box face", Vec3(1, 0, 0), 0, "crate", 9, Vec3(-1, 0, 0)},
      {"sphere cast to box face", Vec3(1, 0, 0), 0.25f, "crate", 8.75f, Vec3(-1, 0, 0)},
      {"ray to turned box edge", Vec3(-1, 0, 0), 0, "turned", 10 - s, Vec3(0)},
      {"sphere cast to turned box edge", Vec3(-1, 0, 0), 0.5f, "turned", 10 - s - 0.5f, Vec3(1, 0, 0)},
      {"ray to capsule side", Vec3(0, 0, -1), 0, "pill", 9.5f, Vec3(0, 0, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    // The direction is passed at three times unit length while the expected distances stay in
    // world units, so a cast that let the vector's length scale its distance would fail. A sphere
    // stops its own radius earlier than a ray: 9 - 0.25 = 8.75 at the crate.
    const bool found = c.radius > 0 ? world.SphereCast(Vec3(0), c.radius, c.direction * 3.0f, 20, hit)
                                    : world.Raycast(Vec3(0), c.direction * 3.0f, 20, hit);
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider->Object().Name(), c.collider);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    if (c.normal != Vec3(0)) {
      EXPECT_NEAR(glm::length(hit.normal - c.normal), 0, 1e-3f);
    }
    // Checked for every case, including the edge hit whose direction of normal is left open.
    EXPECT_NEAR(glm::length(hit.normal), 1, 1e-4f);
    // The point lies on the surface, `radius` away from where the cast stopped.
    EXPECT_NEAR(glm::length(c.direction * hit.distance - hit.point), c.radius, 1e-3f);
  }
  RaycastHit hit;
  // The crate's near face is at x = 9, just 0.1 beyond this ray's end.
  EXPECT_FALSE(world.Raycast(Vec3(0), Vec3(1, 0, 0), 8.9f, hit)) << "too short";
  EXPECT_FALSE(world.Raycast(Vec3(0), Vec3(0, 1, 0), 100, hit)) << "nothing above";
  EXPECT_FALSE(world.Raycast(Vec3(0), Vec3(0), 100, hit)) << "no direction";
}

TEST_F(PhysicsQuery, CastsSkipTheColliderTheyStartInsideAndFindTheNextOne) {
  AddSphere(At("self", Vec3(0)), 0.5f);
  AddBox(At("wall", Vec3(5, 0, 0)), Vec3(1, 4, 4));
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast(Vec3(0), Vec3(1, 0, 0), 10, hit));
  EXPECT_EQ(hit.collider->Object().Name(), "wall");
  // The cast sphere of radius 0.4 starts wholly inside "self", whose radius is 0.5. Skipping it
  // leaves the wall's near face at x = 4.5, reached after 4.5 - 0.4 = 4.1.
  ASSERT_TRUE(world.SphereCast(Vec3(0), 0.4f, Vec3(1, 0, 0), 10, hit));
  EXPECT_EQ(hit.collider->Object().Name(), "wall");
  EXPECT_NEAR(hit.distance, 4.1f, 1e-3f);
}

TEST_F(PhysicsQuery, RemovedCollidersDropOutAtOnce) {
  SceneObject& gone = At("gone", Vec3(0));
  AddSphere(gone, 1);
  SceneObject& hidden = At("hidden", Vec3(1, 0, 0));
  AddSphere(hidden, 1);
  SceneObject& off = At("off", Vec3(-1, 0, 0));
  auto& offCollider = AddSphere(off, 1);
  AddSphere(At("kept", Vec3(0, 1, 0)), 1);
  // Lets a step pass with all four colliders present, so the removals below act on colliders the
  // world has already stepped with. No step follows them before the queries.
  Steps(1);

  scene.Destroy(gone);  // the object is freed only at the end of the frame
  hidden.SetActive(false);
  offCollider.SetEnabled(false);
  std::array<Collider*, 8> hits{};
  EXPECT_EQ(NamesOf(hits.data(), world.OverlapSphere(Vec3(0), 3, hits.data(), 8)), Names{"kept"});
  RaycastHit hit;
  // Aimed at "gone" alone: its surface would be hit at distance 4, while "kept" starts at distance
  // 5, past the ray's end.
  EXPECT_FALSE(world.Raycast(Vec3(0, -5, 0), Vec3(0, 1, 0), 4.5f, hit));
  // Also reaches only "gone": the centres are 1.5 apart and the radii add up to 1.6.
  EXPECT_FALSE(world.CheckSphere(Vec3(0, -1.5f, 0), 0.6f));
}

TEST_F(PhysicsQuery, MovedStaticGeometryIsFoundWhereItIsAfterTheNextStep) {
  SceneObject& wall = At("wall", Vec3(0));
  AddBox(wall, Vec3(1));
  // The wall has no body and is moved through its transform, so it is the step that follows which
  // has to bring the world up to date.
  wall.GetTransform().SetPosition(Vec3(10, 0, 0));
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast(Vec3(0), Vec3(1, 0, 0), 20, hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  // A wall still filed at its old place would overlap this sphere.
  EXPECT_FALSE(world.CheckSphere(Vec3(0), 0.6f));
}

TEST_F(PhysicsQuery, CastsThatJustReachAColliderFindItAsItsShapeDoes) {
  // Sphere casts that end just short of, at and just past the ground's top face, along its side and
  // onto a walker that moved: the world finds what the exact test of each shape finds, however
  // closely the cast grazes the volumes the world files its colliders under.
  Ground();
  SceneObject& walker = At("walker", Vec3(3, 0.5f, 0));
  AddSphere(walker, 0.5f);
  Rigidbody& body = AddBody(walker, true);
  Steps(1);
  // Forty moves of 0.05 take the walker from x = 3 to x = 5, one step each, so the world has to
  // follow a gradual motion rather than one jump.
  for (int i = 1; i <= 40; ++i) {
    body.MovePosition(Vec3(3 + 0.05f * static_cast<float>(i), 0.5f, 0));
    Steps(1);
  }
  // A hand-made copy of the box that Ground() builds, 60 x 1 x 60 around y = -0.5. It must be
  // changed along with Ground(), or the comparison below loses its meaning.
  physics_detail::WorldShape ground;
  ground.kind = physics_detail::ShapeKind::Box;
  ground.center = Vec3(0, -0.5f, 0);
  ground.halfExtents = Vec3(30, 0.5f, 30);
  physics_detail::WorldShape sphere;
  // Taken from the transform rather than written as x = 5, because the distances are later
  // compared without a tolerance and rounding in the moves could matter.
  sphere.center = sphere.a = sphere.b = walker.GetTransform().Position();
  sphere.radius = 0.5f;

  struct Case {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    float length;
    float radius;
  };
  const Vec3 down = glm::normalize(Vec3(1, -0.01f, 0));
  // A sphere of radius 0.49 at height 0.5 has a gap of 0.01 to the ground. Each unit along `down`
  // drops 0.01 / length(1, -0.01, 0), so closing the gap takes about 1.00005.
  const float reach = 0.01f / 0.01f * glm::length(Vec3(1, -0.01f, 0));  // where the bottom meets y = 0
  const Case cases[] = {
      {"short of the top", Vec3(-5, 0.5f, 2), down, reach - 1e-4f, 0.49f},
      {"at the top", Vec3(-5, 0.5f, 2), down, reach, 0.49f},
      {"past the top", Vec3(-5, 0.5f, 2), down, reach + 1e-4f, 0.49f},
      {"skimming the top", Vec3(-5, 0.5f, 2), Vec3(1, 0, 0), 10, 0.4999f},
      {"short of the side", Vec3(-40, -0.5f, 0), Vec3(1, 0, 0), 9.75f - 1e-4f, 0.25f},
      {"past the side", Vec3(-40, -0.5f, 0), Vec3(1, 0, 0), 9.75f + 1e-4f, 0.25f},
      {"along the side", Vec3(-31, -0.5f, -40), Vec3(0, 0, 1), 80, 0.9999f},
      {"short of the walker", Vec3(5, 0.5f, -3), Vec3(0, 0, 1), 2.5f - 1e-4f, 0.5f},
      {"onto the walker", Vec3(5, 0.5f, -3), Vec3(0, 0, 1), 2.5f + 1e-4f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    physics_detail::CastHit onGround;
    physics_detail::CastHit onSphere;
    const bool groundHit =
        physics_detail::SphereCast(c.origin, c.radius, c.direction, c.length, ground, onGround);
    const bool sphereHit =
        physics_detail::SphereCast(c.origin, c.radius, c.direction, c.length, sphere, onSphere);
    RaycastHit hit;
    const bool found = world.SphereCast(c.origin, c.radius, c.direction, c.length, hit);
    // The expectation comes from the exact shape tests, not from the case names, so a borderline
    // case may go either way as long as the world agrees with them.
    ASSERT_EQ(found, groundHit || sphereHit);
    if (!found) continue;
    // The world reports a single hit, so the nearer of the two shape hits is the expected one; a
    // tie would go to the ground.
    const bool groundFirst = groundHit && (!sphereHit || onGround.distance <= onSphere.distance);
    EXPECT_EQ(hit.collider->Object().Name(), groundFirst ? "ground" : "walker");
    // Exact equality on purpose: the world's distance has to be the very float the shape test
    // gives, not merely close to it.
    EXPECT_EQ(hit.distance, groundFirst ? onGround.distance : onSphere.distance);
  }
}

}  // namespace
}  // namespace engine::test
