// The focus shots: follow targets per camera point, the mission table, timed and permanent shots on
// the two focus cameras, hides that are never cancelled, the keeper's movement, the target group and
// the opening zoom.

#include <gtest/gtest.h>

#include <string>

#include "catching/DraggableItem.h"
#include "character/CharacterMovement.h"
#include "core/GameManager.h"
#include "engine/camera/CameraTargetGroup.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/physics/CharacterController.h"
#include "framework/MoveTowardsTarget.h"
#include "game/presentation/PresentationFixture.h"
#include "presentation/CameraDistance.h"
#include "presentation/CameraManager.h"
#include "presentation/TargetGroupEventListener.h"
#include "presentation/TargetGroupItem.h"
#include "presentation/TargetGroupZoom.h"

namespace game::test {
namespace {

using Tidewell::MissionData;
using Tidewell::MissionType;

// Turns null into ordinary text, so a missing target can be listed in a table of expected names
// and a mismatch prints readably.
std::string NameOf(const engine::SceneObject* o) {
  return o ? o->Name() : "<none>";
}

// The level of PresentationFixture plus the camera rig: the keeper's movement at (3, 0, -4) reached
// through the game manager, the two focus cameras and the touch blocker (all off), the proxy (a
// 1-second glide that keeps riding on its target) and the camera manager.
class CameraManagerTest : public PresentationFixture {
 protected:
  // Build starts the level and its mission, so a test that changes mission fields must do it
  // before calling this. The rig is then added as one batch with its references filled in before
  // EndBuild.
  void BuildCameras(bool disableMovement = false) {
    Build();
    scene.BeginBuild();
    engine::SceneObject& walker = Make("Walker", nullptr, {3, 0, -4});
    walker.AddComponent<engine::CharacterController>();
    movement = &walker.AddComponent<CharacterMovement>();
    GameManager& gameManager = Make("GameManager").AddComponent<GameManager>();
    gameManager.characterMovement = movement;
    gameManager.isDemoScene = true;  // the level is started already: no second start-up
    // Walks over the addresses of the two fixture fields, so one body both fills the field and
    // picks the object's name by comparing addresses.
    for (engine::VirtualCamera** camera : {&cameraDefault, &cameraZoom}) {
      engine::SceneObject& o = Make(camera == &cameraDefault ? "CamDefault" : "CamZoom");
      *camera = &o.AddComponent<engine::VirtualCamera>();
      o.SetActive(false);
    }
    blocker = &Make("BlockTouch");
    blocker->SetActive(false);
    engine::SceneObject& proxyObject = Make("Proxy");
    proxy = &proxyObject.AddComponent<MoveTowardsTarget>();
    // The tests rely on this length: they check the arrival at 1.2 s, after the glide is over and
    // before a default shot ends at 1.5 s.
    proxy->duration = 1;
    proxy->toDisableOnFinish = false;
    proxy->_keepUpdateAfterFinish = true;
    proxyObject.SetActive(false);
    cameras = &Make("Cameras").AddComponent<CameraManager>();
    cameras->objBlockTouch = blocker;
    cameras->cameraDefault = cameraDefault;
    cameras->cameraZoom = cameraZoom;
    cameras->_cameraTarget = proxy;
    cameras->_disableCharacterMovement = disableMovement;
    scene.EndBuild();
    // This step is simulated time too. A delay that began in Build has already used it up when the
    // test body starts.
    scene.AdvanceFixedSteps(1);
  }

  // Three things must agree: the manager reports a shot, the camera's object is on, and it is the
  // manager's current one. A camera left on by an earlier shot does not pass.
  bool ShotOn(const engine::VirtualCamera* camera) const {
    return cameras->IsCameraEnabled() && camera->Object().ActiveSelf() &&
           cameras->CurrentCamera() == &camera->Object();
  }
  // Covers the touch blocker and the proxy as well as both cameras, so a shot that was only partly
  // started or partly ended fails.
  bool AllOff() const {
    return !cameras->IsCameraEnabled() && !cameraDefault->Object().ActiveSelf() &&
           !cameraZoom->Object().ActiveSelf() && !blocker->ActiveSelf() && !proxy->Object().ActiveSelf();
  }

  // Filled by BuildCameras. The tests of the mission table, the target group and the opening zoom
  // do not call it, so these stay null there.
  CharacterMovement* movement = nullptr;
  engine::VirtualCamera* cameraDefault = nullptr;
  engine::VirtualCamera* cameraZoom = nullptr;
  engine::SceneObject* blocker = nullptr;
  MoveTowardsTarget* proxy = nullptr;
  CameraManager* cameras = nullptr;
};

TEST_F(CameraManagerTest, MissionCameraPointComesFromTheTypeUnlessOverridden) {
  struct Case {
    MissionType type;
    AreaType area;
    bool overridden;
    PointType expected;
  };
  // The override point is set to Zone3 in every row, so the rows with false also prove that it is
  // ignored without its flag. CollectMoney appears twice for that reason: None by type, Zone3 once
  // overridden. Area value 9 stands for an area that has no camera point.
  const Case cases[] = {
      {MissionType::CatchAnimal, AreaType::Area2, false, PointType::Area2},
      {MissionType::CatchAnimal, static_cast<AreaType>(9), false, PointType::None},
      {MissionType::DropAnimal, AreaType::Area1, false, PointType::DropPoint},
      {MissionType::StackAnimal, AreaType::Area1, false, PointType::StackPoint},
      {MissionType::PlaceAnimalInGraden, AreaType::Area1, false, PointType::Garden},
      {MissionType::GetAnimalPicked, AreaType::Area1, false, PointType::None},
      {MissionType::SellAnimal, AreaType::Area1, false, PointType::Enterance},  // the waypoint: Reception
      {MissionType::CollectMoney, AreaType::Area1, false, PointType::None},
      {MissionType::ReachLevel, AreaType::Area1, false, PointType::Shop},  // the waypoint: FirstZoneDisplay
      {MissionType::UpgradeMachine, AreaType::Area1, false, PointType::ShrinkUpgrade},
      {MissionType::UpgradeRopeAmount, AreaType::Area1, false, PointType::Shop},
      {MissionType::CollectMoney, AreaType::Area1, true, PointType::Zone3},
  };
  for (const Case& c : cases) {
    MissionData m;
    m.Type = c.type;
    m.AreaType = c.area;
    m.ToOverrideEnabledCamera = c.overridden;
    m.EnabledCameraOverride = PointType::Zone3;
    EXPECT_EQ(CameraManager::GetMissionCameraPoint(m), c.expected) << static_cast<int>(c.type);
  }
}

TEST_F(CameraManagerTest, EachCameraPointFollowsItsObject) {
  BuildCameras();
  // A point whose object the level lacks gives null, with one exception here: Enterance falls back
  // to the place where customers appear.
  const std::pair<PointType, const char*> cases[] = {
      {PointType::DropPoint, "DropPointCam"},
      {PointType::Shop, "ShopCam"},
      {PointType::Area1, "Area1Cam"},
      {PointType::Area2, "Area2Cam"},
      {PointType::StackPoint, "MachineCam"},
      {PointType::FirstGarden, "Garden0Object"},
      {PointType::Enterance, "CustomerSpawn"},  // no customer in the level
      {PointType::Reception, "ReceptionCam"},
      {PointType::ShrinkUpgrade, "ShrinkUpgradeCam"},
      {PointType::Garden, "Garden1Object"},  // the mission's ShrinkedAreaIndex
      {PointType::Zone1, "Zone1Object"},
      {PointType::Zone2, "<none>"},  // the level has one zone
      {PointType::FirstZoneDisplay, "ZoneDisplayObject"},
      {PointType::NextLevel, "<none>"},
      {PointType::Area1ShrinkedRare, "<none>"},
      {PointType::PortalDropPoint, "<none>"},
      {PointType::None, "<none>"},
  };
  for (const auto& [point, name] : cases)
    EXPECT_EQ(NameOf(cameras->GetFollowTarget(point)), name) << static_cast<int>(point);
}

TEST_F(CameraManagerTest, PointWithoutAFollowTargetShowsNoShot) {
  BuildCameras();
  for (PointType point :
       {PointType::NextLevel, PointType::Area2ShrinkedRare, PointType::PortalDropPoint, PointType::None}) {
    // All points are tried on the same manager, so the check after each one also shows that a
    // refused request leaves nothing behind for the next.
    cameras->EnablePointTargetCamera(point);
    EXPECT_TRUE(AllOff()) << static_cast<int>(point);
  }
}

TEST_F(CameraManagerTest, TimedShotGlidesFromTheKeeperAndEndsAfterItsDuration) {
  BuildCameras();
  engine::SceneObject* target = Find("Garden0");
  cameras->EnableFollowCamera(target);
  EXPECT_TRUE(ShotOn(cameraDefault));
  EXPECT_TRUE(blocker->ActiveSelf());
  EXPECT_TRUE(proxy->Object().ActiveSelf());
  // The camera follows the proxy and not the target. The glide is the proxy's own movement from
  // the keeper's position to the target.
  EXPECT_EQ(cameraDefault->follow.Get(), &proxy->Object());
  EXPECT_EQ(proxy->GetTransform().Position(), engine::Vec3(3, 0, -4));

  // Past the 1 s glide, so the proxy has arrived and must now sit on its target.
  scene.AdvanceSeconds(1.2);
  EXPECT_EQ(proxy->GetTransform().Position(), target->GetTransform().Position());
  // 1.2 + 0.28 = 1.48 s, one step before the default 1.5 s runs out; the 0.04 s below carries it
  // past the end.
  scene.AdvanceSeconds(0.28);
  EXPECT_TRUE(ShotOn(cameraDefault));
  scene.AdvanceSeconds(0.04);
  EXPECT_TRUE(AllOff());
}

TEST_F(CameraManagerTest, SecondShotRetargetsFromTheProxyAndEarlierHidesAreNeverCancelled) {
  BuildCameras();
  cameras->EnableFollowCamera(Find("Garden0"));  // its hide comes due at 1.5 s
  scene.AdvanceSeconds(0.5);
  // Taken halfway through the glide. The assertion after it makes sure the proxy has really left
  // the keeper, otherwise the "no jump back" check would prove nothing.
  const engine::Vec3 midway = proxy->GetTransform().Position();
  ASSERT_NE(midway, engine::Vec3(3, 0, -4));

  cameras->EnableFollowCamera(Find("Garden1"), 0.5f);   // its own hide at 0.5 + 2 s
  EXPECT_EQ(proxy->GetTransform().Position(), midway);  // no jump back to the keeper
  EXPECT_TRUE(ShotOn(cameraDefault));
  // 0.5 + 0.98 = 1.48 s since the first shot, just before that shot's hide comes due.
  scene.AdvanceSeconds(0.98);
  EXPECT_TRUE(ShotOn(cameraDefault));
  scene.AdvanceSeconds(0.04);  // 1.5 s: the first shot's hide ends the second shot early
  EXPECT_TRUE(AllOff());

  // Starts at 1.52 s and schedules no hide itself, but the one from the second shot is still due
  // at 2.5 s. A hide ends whatever shot is on when it fires, not the shot that scheduled it.
  cameras->EnableFollowCameraZoomedPermenent(Find("Shop"));
  scene.AdvanceSeconds(1.0);  // 2.52 s: the second shot's hide ends even this permanent shot
  EXPECT_TRUE(AllOff());
}

TEST_F(CameraManagerTest, ShotOnTheOtherCameraReplacesAPermanentOne) {
  BuildCameras();
  cameras->EnableFollowCameraZoomedPermenent(Find("Shop"));
  // Far beyond the 1.5 s of a timed shot, with no earlier hide waiting, so the shot must still be
  // on.
  scene.AdvanceSeconds(5.0);
  EXPECT_TRUE(ShotOn(cameraZoom));

  cameras->EnableFollowCameraPermenent(Find("Garden0"));
  EXPECT_TRUE(ShotOn(cameraDefault));
  EXPECT_FALSE(cameraZoom->Object().ActiveSelf());
  EXPECT_TRUE(proxy->Object().ActiveSelf());
  // No time has passed since the switch, so the proxy must still be where the previous shot left
  // it. Only later steps move it towards the new target.
  EXPECT_EQ(proxy->GetTransform().Position(),
            Find("Shop")->GetTransform().Position());  // glides on from there

  cameras->HideCamera();
  EXPECT_TRUE(AllOff());
  cameras->HideCamera();  // nothing on: nothing happens
  EXPECT_TRUE(AllOff());
}

TEST_F(CameraManagerTest, PermanentCameraObjectAndPositionShots) {
  BuildCameras();
  engine::SceneObject& overview = Make("Overview");
  overview.SetActive(false);
  // Here a plain scene object serves as the camera and the second argument leaves touches
  // unblocked. ShotOn needs a virtual camera, so the flags are checked one by one.
  cameras->EnablePermenentCamera(&overview, false);
  EXPECT_TRUE(overview.ActiveSelf());
  EXPECT_FALSE(blocker->ActiveSelf());
  EXPECT_TRUE(cameras->IsCameraEnabled());
  cameras->HideCamera();
  EXPECT_FALSE(overview.ActiveSelf());

  // The overload for a fixed position also goes through the proxy, which glides to the point
  // within its 1 s.
  cameras->EnableFollowCameraZoomedPermenent(engine::Vec3(7, 0, 7));
  scene.AdvanceSeconds(1.2);
  EXPECT_TRUE(ShotOn(cameraZoom));
  EXPECT_EQ(proxy->GetTransform().Position(), engine::Vec3(7, 0, 7));
}

TEST_F(CameraManagerTest, KeeperMovementIsGivenBackOnlyWhenTheManagerTookIt) {
  BuildCameras(/*disableMovement=*/true);
  cameras->EnableFollowCamera(Find("Shop"));
  EXPECT_FALSE(movement->IsMovementAllowed());
  // Past the 1.5 s of the timed shot, so its hide has run and given the movement back.
  scene.AdvanceSeconds(1.6);
  EXPECT_TRUE(movement->IsMovementAllowed());

  // With the flag off the manager does not take the movement, so hiding the camera must not hand
  // it back over the head of whoever stopped it.
  cameras->_disableCharacterMovement = false;
  movement->SetIsMovementAllowed(false);  // someone else stopped the keeper
  cameras->EnableFollowCamera(Find("Shop"));
  cameras->HideCamera();
  EXPECT_FALSE(movement->IsMovementAllowed());
}

TEST_F(CameraManagerTest, MissionShotIsRefusedDuringAShotAndTimedByTheMission) {
  // Set before BuildCameras because the mission starts during the build.
  mission.EnableCameraOnStart = true;
  mission.AddDelayBeforeDisablingCamera = true;
  mission.DisableCameraDelayAddition = 1.0f;
  BuildCameras();
  // The mission started 0.12 s ago; its camera comes after delayEnableCamera (1 s).
  scene.AdvanceSeconds(0.84);
  // 0.12 + 0.84 = 0.96 s into the mission, still short of the 1 s delay. The next advance brings
  // it to 1.04 s.
  EXPECT_TRUE(AllOff());
  scene.AdvanceSeconds(0.08);
  ASSERT_TRUE(ShotOn(cameraDefault));
  scene.AdvanceSeconds(1.2);
  EXPECT_EQ(proxy->GetTransform().Position(), Find("Garden1Object")->GetTransform().Position());
  scene.AdvanceSeconds(1.1);  // 2.34 s of the 1.5 + 1 s shot
  EXPECT_TRUE(ShotOn(cameraDefault));
  // 2.34 + 0.2 = 2.54 s, past the 2.5 s that the mission's extra second gives this shot.
  scene.AdvanceSeconds(0.2);
  EXPECT_TRUE(AllOff());

  cameras->EnableFollowCameraZoomedPermenent(Find("Shop"));
  // The mission's shot uses the default camera, as seen above, so the zoom camera still being on
  // shows that the request was refused.
  cameras->EnableMissionCamera();
  EXPECT_TRUE(ShotOn(cameraZoom));
}

TEST_F(CameraManagerTest, TargetGroupFollowsItsItemsAndDraggedItemsJoinIt) {
  scene.BeginBuild();
  engine::SceneObject& groupObject = Make("Group");
  auto& group = groupObject.AddComponent<engine::CameraTargetGroup>();
  auto& listener = groupObject.AddComponent<TargetGroupEventListener>();
  // Values unlike each other and unlike the zoom radii, so the checks below can tell where a
  // member's radius and weight came from.
  listener.defaultRadius = 2.5f;
  listener.defaultWeight = 0.5f;
  auto& zoom = groupObject.AddComponent<TargetGroupZoom>();
  zoom.RadiusZoomIn = 1;
  zoom.RadiusZoomOut = 6;
  engine::SceneObject& keeperObject = Make("KeeperMember");
  keeperObject.AddComponent<TargetGroupItem>();  // joins while the scene loads
  engine::SceneObject& itemObject = Make("Item");
  engine::SceneObject& body = Make("ItemBody", &itemObject.GetTransform());
  auto& member = itemObject.AddComponent<TargetGroupItem>();
  // This member puts the body into the group instead of its own object. The keeper's member sets
  // no such target and joins as itself.
  member.TransformToFollow = &body;
  auto& item = itemObject.AddComponent<DraggableItem>();
  item._targetGroupItem = &member;
  item._internalInit = true;
  scene.EndBuild();
  scene.AdvanceFixedSteps(1);  // the item's start switches its member off

  // Only the keeper is in: the item's member is off until a drag begins.
  ASSERT_EQ(group.members.size(), 1u);
  EXPECT_EQ(group.members[0].target.Get(), &keeperObject);
  EXPECT_FLOAT_EQ(group.members[0].radius, 2.5f);
  EXPECT_FLOAT_EQ(group.members[0].weight, 0.5f);
  zoom.ZoomOut();
  // Zooming out rewrites the radius of a member already in the group, from 2.5 to 6.
  EXPECT_FLOAT_EQ(group.members[0].radius, 6);

  // The item goes through the rope's attach call before the drag starts, and is checked as a
  // member only after both.
  item.OnRopeAttachStart(nullptr);
  item.StartDrag();
  ASSERT_EQ(group.members.size(), 2u);
  EXPECT_EQ(group.members[1].target.Get(), &body);

  scene.Destroy(itemObject);
  // The destroyed item is looked for after a step has run, whereas switching the keeper's object
  // off below must empty the group at once.
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(group.FindMember(body), -1);
  keeperObject.SetActive(false);
  EXPECT_TRUE(group.members.empty());
}

TEST_F(CameraManagerTest, OpeningZoomReachesItsEndAtItsDurationThenSwitchesOff) {
  scene.BeginBuild();
  engine::VirtualCamera& camera = Make("Follow").AddComponent<engine::VirtualCamera>();
  auto& zoom = Make("OpeningZoom").AddComponent<CameraDistance>();
  zoom.camera = &camera;
  zoom.startDistance = 10;
  zoom.endDistance = 20;
  zoom.duration = 1;
  scene.EndBuild();
  scene.AdvanceSeconds(0.5);
  // Halfway from 10 to 20. A steady move covers 0.2 in one 0.02 s step, so the tolerance allows
  // for about one step of difference.
  EXPECT_NEAR(camera.cameraDistance, 15, 0.25f);
  scene.AdvanceSeconds(0.5);
  EXPECT_FLOAT_EQ(camera.cameraDistance, 20);
  // The end distance is reached while the object is still on; it switches off one step later and
  // must leave the camera at 20.
  EXPECT_TRUE(zoom.Object().ActiveSelf());
  scene.AdvanceFixedSteps(1);
  EXPECT_FALSE(zoom.Object().ActiveSelf());
  EXPECT_FLOAT_EQ(camera.cameraDistance, 20);
}

}  // namespace
}  // namespace game::test
