#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "presentation/PointType.h"

namespace engine {
class VirtualCamera;
}
namespace Tidewell {
struct MissionData;
}
class MoveTowardsTarget;

// Short focus shots on top of the follow camera: one of two focus virtual cameras (default or zoomed)
// is switched on and follows a proxy that glides from the keeper (or from where it is, when a shot is
// already on) to the object to show; the camera brain blends to it. At most one shot is on. Timed shots
// schedule HideCamera; those scheduled hides are never cancelled, so an earlier timed shot's hide ends
// whatever shot is on when it comes due. Permanent shots end by HideCamera or by a shot on the other
// focus camera. One per scene; reach it through Instance() from Start onwards.
class CameraManager : public engine::Component {
 public:
  // The scene's camera manager, or null when there is none.
  static CameraManager* Instance();

  static void Describe(engine::Describer<CameraManager>& d);

  // The camera point of a mission: its EnabledCameraOverride when ToOverrideEnabledCamera, else by its
  // type; None for the types without one and for a CatchAnimal outside Area1..Area4.
  static PointType GetMissionCameraPoint(const Tidewell::MissionData& mission);

  // --- settings ---
  engine::Ref<engine::SceneObject> objBlockTouch;  // swallows touches while a shot is on
  engine::Ref<engine::VirtualCamera> cameraDefault;
  engine::Ref<engine::VirtualCamera> cameraZoom;
  engine::Ref<MoveTowardsTarget> _cameraTarget;  // the proxy the focus cameras follow
  float durationCameraActive = 1.5f;             // seconds a timed shot stays on
  bool _disableCharacterMovement = false;        // the keeper stands still while a shot is on

  // Every entry ignores an empty follow target or camera.
  // The running mission's camera point as a mission shot.
  void EnableMissionCamera();
  // A mission shot (default camera, timed by the mission) on the point's follow target. Nothing for
  // None, for a point without a follow target, or while a shot is on.
  void EnablePointTargetCamera(PointType cameraPoint);
  // Default camera on `toFollow`, hidden after durationCameraActive + the addition (seconds).
  void EnableFollowCamera(engine::SceneObject* toFollow, float cameraDisableDurationAddition = 0);
  // Default camera on `toFollow` until HideCamera.
  void EnableFollowCameraPermenent(engine::SceneObject* toFollow);
  void EnableFollowCameraZoomed(engine::SceneObject* toFollow, float cameraDisableDurationAddition = 0);
  void EnableFollowCameraZoomedPermenent(engine::SceneObject* toFollow);
  // The same on a world position (the manager keeps one point object there for the shot to follow).
  void EnableFollowCameraPermenent(const engine::Vec3& position);
  void EnableFollowCameraZoomedPermenent(const engine::Vec3& position);
  // Any camera object as a shot, without the proxy and without a timer.
  void EnablePermenentCamera(engine::SceneObject* camera, bool blockTouch = true);
  // Ends the shot that is on; nothing when none is.
  void HideCamera();

  // The object a mission shot on `cameraPoint` follows; null when the scene has none for it.
  engine::SceneObject* GetFollowTarget(PointType cameraPoint) const;

  // --- read-only state ---
  bool IsCameraEnabled() const { return _isCameraEnabled; }
  engine::SceneObject* CurrentCamera() const { return currentCamera.Get(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  // Steps of a shot on `toFollow` with `camera`; false when nothing was shown.
  bool StartFocus(engine::VirtualCamera* camera, engine::SceneObject* toFollow);
  void EnableCamera(engine::SceneObject& camera, bool blockTouch);
  float MissionCameraDuration() const;
  engine::SceneObject* PositionPoint(const engine::Vec3& position);
  void SetKeeperMovementAllowed(bool allowed) const;

  engine::Ref<engine::SceneObject> currentCamera;
  bool _isCameraEnabled = false;
  engine::Ref<engine::SceneObject> _positionPoint;  // made on first use by the position entries
};
