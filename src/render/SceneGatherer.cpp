/*
 * Turns the scene tree into one frame's draw list of meshes, outlines, lines, billboards and blob
 * shadows. Gather walks the tree once through Visit, which emits most things on the spot but only
 * collects outlines, ground planes and shadow candidates. Those are resolved after the walk,
 * because an outline needs the final matrices of its meshes and a shadow needs every plane,
 * wherever it sits in the tree. With motion on, cosmetic matrices pass down from parent to child
 * and move the drawn meshes, but not the poses used for ground, shadows and motion tracking. The
 * member lists are scratch space, valid for one call.
 */
#include "render/SceneGatherer.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/Scene.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/visual/LineRenderer.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/Outline.h"
#include "engine/visual/SpriteRenderer.h"
#include "render/CameraView.h"
#include "render/SpriteArt.h"

namespace render {

namespace {

// Alphas from here up count as opaque, so a value a rounding step short of 1 stays out of the
// transparent pass.
constexpr float kOpaqueAlpha = 0.999f;
constexpr float kShadowLift = 0.02f;         // world units above the ground, against z-fighting
constexpr float kShadowStrength = 0.45f;     // alpha of a blob right on the ground
constexpr float kShadowFadeHeight = 6.0f;    // world units of height over which a blob fades out
constexpr float kShadowGrowth = 1.15f;       // blob radius over the shape's half footprint
constexpr float kParticleFadeShare = 0.25f;  // last share of a particle's life spent fading
constexpr float kLowDetailPixels = 28;       // bounding radius on screen below which round shapes go coarse

// The instance of a mesh at `model`; false for a degenerate (zero-scale) matrix.
bool MakeInstance(const Mat4& model, const Color& color, MeshInstance& out) {
  const glm::mat3 m(model);
  const float det = glm::determinant(m);
  // Tested before the inverse, which divides by the determinant. The negated comparison also
  // rejects NaN. A uniform scale of 0.001 gives 1e-9 and passes; 0.00001 gives 1e-15 and fails,
  // leaving `out` untouched.
  if (!(std::abs(det) > 1e-12f) || !std::isfinite(det)) return false;
  out.model = model;
  out.normalMatrix = glm::transpose(glm::inverse(m));
  out.color = color;
  out.outlineWidth = 0;
  return true;
}

// Vectors shorter than about 1e-6 have no usable direction and give `fallback`, which is returned
// as it is, not normalised.
Vec3 SafeNormalize(const Vec3& v, const Vec3& fallback) {
  const float l2 = glm::dot(v, v);
  return l2 > 1e-12f ? v / std::sqrt(l2) : fallback;
}

}  // namespace

void SceneGatherer::Gather(const engine::Scene& scene, const CameraView& camera, DrawList& out) {
  out.Clear();
  stats_ = Stats{};
  planes_.clear();
  shadowCandidates_.clear();
  outlines_.clear();
  movedOutlined_.clear();
  outlinedDepth_ = 0;
  // Must precede the walk, which reports feedback to cosmetic_ and asks it for matrices. The
  // sparks are read once the walk is over.
  if (motionOn_) cosmetic_.BeginFrame(scene.GetTime().FrameTime());
  for (const engine::SceneObject* root : scene.Roots()) Visit(*root, camera, out, nullptr);
  for (const engine::Outline* outline : outlines_) AddOutline(*outline, camera, out);
  if (motionOn_) {
    cosmetic_.AddSparks(camera.Right(), camera.Up(), out.billboards);
    stats_.particles += cosmetic_.SparkCount();
  }
  ResolveShadows(camera, out);
}

// Handles one object and then its children. An inactive or destroyed object ends the descent, so
// its whole subtree is left out. `adjust` is the cosmetic matrix inherited from the ancestors, or
// null when none of them has one.
void SceneGatherer::Visit(const engine::SceneObject& object, const CameraView& camera, DrawList& out,
                          const Mat4* adjust) {
  if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
  ++stats_.objects;
  bool outlined = false;
  if (motionOn_) {
    // A pass of its own, so that feedback on this object is noted before Adjust is asked about it,
    // whatever the order of the components.
    for (const auto& component : object.Components()) {
      const engine::Component& c = *component;
      if (c.IsDestroyed() || !c.IsActiveAndEnabled()) continue;
      if (typeid(c) == typeid(engine::FeedbackPlayer))
        cosmetic_.NoteFeedback(static_cast<const engine::FeedbackPlayer&>(c));
    }
  }
  // A local copy, so an adjustment reaches this object and its descendants but not its siblings.
  // The pointer to it stays valid because the children are visited before this call returns.
  Mat4 adjusted = adjust ? *adjust : Mat4(1);
  if (motionOn_ && cosmetic_.Adjust(object, adjusted)) adjust = &adjusted;
  for (const auto& component : object.Components()) {
    const engine::Component& c = *component;
    if (c.IsDestroyed() || !c.IsActiveAndEnabled()) continue;
    // The renderer types are final: an exact type check is enough and cheaper than casts.
    const std::type_info& type = typeid(c);
    if (type == typeid(engine::MeshRenderer)) {
      AddMesh(static_cast<const engine::MeshRenderer&>(c), camera, out, adjust);
    } else if (type == typeid(engine::Outline)) {
      outlines_.push_back(static_cast<const engine::Outline*>(&c));
      outlined = true;
    } else if (type == typeid(engine::LineRenderer)) {
      AddLine(static_cast<const engine::LineRenderer&>(c), camera, out);
    } else if (type == typeid(engine::SpriteRenderer)) {
      AddSprite(static_cast<const engine::SpriteRenderer&>(c), camera, out);
    } else if (type == typeid(engine::ParticleEffect)) {
      AddParticles(static_cast<const engine::ParticleEffect&>(c), camera, out);
    }
  }
  // A counter, not a flag: with outlined objects nested in each other it stays above zero until
  // the outermost one is left.
  if (outlined) ++outlinedDepth_;
  for (const engine::Transform* child : object.GetTransform().Children())
    Visit(child->Object(), camera, out, adjust);
  if (outlined) --outlinedDepth_;
}

// Gives the matrix a mesh was drawn with, so its outline sits on the moved shape. A mesh without a
// recorded matrix uses its transform's own.
Mat4 SceneGatherer::DrawnMatrix(const engine::MeshRenderer& mesh) const {
  for (const auto& [moved, matrix] : movedOutlined_) {
    if (moved == &mesh) return matrix;
  }
  return mesh.GetTransform().LocalToWorld();
}

float SceneGatherer::BoundingRadius(engine::PrimitiveShape shape, const Mat4& model) {
  // Half extents of the unit shape along its axes (see PrimitiveMesh), scaled by the model's columns.
  const float halfY = shape == engine::PrimitiveShape::Capsule
                          ? 1.0f
                          : (shape == engine::PrimitiveShape::Plane ? 0.0f : 0.5f);
  // This is half the diagonal of the scaled bounding box, so it overestimates round shapes.
  // Unscaled, a box or sphere gives 0.87, a capsule 1.22 and a plane 0.71.
  return glm::length(Vec3(0.5f * glm::length(Vec3(model[0])), halfY * glm::length(Vec3(model[1])),
                          0.5f * glm::length(Vec3(model[2]))));
}

MeshDetail SceneGatherer::DetailFor(engine::PrimitiveShape shape, const Vec3& center, const Mat4& model,
                                    const CameraView& camera) {
  if (shape == engine::PrimitiveShape::Box || shape == engine::PrimitiveShape::Plane) return MeshDetail::Full;
  // What the slices about the y axis must keep smooth is the shape's girth, not its length: a long thin
  // leg is coarse at the size of its thickness. A sphere's silhouette takes its largest axis.
  float girth = std::max(glm::length(Vec3(model[0])), glm::length(Vec3(model[2])));
  if (shape == engine::PrimitiveShape::Sphere) girth = std::max(girth, glm::length(Vec3(model[1])));
  const float radius = 0.5f * girth;
  // Held at the near clip distance or beyond, so a centre beside or behind the camera still gives
  // a usable pixel scale. With a radius of 0.5, 50 pixels per unit gives 25 and Low; 60 gives 30
  // and Full.
  const float depth = std::max(camera.Depth(center), camera.NearClip());
  return radius * camera.PixelsPerWorldUnit(depth) < kLowDetailPixels ? MeshDetail::Low : MeshDetail::Full;
}

void SceneGatherer::AddMesh(const engine::MeshRenderer& mesh, const CameraView& camera, DrawList& out,
                            const Mat4* adjust) {
  // Returns before ground and motion are noted, so a mesh with zero alpha neither catches nor
  // casts a shadow.
  if (!(mesh.color.a > 0)) return;
  const Mat4& pose = mesh.GetTransform().LocalToWorld();
  const Vec3 position(pose[3]);

  // Ground and motion are noted for every mesh, seen or not: a shadow may fall into view, and a thing
  // that moved off screen keeps counting as moving.
  if (mesh.shape == engine::PrimitiveShape::Plane) {
    const Vec3 up = SafeNormalize(Vec3(pose[1]), Vec3(0, 0, 0));
    // Counts as ground up to a tilt of about 18 degrees. A collapsed up axis falls back to zero
    // and fails the test. The unit plane's scaled X and Z columns are its edges, so half of each
    // reaches from the centre to a side.
    if (up.y > 0.95f) planes_.push_back(GroundPlane{position, Vec3(pose[0]) * 0.5f, Vec3(pose[2]) * 0.5f});
  } else if (mesh.castShadows && motion_.Moved(mesh, position)) {
    const float footprint = 0.5f * std::max(glm::length(Vec3(pose[0])), glm::length(Vec3(pose[2])));
    // Unit shapes are 1 high, but for the capsule's 2.
    const float halfHeight =
        (mesh.shape == engine::PrimitiveShape::Capsule ? 1.0f : 0.5f) * glm::length(Vec3(pose[1]));
    // The blob's centre is taken at the shape's bottom, so a standing capsule touches its shadow.
    shadowCandidates_.push_back(
        ShadowCandidate{position - Vec3(0, halfHeight, 0), footprint * kShadowGrowth});
  }

  // The adjustment multiplies from the left, so it acts in world space on top of the finished
  // pose.
  const Mat4 model = adjust ? *adjust * pose : pose;
  if (adjust && outlinedDepth_ > 0) movedOutlined_.emplace_back(&mesh, model);
  const float radius = BoundingRadius(mesh.shape, model);
  if (!camera.SphereVisible(Vec3(model[3]), radius)) {
    ++stats_.culled;
    return;
  }
  MeshInstance instance;
  if (!MakeInstance(model, mesh.color, instance)) return;
  out.meshes.Add(mesh.color.a < kOpaqueAlpha ? MeshPass::Transparent : MeshPass::Opaque, mesh.shape,
                 DetailFor(mesh.shape, Vec3(model[3]), model, camera), instance);
  ++stats_.meshes;
}

void SceneGatherer::AddOutline(const engine::Outline& outline, const CameraView& camera, DrawList& out) {
  if (!(outline.color.a > 0) || !(outline.width > 0)) return;
  // Cleared here because the list is reused from one outline to the next.
  outlined_.clear();
  outline.GetRenderers(outlined_);
  for (const engine::MeshRenderer* mesh : outlined_) {
    // These meshes come from the outline's own list and not from the walk, so visibility has to be
    // checked again.
    if (!mesh->IsVisible()) continue;
    const Mat4 model = DrawnMatrix(*mesh);
    const float radius = BoundingRadius(mesh->shape, model);
    if (!camera.SphereVisible(Vec3(model[3]), radius)) continue;
    MeshInstance instance;
    if (!MakeInstance(model, outline.color, instance)) continue;
    instance.outlineWidth = outline.width;
    // DetailFor gets the same matrix as the mesh itself, so both use the same tessellation and
    // their edges line up.
    out.meshes.Add(MeshPass::Outline, mesh->shape, DetailFor(mesh->shape, Vec3(model[3]), model, camera),
                   instance);
    ++stats_.outlines;
  }
}

// Builds a camera-facing ribbon with six vertices per segment: 10 points make 9 segments and 54
// vertices.
void SceneGatherer::AddLine(const engine::LineRenderer& line, const CameraView& camera, DrawList& out) {
  const size_t n = line.PositionCount();
  if (n < 2 || !(line.width > 0) || !(line.color.a > 0)) return;
  const float half = line.width * 0.5f;
  // The ribbon's side at each point: across the line's direction there and the view ray.
  auto sideAt = [&](size_t i) {
    const Vec3 p = line.WorldPosition(i);
    // Inner points take the direction from the previous point to the next, and end points from
    // their one neighbour. When the points coincide or the line runs straight at the eye, the
    // cross product vanishes and the camera's right is used.
    const Vec3 tangent = line.WorldPosition(std::min(i + 1, n - 1)) - line.WorldPosition(i > 0 ? i - 1 : 0);
    return SafeNormalize(glm::cross(tangent, camera.Position() - p), camera.Right()) * half;
  };
  Vec3 a = line.WorldPosition(0);
  Vec3 sideA = sideAt(0);
  for (size_t i = 1; i < n; ++i) {
    const Vec3 b = line.WorldPosition(i);
    const Vec3 sideB = sideAt(i);
    const Color c = line.color;
    out.lines.insert(out.lines.end(),
                     {LineVertex{a - sideA, c}, LineVertex{b - sideB, c}, LineVertex{b + sideB, c},
                      LineVertex{a - sideA, c}, LineVertex{b + sideB, c}, LineVertex{a + sideA, c}});
    ++stats_.lineSegments;
    // The next segment starts with exactly this point and side, so the ribbon has no gaps at its
    // bends.
    a = b;
    sideA = sideB;
  }
}

void SceneGatherer::AddSprite(const engine::SpriteRenderer& sprite, const CameraView& camera, DrawList& out) {
  if (!sprite.IsVisible() || !(sprite.color.a > 0)) return;
  const engine::Transform& t = sprite.GetTransform();
  const Vec3 scale = t.LossyScale();
  // The absolute scale keeps a mirrored sprite's size positive; otherwise the check below would
  // drop it.
  const float halfW = 0.5f * sprite.size.x * std::abs(scale.x);
  const float halfH = 0.5f * sprite.size.y * std::abs(scale.y);
  if (!(halfW > 0) || !(halfH > 0)) return;
  QuadInstance q;
  q.center = t.Position();
  q.axisX = (sprite.billboard ? camera.Right() : t.Right()) * halfW;
  q.axisY = (sprite.billboard ? camera.Up() : t.Up()) * halfH;
  q.color = sprite.color;
  q.shape = SpriteArt::ShapeOf(sprite.sprite);
  // The sum of the half sizes is never less than the half diagonal, so it is a valid bound without
  // a square root: 3 and 4 give 7, where the corner is at 5.
  if (!camera.SphereVisible(q.center, halfW + halfH)) return;
  out.billboards.push_back(q);
  ++stats_.sprites;
}

void SceneGatherer::AddParticles(const engine::ParticleEffect& effect, const CameraView& camera,
                                 DrawList& out) {
  if (effect.ParticleCount() == 0) return;
  effect.GetParticles(particles_);
  const Vec3 right = camera.Right();
  const Vec3 up = camera.Up();
  for (const engine::Particle& p : particles_) {
    const float half = 0.5f * p.size;
    if (!(half > 0) || !(p.color.a > 0)) continue;
    QuadInstance q;
    q.center = effect.ToWorld(p.position);
    q.axisX = right * half;
    q.axisY = up * half;
    q.color = p.color;
    if (p.startLifetime > 0) {
      // With a lifetime of 2 seconds the fade covers the last 0.5; at 0.25 seconds left the alpha
      // is halved. The check above avoids dividing by zero.
      q.color.a *= std::clamp(p.remainingLifetime / (p.startLifetime * kParticleFadeShare), 0.0f, 1.0f);
    }
    q.shape = QuadShape::Disc;
    out.billboards.push_back(q);
    ++stats_.particles;
  }
}

// Finds the highest ground plane at or below the position, taking the height of the plane's
// centre. Without one the ground is at 0.
float SceneGatherer::GroundBelow(const Vec3& position) const {
  float best = 0;
  bool found = false;
  for (const GroundPlane& plane : planes_) {
    // The small allowance still accepts a plane when the shape's bottom has sunk slightly into it.
    if (plane.center.y > position.y + kShadowLift) continue;
    if (found && plane.center.y <= best) continue;
    const Vec3 d = position - plane.center;
    const float hx = glm::dot(plane.halfX, plane.halfX);
    const float hz = glm::dot(plane.halfZ, plane.halfZ);
    // Comparing with the squared half edge avoids normalising. For a half edge of 5, an offset of
    // 4 gives 20 against 25 and is inside; 6 gives 30 and is outside.
    if (std::abs(glm::dot(d, plane.halfX)) <= hx && std::abs(glm::dot(d, plane.halfZ)) <= hz) {
      best = plane.center.y;
      found = true;
    }
  }
  return best;
}

void SceneGatherer::ResolveShadows(const CameraView& camera, DrawList& out) {
  for (const ShadowCandidate& s : shadowCandidates_) {
    const float ground = GroundBelow(s.position);
    const float height = std::max(0.0f, s.position.y - ground);
    // Fades linearly with height: 3 units up gives 0.45 * 0.5 = 0.225, and from 6 units nothing is
    // left.
    const float strength = kShadowStrength * std::clamp(1 - height / kShadowFadeHeight, 0.0f, 1.0f);
    if (!(strength > 0.01f)) continue;
    QuadInstance q;
    q.center = Vec3(s.position.x, ground + kShadowLift, s.position.z);
    // Both axes lie in the world's XZ plane, so the blob is flat even over tilted ground.
    q.axisX = Vec3(s.radius, 0, 0);
    q.axisY = Vec3(0, 0, s.radius);
    q.color = Color{0, 0, 0, strength};
    q.shape = QuadShape::SoftDisc;
    if (!camera.SphereVisible(q.center, s.radius)) continue;
    out.shadows.push_back(q);
    ++stats_.shadows;
  }
}

}  // namespace render
