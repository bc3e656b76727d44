/*
 * Turns a camera pose, clip planes and viewport into view and projection matrices plus six culling
 * planes, all computed once in the constructor. Inputs are repaired first, since the matrices and
 * then the planes are derived from them. The later queries read only these stored values, so a
 * moved camera needs a new CameraView.
 */
#include "render/CameraView.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/MainCamera.h"
#include "engine/core/Scene.h"

namespace render {

namespace {

constexpr float kMinDepth = 1e-4f;

}  // namespace

CameraView::CameraView(const engine::CameraPose& pose, float nearClip, float farClip,
                       const Viewport& viewport)
    : pose_(pose), viewport_(viewport), near_(nearClip), far_(farClip) {
  // The negated tests also catch NaN. Near is settled before far, whose fallback builds on it: 0
  // and 0 become 0.1 and 1000.1.
  if (!(near_ > 0)) near_ = 0.1f;
  if (!(far_ > near_)) far_ = near_ + 1000.0f;
  if (!(pose_.fieldOfView >= 1 && pose_.fieldOfView <= 179)) pose_.fieldOfView = 60;
  if (!(viewport_.width > 0)) viewport_.width = 1;
  if (!(viewport_.height > 0)) viewport_.height = 1;
  pose_.rotation = glm::normalize(pose_.rotation);

  // Eye space: x = camera right, y = camera up, z = camera back (GL looks down -z).
  const Vec3 r = Right();
  const Vec3 u = Up();
  const Vec3 f = Forward();
  const Vec3 p = pose_.position;
  view_ = Mat4(1);
  view_[0][0] = r.x;
  view_[1][0] = r.y;
  view_[2][0] = r.z;
  view_[0][1] = u.x;
  view_[1][1] = u.y;
  view_[2][1] = u.z;
  view_[0][2] = -f.x;
  view_[1][2] = -f.y;
  view_[2][2] = -f.z;
  view_[3][0] = -glm::dot(r, p);
  view_[3][1] = -glm::dot(u, p);
  view_[3][2] = glm::dot(f, p);
  projection_ = glm::perspective(glm::radians(pose_.fieldOfView), viewport_.Aspect(), near_, far_);
  viewProjection_ = projection_ * view_;

  // The six sides from the rows of the view-projection matrix (left, right, bottom, top, near, far).
  const Mat4 m = glm::transpose(viewProjection_);
  // A point is inside when -w <= x, y, z <= w in clip space, so each side is the last row plus or
  // minus another. Dividing by the normal's length makes plane distances world units, which
  // SphereVisible compares with the radius.
  const Vec4 sides[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  for (int i = 0; i < 6; ++i) planes_[i] = sides[i] / glm::length(Vec3(sides[i]));
}

bool CameraView::SphereVisible(const Vec3& center, float radius) const {
  for (const Vec4& plane : planes_) {
    if (glm::dot(Vec3(plane), center) + plane.w < -radius) return false;
  }
  return true;
}

engine::CameraPose CameraView::DefaultPose() {
  engine::CameraPose pose;
  pose.position = Vec3(0, 16, -14);
  pose.rotation = engine::LookRotation(Vec3(0, 0, 0) - pose.position);
  pose.fieldOfView = 50;
  return pose;
}

CameraView CameraView::FromScene(const engine::Scene& scene, const Viewport& viewport) {
  if (const engine::MainCamera* camera = engine::MainCamera::Find(scene)) {
    return CameraView(camera->Pose(), camera->nearClip, camera->farClip, viewport);
  }
  for (const engine::CameraBrain* brain : scene.FindComponents<engine::CameraBrain>()) {
    if (brain->IsActiveAndEnabled() && brain->LiveCamera())
      return CameraView(brain->Pose(), 0.1f, 500.0f, viewport);
  }
  return CameraView(DefaultPose(), 0.1f, 500.0f, viewport);
}

float CameraView::Depth(const Vec3& world) const {
  return glm::dot(world - pose_.position, Forward());
}

std::optional<ScreenPoint> CameraView::WorldToScreen(const Vec3& world) const {
  const Vec4 clip = viewProjection_ * Vec4(world, 1);
  // Clip w equals the depth along the view direction. Testing it before the divide rejects points
  // behind the camera, which would otherwise land mirrored; the 0.999 tolerates rounding on the
  // near plane.
  if (!(clip.w > std::max(kMinDepth, near_ * 0.999f))) return std::nullopt;
  const float x = clip.x / clip.w;
  const float y = clip.y / clip.w;
  ScreenPoint out;
  out.pixels = Vec2((x + 1) * 0.5f * viewport_.width, (1 - y) * 0.5f * viewport_.height);
  out.depth = clip.w;
  return out;
}

float CameraView::PixelsPerWorldUnit(float depth) const {
  const float d = std::max(depth, kMinDepth);
  // The view is 2 * d * tan(fov / 2) units tall at depth d: at 90 degrees, depth 5 and 1000
  // pixels, 10 units, so 100 pixels each.
  return viewport_.height / (2 * d * std::tan(glm::radians(pose_.fieldOfView) * 0.5f));
}

}  // namespace render
