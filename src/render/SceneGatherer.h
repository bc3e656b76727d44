#pragma once

#include <cstddef>
#include <vector>

#include "engine/fx/FxTypes.h"
#include "render/CosmeticMotion.h"
#include "render/DrawList.h"
#include "render/MotionTracker.h"

namespace engine {
class LineRenderer;
class MeshRenderer;
class Outline;
class ParticleEffect;
class Scene;
class SceneObject;
class SpriteRenderer;
}  // namespace engine

namespace render {

class CameraView;

// Turns the scene's visual components into a DrawList, reading the scene only. One walk over the
// active objects per frame (inactive subtrees are skipped whole):
//   MeshRenderer    an instance of its shape at its object's world matrix, opaque or (alpha < 1)
//                   transparent, from the coarse mesh when its girth covers few pixels; with castShadows and
//                   once its object has moved, a blob shadow on the ground below it
//   Outline         an outline instance for each visible renderer it names
//   LineRenderer    a ribbon of its width facing the camera
//   SpriteRenderer  a quad (its size times the object's scale), facing the camera when billboard
//   ParticleEffect  a camera-facing disc per live particle, fading out over the end of its life
// The ground under a shadow is the highest visible horizontal Plane below the object that covers
// its position; y = 0 when there is none. Whatever lies wholly outside the camera's view is left out
// (software GL pays for every vertex sent, seen or not). Meshes and their outlines are drawn with the
// cosmetic motion (see CosmeticMotion) laid over them when it is on; shadows stay where the objects are.
class SceneGatherer {
 public:
  struct Stats {
    size_t objects = 0;  // active objects visited
    size_t meshes = 0;
    size_t culled = 0;  // meshes outside the view, not sent to GL
    size_t outlines = 0;
    size_t shadows = 0;
    size_t lineSegments = 0;
    size_t sprites = 0;
    size_t particles = 0;
  };

  // Replaces the contents of `out` with this frame's draws, seen from `camera`.
  void Gather(const engine::Scene& scene, const CameraView& camera, DrawList& out);
  // Walks, bounces, squashes and sways (on by default); the icon atlas draws its models still.
  void SetMotion(bool on) { motionOn_ = on; }
  // The camera's shake of the last gathered frame, world units.
  Vec3 CameraShake() const { return motionOn_ ? cosmetic_.CameraShake() : Vec3(0, 0, 0); }
  const Stats& LastStats() const { return stats_; }
  // Forgets which objects moved (a new scene was loaded).
  void Reset() {
    motion_.Clear();
    cosmetic_.Clear();
  }

 private:
  struct GroundPlane {
    Vec3 center;
    Vec3 halfX;  // world half extents along the plane's own axes
    Vec3 halfZ;
  };
  struct ShadowCandidate {
    Vec3 position;
    float radius;
  };

  // `adjust`: the cosmetic motion laid over this subtree (world space), null when there is none.
  void Visit(const engine::SceneObject& object, const CameraView& camera, DrawList& out, const Mat4* adjust);
  void AddMesh(const engine::MeshRenderer& mesh, const CameraView& camera, DrawList& out, const Mat4* adjust);
  void AddOutline(const engine::Outline& outline, const CameraView& camera, DrawList& out);
  // The matrix a mesh was drawn with this frame (its own when no motion moved it).
  Mat4 DrawnMatrix(const engine::MeshRenderer& mesh) const;
  void AddLine(const engine::LineRenderer& line, const CameraView& camera, DrawList& out);
  void AddSprite(const engine::SpriteRenderer& sprite, const CameraView& camera, DrawList& out);
  void AddParticles(const engine::ParticleEffect& effect, const CameraView& camera, DrawList& out);
  void ResolveShadows(const CameraView& camera, DrawList& out);
  // A sphere about the shape's centre holding all of it, world units.
  static float BoundingRadius(engine::PrimitiveShape shape, const Mat4& model);
  // Low detail for round shapes whose girth covers few pixels (the same answer for a mesh and its
  // outline).
  static MeshDetail DetailFor(engine::PrimitiveShape shape, const Vec3& center, const Mat4& model,
                              const CameraView& camera);
  float GroundBelow(const Vec3& position) const;

  MotionTracker motion_;
  CosmeticMotion cosmetic_;
  bool motionOn_ = true;
  int outlinedDepth_ = 0;  // > 0 while inside a subtree with an outline: moved meshes note their matrix
  std::vector<const engine::Outline*> outlines_;  // drawn after the walk, once their meshes are placed
  std::vector<std::pair<const engine::MeshRenderer*, Mat4>> movedOutlined_;
  Stats stats_;
  std::vector<GroundPlane> planes_;
  std::vector<ShadowCandidate> shadowCandidates_;
  std::vector<engine::MeshRenderer*> outlined_;  // scratch
  std::vector<engine::Particle> particles_;      // scratch
};

}  // namespace render
