#pragma once

#include <cstdint>

#include "engine/camera/CameraTypes.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {

class MainCamera;
class VirtualCamera;

// Chooses the live virtual camera and turns it into the final pose, every frame in LateUpdate (after
// the followed objects moved): the best candidate of the scene (see VirtualCamera) goes live. When the
// live camera changes, the pose blends from where it was to the new camera's pose over the new
// camera's blend time (its blendInSeconds, or defaultBlendSeconds), eased in and out, on game time.
// The first camera to go live cuts. With no candidate the pose stays where it was.
//
// The pose is written to its object's transform and to a MainCamera on the same object.
class CameraBrain final : public Component {
 public:
  // --- settings ---
  float defaultBlendSeconds = 1;  // seconds of game time

  static void Describe(Describer<CameraBrain>& d);

  VirtualCamera* LiveCamera() const { return live_.Get(); }
  const CameraPose& Pose() const { return pose_; }
  bool IsBlending() const { return blendElapsed_ < blendSeconds_; }
  // 0 -> 1 over the running blend (before easing); 1 when not blending.
  float BlendProgress() const;

  void LateUpdate(float deltaTime) override;

 private:
  void Publish();

  Ref<VirtualCamera> live_;
  Ref<MainCamera> output_;
  CameraPose pose_;
  CameraPose from_;
  float blendSeconds_ = 0;
  float blendElapsed_ = 0;       // game time since the hand-over
  int64_t blendStartTicks_ = 0;  // game time of the hand-over (exact, so blends end on time)
  bool hasPose_ = false;
};

}  // namespace engine
