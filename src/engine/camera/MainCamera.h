#pragma once

#include "engine/camera/CameraTypes.h"
#include "engine/core/Object.h"

namespace engine {

class Scene;

// The camera the renderer draws the scene from: its object's transform is the view (looking along +z),
// with the projection settings below. A CameraBrain beside it writes the live pose here every frame.
class MainCamera final : public Component {
 public:
  // --- settings ---
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.1f;   // world units
  float farClip = 500;     // world units

  static void Describe(Describer<MainCamera>& d);

  CameraPose Pose() const;
  // Moves its object to the pose and takes its field of view.
  void SetPose(const CameraPose& pose);

  // The first active and enabled main camera of the scene, null when none. Walks the scene: callers
  // that need it every frame keep the answer in a Ref.
  static MainCamera* Find(const Scene& scene);
  // The object a component turns to: `chosen` while it is alive, else the scene's main camera's object,
  // looked up once and kept in `cache` (looked up again once that camera is gone); null when neither.
  static SceneObject* ChosenOrMain(const Ref<SceneObject>& chosen, Ref<MainCamera>& cache,
                                   const Scene& scene);
};

}  // namespace engine
