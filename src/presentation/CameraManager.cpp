/*
 * Runs one camera shot at a time. The public entries turn a mission, point, object or position
 * into something to follow; StartFocus aims a focus camera at it, and EnableCamera records the
 * shot and applies its side effects, which HideCamera undoes. currentCamera and _isCameraEnabled
 * are the shared state, changed only by those last two. Failed lookups travel as null or
 * PointType::None and end in no shot.
 */
#include "presentation/CameraManager.h"

#include <cstddef>
#include <cstdint>

#include "catching/AnimalDropPoint.h"
#include "catching/Area.h"
#include "character/CharacterMovement.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "framework/MoveTowardsTarget.h"
#include "presentation/WaypointIndicationManager.h"
#include "progression/MilestoneDisplay.h"
#include "progression/MissionData.h"
#include "progression/TwMissionsManager.h"
#include "progression/Zone.h"
#include "shop/CharacterUpgradeArea.h"
#include "shop/CustomersManager.h"
#include "shop/Reception.h"
#include "shop/ShrinkMachineUpgradeArea.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkedArea.h"

using Tidewell::MissionData;
using Tidewell::MissionType;
using Tidewell::TwMissionsManager;

namespace {
constinit engine::InstanceSlot<CameraManager> s_instance;

template <class T>
engine::SceneObject* ObjectAt(const std::vector<engine::Ref<T>>& list, size_t index) {
  // An index past the end and an empty reference both give null, so callers need no range check of
  // their own.
  T* item = index < list.size() ? list[index].Get() : nullptr;
  return item ? &item->Object() : nullptr;
}

// Looked up afresh on each call, and null without a game manager, so callers test the result.
CharacterMovement* Keeper() {
  const GameManager* gameManager = GameManager::Instance();
  return gameManager ? gameManager->CharacterMovement() : nullptr;
}
}  // namespace

CameraManager* CameraManager::Instance() {
  return s_instance.Get();
}

void CameraManager::Describe(engine::Describer<CameraManager>& d) {
  d.Field("objBlockTouch", &CameraManager::objBlockTouch, engine::Requirement::Required)
      .Field("cameraDefault", &CameraManager::cameraDefault, engine::Requirement::Required)
      .Field("cameraZoom", &CameraManager::cameraZoom, engine::Requirement::Required)
      .Field("_cameraTarget", &CameraManager::_cameraTarget, engine::Requirement::Required)
      .Field("durationCameraActive", &CameraManager::durationCameraActive)
      .Field("_disableCharacterMovement", &CameraManager::_disableCharacterMovement)
      .Operation("EnableMissionCamera", &CameraManager::EnableMissionCamera)
      .Operation("HideCamera", &CameraManager::HideCamera);
}

PointType CameraManager::GetMissionCameraPoint(const MissionData& mission) {
  // The override wins over the type even when it is None, in which case the mission gets no shot.
  if (mission.ToOverrideEnabledCamera) return mission.EnabledCameraOverride;
  switch (mission.Type) {
    case MissionType::CatchAnimal:
      return DataManager::GetWildAreaPointType(mission.AreaType);
    case MissionType::DropAnimal:
      return PointType::DropPoint;
    case MissionType::StackAnimal:
      return PointType::StackPoint;
    case MissionType::PlaceAnimalInGraden:
      return PointType::Garden;
    case MissionType::SellAnimal:
      return PointType::Enterance;
    case MissionType::ReachLevel:
      return PointType::Shop;
    case MissionType::UpgradeMachine:
      return PointType::ShrinkUpgrade;
    case MissionType::UpgradeRopeAmount:
      return PointType::Shop;
    default:
      return PointType::None;
  }
}

// --- lifecycle ---

void CameraManager::Awake() {
  s_instance.Claim(this);
}

void CameraManager::OnDestroy() {
  s_instance.Release(this);
}

// --- entries ---

void CameraManager::EnableMissionCamera() {
  const TwMissionsManager* missions = TwMissionsManager::Instance();
  const MissionData* mission = missions ? missions->CurrentMission() : nullptr;
  EnablePointTargetCamera(mission ? GetMissionCameraPoint(*mission) : PointType::None);
}

void CameraManager::EnablePointTargetCamera(PointType cameraPoint) {
  // Unlike the follow entries, a mission shot never retargets or replaces one that is already on.
  if (cameraPoint == PointType::None || _isCameraEnabled) return;
  // The hide is scheduled only when a shot really started; otherwise a leftover timer could end a
  // later, unrelated shot.
  if (StartFocus(cameraDefault.Get(), GetFollowTarget(cameraPoint))) {
    Invoke(&CameraManager::HideCamera, MissionCameraDuration());
  }
}

void CameraManager::EnableFollowCamera(engine::SceneObject* toFollow, float cameraDisableDurationAddition) {
  // A call during a default-camera shot retargets it and adds another hide. With 1.5 seconds and
  // no addition, calls at 0 and 1 schedule hides at 1.5 and 2.5, and the first one ends the shot.
  if (StartFocus(cameraDefault.Get(), toFollow)) {
    Invoke(&CameraManager::HideCamera, durationCameraActive + cameraDisableDurationAddition);
  }
}

void CameraManager::EnableFollowCameraPermenent(engine::SceneObject* toFollow) {
  StartFocus(cameraDefault.Get(), toFollow);
}

void CameraManager::EnableFollowCameraZoomed(engine::SceneObject* toFollow,
                                             float cameraDisableDurationAddition) {
  if (StartFocus(cameraZoom.Get(), toFollow)) {
    Invoke(&CameraManager::HideCamera, durationCameraActive + cameraDisableDurationAddition);
  }
}

void CameraManager::EnableFollowCameraZoomedPermenent(engine::SceneObject* toFollow) {
  StartFocus(cameraZoom.Get(), toFollow);
}

void CameraManager::EnableFollowCameraPermenent(const engine::Vec3& position) {
  // Each position call moves the same point object, so a shot already following it sees its target
  // move too.
  EnableFollowCameraPermenent(PositionPoint(position));
}

void CameraManager::EnableFollowCameraZoomedPermenent(const engine::Vec3& position) {
  EnableFollowCameraZoomedPermenent(PositionPoint(position));
}

void CameraManager::EnablePermenentCamera(engine::SceneObject* camera, bool blockTouch) {
  // Goes past StartFocus, so the camera's own follow target stays as it was set up.
  if (camera) EnableCamera(*camera, blockTouch);
}

void CameraManager::HideCamera() {
  // Lets a scheduled hide come due harmlessly after its shot has already ended.
  if (!_isCameraEnabled) return;
  if (engine::SceneObject* blocker = objBlockTouch.Get()) blocker->SetActive(false);
  if (engine::SceneObject* camera = currentCamera.Get()) camera->SetActive(false);
  if (MoveTowardsTarget* proxy = _cameraTarget.Get()) proxy->Object().SetActive(false);
  // This setting is read both when a shot starts and when it ends, so it must keep its value in
  // between, or the keeper's movement is not restored to match.
  if (_disableCharacterMovement) SetKeeperMovementAllowed(true);
  currentCamera.Reset();
  _isCameraEnabled = false;
}

// --- shots ---

bool CameraManager::StartFocus(engine::VirtualCamera* camera, engine::SceneObject* toFollow) {
  // Checked before anything is changed, so a refused request leaves a running shot as it is.
  if (!camera || !toFollow) return false;
  MoveTowardsTarget* proxy = _cameraTarget.Get();
  if (proxy) {
    // Phase: the glide starts where the proxy is during a shot, else at the keeper.
    engine::Vec3 startPosition = proxy->GetTransform().Position();
    engine::Quat startRotation = proxy->GetTransform().Rotation();
    // Relies on _isCameraEnabled still describing the state before this request, so this must run
    // ahead of EnableCamera, which sets it. Without a keeper the proxy starts from its own place.
    if (!_isCameraEnabled) {
      if (const CharacterMovement* keeper = Keeper()) {
        startPosition = keeper->GetTransform().Position();
        startRotation = keeper->GetTransform().Rotation();
      }
    }
    proxy->Object().SetActive(true);
    proxy->Init(startPosition, startRotation, *toFollow, engine::Vec3(0, 0, 0));
    camera->follow.Reset(&proxy->Object());
  } else {
    camera->follow.Reset(toFollow);  // no proxy in the scene: a cut straight onto the object
  }
  EnableCamera(camera->Object(), true);
  return true;
}

void CameraManager::EnableCamera(engine::SceneObject& camera, bool blockTouch) {
  if (_isCameraEnabled) {
    // The early return also skips blockTouch, so the touch blocker stays as the first request for
    // this camera left it.
    if (currentCamera.Get() == &camera) return;  // the proxy keeps its new target
    // Ends the old shot completely first, so its camera, touch blocker and movement lock do not
    // carry over into the new one.
    HideCamera();
  }
  // StartFocus has already activated the proxy, but the HideCamera call above switches it off
  // again when the focus camera changes. Without this line the new camera would follow an inactive
  // proxy.
  if (MoveTowardsTarget* proxy = _cameraTarget.Get()) proxy->Object().SetActive(true);
  currentCamera.Reset(&camera);
  _isCameraEnabled = true;
  if (_disableCharacterMovement) SetKeeperMovementAllowed(false);
  if (blockTouch) {
    if (engine::SceneObject* blocker = objBlockTouch.Get()) blocker->SetActive(true);
  }
  camera.SetActive(true);
}

float CameraManager::MissionCameraDuration() const {
  const TwMissionsManager* missions = TwMissionsManager::Instance();
  // Once the missions are over the plain duration applies, whatever the current mission says.
  // Otherwise a mission with the delay flag adds its own seconds: 1.5 plus an addition of 2 keeps
  // the shot for 3.5.
  if (!missions || missions->IsMissionsOver()) return durationCameraActive;
  const MissionData* mission = missions->CurrentMission();
  if (mission && mission->AddDelayBeforeDisablingCamera)
    return durationCameraActive + mission->DisableCameraDelayAddition;
  return durationCameraActive;
}

engine::SceneObject* CameraManager::PositionPoint(const engine::Vec3& position) {
  // Created under the manager's own transform once, then reused for later positions.
  if (!_positionPoint) _positionPoint.Reset(&GetScene().CreateObject("CameraFocusPoint", &GetTransform()));
  _positionPoint->GetTransform().SetPosition(position);
  return _positionPoint.Get();
}

void CameraManager::SetKeeperMovementAllowed(bool allowed) const {
  if (CharacterMovement* keeper = Keeper()) keeper->SetIsMovementAllowed(allowed);
}

// --- follow targets ---

engine::SceneObject* CameraManager::GetFollowTarget(PointType cameraPoint) const {
  // May be null; the cases that read the level directly check it first.
  const Level* level = LevelManager::LevelInPlay();
  switch (cameraPoint) {
    case PointType::DropPoint: {
      const ShrinkManager* machine = ShrinkManager::Instance();
      const AnimalDropPoint* dropPoint = machine ? machine->AnimalDropPoint() : nullptr;
      return dropPoint ? dropPoint->CameraFollow() : nullptr;
    }
    case PointType::Shop: {
      const CharacterUpgradeArea* station = LevelCharacterUpgradeArea(level);
      return station ? station->CameraFollow() : nullptr;
    }
    case PointType::Area1:
    case PointType::Area2:
    case PointType::Area3:
    case PointType::Area4: {
      // The offset from Area1 is used as the AreaType value, so Area3 gives 2. This needs both
      // enums to list the areas in the same unbroken order, with AreaType starting at 0.
      const auto area =
          static_cast<AreaType>(static_cast<int32_t>(cameraPoint) - static_cast<int32_t>(PointType::Area1));
      const Area* wild = level ? level->GetArea(area) : nullptr;
      return wild ? wild->CameraFollow() : nullptr;
    }
    case PointType::StackPoint: {
      const ShrinkManager* machine = ShrinkManager::Instance();
      return machine ? machine->CameraFollow() : nullptr;
    }
    case PointType::FirstGarden:
      // Fixed to the first entry, whereas Garden below takes its index from the running mission.
      return level ? ObjectAt(level->ShrinkedAreas(), 0) : nullptr;
    case PointType::Reception: {
      const Reception* reception = Reception::Instance();
      return reception ? reception->CameraFollow() : nullptr;
    }
    case PointType::Enterance: {
      const CustomersManager* customers = CustomersManager::Instance();
      // The first customer is preferred; the level's entry point stands in while there is none.
      if (engine::SceneObject* first = customers ? customers->GetFirstCustomer() : nullptr) return first;
      return level ? level->CustomerEnterPoint() : nullptr;
    }
    case PointType::ShrinkUpgrade: {
      const ShrinkMachineUpgradeArea* station = LevelShrinkUpgradeArea(level);
      return station ? station->CameraFollow() : nullptr;
    }
    case PointType::Garden: {
      const TwMissionsManager* missions = TwMissionsManager::Instance();
      const MissionData* mission = missions ? missions->CurrentMission() : nullptr;
      // A negative index means no target. It is tested before the cast to size_t, which would turn
      // -1 into a huge number.
      if (!level || !mission || mission->ShrinkedAreaIndex < 0) return nullptr;
      return ObjectAt(level->ShrinkedAreas(), static_cast<size_t>(mission->ShrinkedAreaIndex));
    }
    case PointType::Zone1:
    case PointType::Zone2:
    case PointType::Zone3:
    case PointType::Zone4: {
      // Zone1 maps to index 0 and Zone4 to 3, so the enum values must stay consecutive. A level
      // with fewer zones yields null through ObjectAt.
      const auto index =
          static_cast<size_t>(static_cast<int32_t>(cameraPoint) - static_cast<int32_t>(PointType::Zone1));
      return level ? ObjectAt(level->Zones(), index) : nullptr;
    }
    case PointType::FirstZoneDisplay: {
      // The empty test must come before front(), which is undefined on an empty vector.
      const Zone* zone = level && !level->Zones().empty() ? level->Zones().front().Get() : nullptr;
      ::MilestoneDisplay* display = zone ? zone->MilestoneDisplay() : nullptr;
      return display ? &display->Object() : nullptr;
    }
    default:
      return nullptr;
  }
}
