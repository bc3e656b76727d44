// From the scene to draw batches: instances grouped by shape and pass, what is hidden left out,
// outlines, blob shadows under things that moved (on the ground below them), lines, sprites and
// particles.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/visual/LineRenderer.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/Outline.h"
#include "engine/visual/SpriteRenderer.h"
#include "render/CameraView.h"
#include "render/InstanceBatches.h"
#include "render/SceneGatherer.h"

namespace render::test {
namespace {

using engine::PrimitiveShape;

// Feeds a small scene through one SceneGatherer into one DrawList, then reads back the batches and
// quads. A test creates objects with Mesh, adjusts their components, calls Gather and inspects
// list_. Scene, gatherer and list live for the whole test, so repeated Gather calls stand for
// successive frames: the list is refilled, while what the gatherer knows about moved objects
// carries over. The order of edits and gathers therefore matters, since a shadow appears only
// after a position changes between two gathers.
class SceneGathererTest : public ::testing::Test {
 protected:
  // Tests keep the returned reference while creating more objects, and reach the object or its
  // transform through it to change what the arguments do not cover.
  engine::MeshRenderer& Mesh(const std::string& name, PrimitiveShape shape, const Vec3& at = Vec3(0, 0, 0),
                             engine::Transform* parent = nullptr) {
    engine::SceneObject& o = scene_.CreateObject(name, parent);
    o.GetTransform().SetPosition(at);
    auto& m = o.AddComponent<engine::MeshRenderer>();
    m.shape = shape;
    return m;
  }
  // The result refers to list_, so the next call overwrites what an earlier caller still holds.
  const DrawList& Gather() {
    gatherer_.Gather(scene_, camera_, list_);
    return list_;
  }
  // Takes no mesh detail, so tests using it do not depend on which detail the gatherer picked for
  // a round shape.
  size_t Count(MeshPass pass, PrimitiveShape shape) const { return list_.meshes.Count(pass, shape); }

  engine::Scene scene_;
  CameraView camera_{CameraView::DefaultPose(), 0.1f, 500, Viewport{1280, 720}};
  SceneGatherer gatherer_;
  DrawList list_;
};

TEST_F(SceneGathererTest, InstancesAreBatchedByShapeAndPassInSceneOrder) {
  Mesh("box a", PrimitiveShape::Box, Vec3(1, 0, 0));
  Mesh("sphere", PrimitiveShape::Sphere);
  Mesh("box b", PrimitiveShape::Box, Vec3(2, 0, 0));
  // Half alpha moves this box to the transparent pass, so it must not join the opaque boxes of the
  // same shape.
  Mesh("glass box", PrimitiveShape::Box).color = engine::Color{1, 1, 1, 0.5f};
  Mesh("capsule", PrimitiveShape::Capsule);
  Mesh("box c", PrimitiveShape::Box, Vec3(3, 0, 0));

  Gather();
  const auto opaque = list_.meshes.Batches(MeshPass::Opaque);
  ASSERT_EQ(opaque.size(), 3u);  // box, sphere, capsule: one draw each
  EXPECT_EQ(opaque[0].shape, PrimitiveShape::Box);
  EXPECT_EQ(opaque[1].shape, PrimitiveShape::Sphere);
  EXPECT_EQ(opaque[2].shape, PrimitiveShape::Capsule);
  ASSERT_EQ(opaque[0].instances.size(), 3u);
  // The x positions 1, 2 and 3 mark creation order, and column 3 of the model matrix holds the
  // translation.
  for (size_t i = 0; i < 3; ++i)
    EXPECT_FLOAT_EQ(opaque[0].instances[i].model[3].x, static_cast<float>(i + 1));
  EXPECT_EQ(Count(MeshPass::Transparent, PrimitiveShape::Box), 1u);
  // Three opaque batches and one transparent.
  EXPECT_EQ(list_.meshes.BatchCount(), 4u);

  // The next frame replaces the last one's contents.
  Gather();
  // Six again, not twelve: the list must not grow from frame to frame.
  EXPECT_EQ(list_.meshes.InstanceCount(), 6u);
}

TEST_F(SceneGathererTest, HiddenThingsAreLeftOut) {
  engine::MeshRenderer& parent = Mesh("parent", PrimitiveShape::Box);
  Mesh("child of inactive", PrimitiveShape::Box, Vec3(0, 0, 0), &parent.GetTransform());
  // The child's own flag stays untouched; it must disappear because its parent is inactive.
  parent.Object().SetActive(false);
  Mesh("disabled", PrimitiveShape::Box).SetEnabled(false);
  // Zero alpha is dropped altogether rather than sent to the transparent pass.
  Mesh("invisible", PrimitiveShape::Box).color = engine::Color{1, 1, 1, 0};
  Mesh("flat", PrimitiveShape::Box).GetTransform().SetLocalScale(Vec3(1, 0, 1));
  // No enumerator has this value, so the gatherer has to skip it without using it to pick a batch.
  Mesh("unknown shape", static_cast<PrimitiveShape>(42));
  engine::MeshRenderer& destroyed = Mesh("destroyed", PrimitiveShape::Box);
  scene_.Destroy(destroyed.Object());
  scene_.Tick(0.016);  // the destruction happens at the end of a frame

  Gather();
  EXPECT_EQ(list_.meshes.InstanceCount(), 0u);
}

TEST_F(SceneGathererTest, ThingsOutOfViewAreNotDrawnButStillCastShadowsIntoIt) {
  // The default camera looks at the origin from (0, 16, -14).
  engine::MeshRenderer& ground = Mesh("ground", PrimitiveShape::Plane);
  // The unit plane spans -0.5 to 0.5, so this one reaches 200 units each way.
  ground.GetTransform().SetLocalScale(Vec3(400, 1, 400));
  Mesh("behind the camera", PrimitiveShape::Box, Vec3(0, 16, -40));
  engine::MeshRenderer& tall = Mesh("tall tower off to the side", PrimitiveShape::Capsule, Vec3(60, 1, 0));
  engine::MeshRenderer& walker = Mesh("walker", PrimitiveShape::Sphere, Vec3(0, 0.5f, 0));
  walker.GetTransform().SetLocalScale(Vec3(1, 1, 1));
  Gather();
  EXPECT_EQ(Count(MeshPass::Opaque, PrimitiveShape::Plane), 1u);  // huge: always in view
  EXPECT_EQ(Count(MeshPass::Opaque, PrimitiveShape::Box), 0u);
  EXPECT_EQ(Count(MeshPass::Opaque, PrimitiveShape::Capsule), 0u);
  EXPECT_EQ(Count(MeshPass::Opaque, PrimitiveShape::Sphere), 1u);
  // The box behind the camera and the tower, which is still only 2 units tall here.
  EXPECT_EQ(gatherer_.LastStats().culled, 2u);

  // Stretched tall enough to reach into the view, the tower is drawn.
  tall.GetTransform().SetLocalScale(Vec3(1, 200, 1));
  // The walker moves and its shadow shows.
  walker.GetTransform().SetPosition(Vec3(1, 0.5f, 0));
  Gather();
  EXPECT_EQ(Count(MeshPass::Opaque, PrimitiveShape::Capsule), 1u);
  // Exactly one: the tower changed its scale but not its position, and brings no shadow of its
  // own.
  EXPECT_EQ(list_.shadows.size(), 1u);
}

TEST_F(SceneGathererTest, RoundThingsThatCoverFewPixelsUseTheCoarseMeshOutlinesToo) {
  // The default camera stands about 21 units from the origin.
  engine::MeshRenderer& big = Mesh("near big ball", PrimitiveShape::Sphere);
  // Four units wide at about 21 units away, against one unit at about 30.5 for the far ball:
  // nearly six times the apparent size, which puts them on either side of the detail limit.
  big.GetTransform().SetLocalScale(Vec3(4, 4, 4));
  Mesh("far small ball", PrimitiveShape::Sphere, Vec3(0, 0, 12));
  Mesh("far box", PrimitiveShape::Box, Vec3(2, 0, 12));
  auto& outline = big.Object().AddComponent<engine::Outline>();
  outline.renderers.emplace_back(&big);
  // The renderers list stays empty here, which makes the outline cover the object's own renderer.
  scene_.FindObject("far small ball")->AddComponent<engine::Outline>();

  Gather();
  using D = MeshDetail;
  EXPECT_EQ(list_.meshes.Instances(MeshPass::Opaque, PrimitiveShape::Sphere, D::Full).size(), 1u);
  EXPECT_EQ(list_.meshes.Instances(MeshPass::Opaque, PrimitiveShape::Sphere, D::Low).size(), 1u);
  // Each shell has to use the detail of the body it surrounds, or the two surfaces would not
  // match.
  EXPECT_EQ(list_.meshes.Instances(MeshPass::Outline, PrimitiveShape::Sphere, D::Full).size(), 1u);
  EXPECT_EQ(list_.meshes.Instances(MeshPass::Outline, PrimitiveShape::Sphere, D::Low).size(), 1u);
  EXPECT_EQ(list_.meshes.Instances(MeshPass::Opaque, PrimitiveShape::Box, D::Full).size(),
            1u);  // boxes have one detail
}

TEST_F(SceneGathererTest, ALongThinShapeIsCoarseByItsGirthNotItsLength) {
  // 6 units long (a leg of a big creature) but 0.1 thick, near the camera: its slices would not show.
  Mesh("leg", PrimitiveShape::Capsule).GetTransform().SetLocalScale(Vec3(0.1f, 3, 0.1f));
  // As thick as it is long at the same place: round enough to need them.
  Mesh("trunk", PrimitiveShape::Cylinder, Vec3(1, 0, 0)).GetTransform().SetLocalScale(Vec3(3, 3, 3));
  Gather();
  EXPECT_EQ(list_.meshes.Instances(MeshPass::Opaque, PrimitiveShape::Capsule, MeshDetail::Low).size(), 1u);
  EXPECT_EQ(list_.meshes.Instances(MeshPass::Opaque, PrimitiveShape::Cylinder, MeshDetail::Full).size(), 1u);
}

TEST_F(SceneGathererTest, OutlinesCoverTheVisibleRenderersTheyName) {
  engine::MeshRenderer& body = Mesh("creature", PrimitiveShape::Capsule);
  engine::MeshRenderer& head = Mesh("head", PrimitiveShape::Sphere, Vec3(0, 1, 0), &body.GetTransform());
  Mesh("hidden tail", PrimitiveShape::Box, Vec3(0, 0, -1), &body.GetTransform()).SetEnabled(false);
  auto& outline = body.Object().AddComponent<engine::Outline>();
  outline.width = 5;
  outline.color = engine::Color{1, 0.8f, 0, 1};

  Gather();
  // With no renderers named, the outline covers the creature and its child head, but not the
  // disabled tail.
  EXPECT_EQ(Count(MeshPass::Outline, PrimitiveShape::Capsule), 1u);
  ASSERT_EQ(Count(MeshPass::Outline, PrimitiveShape::Sphere), 1u);
  EXPECT_EQ(Count(MeshPass::Outline, PrimitiveShape::Box), 0u);
  const auto outlines = list_.meshes.Batches(MeshPass::Outline);
  // Looks the batch up by shape, so the test does not depend on the order of outline batches.
  const auto sphere = std::find_if(outlines.begin(), outlines.end(), [](const InstanceBatches::Batch& b) {
    return b.shape == PrimitiveShape::Sphere;
  });
  ASSERT_NE(sphere, outlines.end());
  const MeshInstance& shell = sphere->instances[0];
  EXPECT_FLOAT_EQ(shell.outlineWidth, 5);
  EXPECT_EQ(shell.color, outline.color);
  // The shell sits at the head's height, not at y = 0 where the object owning the outline stands.
  EXPECT_FLOAT_EQ(shell.model[3].y, 1);

  // Switched off, it draws nothing; naming a renderer limits it to that one.
  outline.renderers.emplace_back(&head);
  // The named list replaces the default set: the capsule loses its shell although the Outline sits
  // on its object.
  Gather();
  EXPECT_EQ(Count(MeshPass::Outline, PrimitiveShape::Capsule), 0u);
  EXPECT_EQ(Count(MeshPass::Outline, PrimitiveShape::Sphere), 1u);
  outline.SetEnabled(false);
  Gather();
  // A pass without instances returns no batches, rather than empty ones.
  EXPECT_EQ(list_.meshes.Batches(MeshPass::Outline).size(), 0u);
}

TEST_F(SceneGathererTest, BlobShadowsFallUnderThingsOnceTheyMoveOnTheGroundBelow) {
  engine::MeshRenderer& ground = Mesh("ground", PrimitiveShape::Plane, Vec3(0, 0, 0));
  ground.GetTransform().SetLocalScale(Vec3(20, 1, 20));
  engine::MeshRenderer& terrace = Mesh("terrace", PrimitiveShape::Plane, Vec3(5, 2, 5));
  // Covers x and z from 3 to 7, so the climber is above it both before and after moving to x =
  // 5.5.
  terrace.GetTransform().SetLocalScale(Vec3(4, 1, 4));
  Mesh("rock", PrimitiveShape::Box, Vec3(-3, 0.5f, 0));  // never moves: no shadow
  engine::MeshRenderer& walker = Mesh("walker", PrimitiveShape::Capsule, Vec3(0, 1, 0));
  engine::MeshRenderer& climber = Mesh("climber", PrimitiveShape::Sphere, Vec3(5, 2.5f, 5));
  engine::MeshRenderer& ghost = Mesh("no shadow", PrimitiveShape::Sphere, Vec3(1, 1, 1));
  ghost.castShadows = false;

  Gather();
  // Nothing has moved yet; this gather comes before the moves that make shadows appear.
  EXPECT_TRUE(list_.shadows.empty());

  walker.GetTransform().SetPosition(Vec3(1, 1, 0));
  climber.GetTransform().SetPosition(Vec3(5.5f, 2.5f, 5));
  ghost.GetTransform().SetPosition(Vec3(2, 1, 1));
  Gather();
  // The walker and the climber. The ghost moved too, but castShadows is off.
  ASSERT_EQ(list_.shadows.size(), 2u);
  // Shadows follow creation order here: walker first, then climber.
  const QuadInstance& onGround = list_.shadows[0];
  EXPECT_NEAR(onGround.center.x, 1, 1e-5f);
  EXPECT_NEAR(onGround.center.y, 0, 0.05f);  // on the ground plane, just above it
  // Strictly above the plane, because a disc at the same height would fight it for depth.
  EXPECT_GT(onGround.center.y, 0);
  EXPECT_NEAR(list_.shadows[1].center.y, 2, 0.05f);  // on the terrace, not on the ground under it
  EXPECT_EQ(list_.shadows[1].shape, QuadShape::SoftDisc);

  // Standing still again keeps the shadow: it is a thing that moves.
  Gather();
  // Positions equal those of the previous gather, so the gatherer has to remember that these
  // objects once moved.
  EXPECT_EQ(list_.shadows.size(), 2u);
}

TEST_F(SceneGathererTest, LinesSpritesAndParticlesBecomeRibbonsAndQuads) {
  auto& line = scene_.CreateObject("rope").AddComponent<engine::LineRenderer>();
  line.positions = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 1)};
  line.width = 0.2f;
  auto& single = scene_.CreateObject("one point").AddComponent<engine::LineRenderer>();
  // One point makes no segment, so it must add nothing to the vertex count below.
  single.positions = {Vec3(0, 0, 0)};

  engine::SceneObject& ring = scene_.CreateObject("range");
  ring.GetTransform().SetLocalScale(Vec3(2, 2, 2));
  auto& sprite = ring.AddComponent<engine::SpriteRenderer>();
  sprite.sprite = "RangeCircle";
  sprite.size = Vec2(3, 3);
  ring.AddComponent<engine::SpriteRenderer>();  // no art id: nothing drawn

  auto& fx = scene_.CreateObject("sparks").AddComponent<engine::ParticleEffect>();
  fx.Stop(true);
  engine::Particle p;
  p.size = 0.5f;
  p.startLifetime = 1;
  p.remainingLifetime = 0.1f;  // in the last quarter of its life: fading
  fx.SetParticles({p, p});

  Gather();
  EXPECT_EQ(list_.lines.size(), 2u * 6u);  // two segments, two triangles each
  // The ribbon is as wide as the line.
  EXPECT_NEAR(glm::length(list_.lines[5].position - list_.lines[0].position), 0.2f, 1e-4f);
  // One ring sprite and two particles; the sprite renderer without an art id adds none.
  ASSERT_EQ(list_.billboards.size(), 3u);
  EXPECT_EQ(list_.billboards[0].shape, QuadShape::Ring);
  EXPECT_NEAR(glm::length(list_.billboards[0].axisX), 3.0f, 1e-4f);  // half of 3 units, scaled by 2
  EXPECT_EQ(list_.billboards[1].shape, QuadShape::Disc);
  // A tenth of the life remains and the fade spans the last quarter: 0.1 / 0.25 = 0.4.
  EXPECT_NEAR(list_.billboards[1].color.a, 0.4f, 1e-4f);
  // The axes are half extents, so a particle of size 0.5 gives 0.25.
  EXPECT_NEAR(glm::length(list_.billboards[1].axisX), 0.25f, 1e-5f);
}

}  // namespace
}  // namespace render::test
