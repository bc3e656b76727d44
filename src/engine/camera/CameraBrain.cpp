/*
 * Turns the scene's best virtual camera into the shown pose. LateUpdate asks the registry for it,
 * starts a blend or a cut when it differs from live_, computes the pose and has Publish write it
 * out.
 */
#include "engine/camera/CameraBrain.h"

#include <algorithm>

#include "engine/camera/MainCamera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/camera/detail/VirtualCameraRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"

namespace engine {

void CameraBrain::Describe(Describer<CameraBrain>& d) {
  d.Field("defaultBlendSeconds", &CameraBrain::defaultBlendSeconds);
}

float CameraBrain::BlendProgress() const {
  return IsBlending() ? std::clamp(blendElapsed_ / blendSeconds_, 0.0f, 1.0f) : 1.0f;
}

void CameraBrain::LateUpdate(float /*deltaTime*/) {
  VirtualCamera* best = GetScene().GetSystem<VirtualCameraRegistry>().Best();

  // Hand-over: blend from the pose shown now (mid-blend too), or cut for the first shot.
  const int64_t now = GetTime().NowTicks();
  if (best != live_.Get()) {
    live_.Reset(best);
    if (best && hasPose_) {
      // Copying the shown pose lets a blend interrupted midway continue without a jump.
      from_ = pose_;
      blendSeconds_ = best->blendInSeconds >= 0 ? best->blendInSeconds : defaultBlendSeconds;
    } else {
      // Zero length makes IsBlending false at once, so the pose cuts and the division by
      // blendSeconds_ is never reached.
      blendSeconds_ = 0;
    }
    blendStartTicks_ = now;
  }
  blendElapsed_ = static_cast<float>(Time::ToSeconds(now - blendStartTicks_));
  if (!best) return;

  // Pose.
  const CameraPose target = best->ComputePose();
  if (IsBlending()) {
    const float t = blendElapsed_ / blendSeconds_;
    // Smoothstep has zero slope at both ends: t = 0.25 gives 0.15625, t = 0.5 gives 0.5.
    const float eased = t * t * (3.0f - 2.0f * t);
    pose_.position = glm::mix(from_.position, target.position, eased);
    pose_.rotation = glm::slerp(from_.rotation, target.rotation, eased);
    pose_.fieldOfView = glm::mix(from_.fieldOfView, target.fieldOfView, eased);
  } else {
    pose_ = target;
  }
  hasPose_ = true;
  Publish();
}

void CameraBrain::Publish() {
  GetTransform().SetPositionAndRotation(pose_.position, pose_.rotation);
  MainCamera* output = output_.Get();
  // Looked up again whenever the cached camera is gone.
  if (!output) {
    output = Object().GetComponent<MainCamera>();
    output_.Reset(output);
  }
  if (output) output->fieldOfView = pose_.fieldOfView;
}

}  // namespace engine
