#pragma once

#include <optional>

#include "engine/camera/CameraTypes.h"
#include "render/RenderTypes.h"

namespace engine {
class Scene;
}

namespace render {

// A point of the world as the camera sees it: surface pixels (origin top left, y down) and the
// distance in front of the camera along its view direction, world units.
struct ScreenPoint {
  Vec2 pixels{0, 0};
  float depth = 0;
};

// The view the scene is drawn from: the engine's camera pose (looking along its +z axis, x to its
// right, y up) turned into GL matrices. The engine's world is left-handed (x right, y up, z forward);
// GL's eye space is right-handed and looks down -z, so the view matrix mirrors z. As a consequence a
// triangle wound counter-clockwise about its outward normal (right-hand rule in world coordinates)
// reaches the screen clockwise: see kFrontFacesClockwise.
class CameraView {
 public:
  // GL's glFrontFace for the meshes of PrimitiveMesh under this view.
  static constexpr bool kFrontFacesClockwise = true;

  // `nearClip` and `farClip` in world units; bad values (near <= 0, far <= near, a field of view
  // outside 1..179 degrees) are replaced by usable ones rather than producing NaN matrices.
  CameraView(const engine::CameraPose& pose, float nearClip, float farClip, const Viewport& viewport);

  // The scene's camera: the first active MainCamera's pose and clip planes; else a CameraBrain's live
  // pose; else DefaultPose(). Reads the scene only.
  static CameraView FromScene(const engine::Scene& scene, const Viewport& viewport);
  // A high three-quarter view of the origin, for scenes without a camera.
  static engine::CameraPose DefaultPose();

  const Mat4& View() const { return view_; }
  const Mat4& Projection() const { return projection_; }
  const Mat4& ViewProjection() const { return viewProjection_; }
  const Viewport& GetViewport() const { return viewport_; }
  const engine::CameraPose& Pose() const { return pose_; }
  Vec3 Position() const { return pose_.position; }
  Vec3 Right() const { return pose_.rotation * Vec3(1, 0, 0); }
  Vec3 Up() const { return pose_.rotation * Vec3(0, 1, 0); }
  Vec3 Forward() const { return pose_.rotation * Vec3(0, 0, 1); }
  float NearClip() const { return near_; }
  float FarClip() const { return far_; }

  // Distance of `world` in front of the camera along its view direction (negative: behind it).
  float Depth(const Vec3& world) const;
  // Where `world` lands on the surface; empty when it is not in front of the near plane. Points in
  // front of the camera but outside the viewport still get their (off-screen) pixels.
  std::optional<ScreenPoint> WorldToScreen(const Vec3& world) const;
  // Screen pixels per world unit for something facing the camera `depth` units in front of it.
  float PixelsPerWorldUnit(float depth) const;
  // False when a sphere (world centre, radius in world units) lies wholly outside the view volume:
  // what need not be sent to GL at all. May say true for some spheres just outside the corners.
  bool SphereVisible(const Vec3& center, float radius) const;

 private:
  engine::CameraPose pose_;
  Viewport viewport_;
  float near_;
  float far_;
  Mat4 view_{1};
  Mat4 projection_{1};
  Mat4 viewProjection_{1};
  Vec4 planes_[6];  // the view volume's sides: dot(plane.xyz, p) + plane.w >= 0 inside, xyz unit length
};

}  // namespace render
