// The bike station of the shipped level 1 (assets/scenes/MainScene.json with the shipped data), headless
// on an SQLite save, driven through the joystick into the station's surroundings, its interaction point,
// the hunting zone's marker, the shop's marker and the drop points: the free first ride, the rides paid
// by a "Bike" video, the clock that starts only in a hunting zone, the end of a ride in the shop and in
// the wild, the interstitials held back near the station. Also the clock's text and the save's failure.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "catching/BikeArea.h"
#include "catching/CharacterDrag.h"
#include "catching/CharacterWeapon.h"
#include "character/CharacterMovement.h"
#include "character/CharacterStates.h"
#include "core/GameManager.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Joystick.h"
#include "engine/services/AdsSdk.h"
#include "engine/services/SqliteSaveStore.h"
#include "engine/ui/TextLabel.h"
#include "game/support/ShippedSceneFixture.h"
#include "presentation/BikeHudDisplay.h"
#include "presentation/CameraManager.h"
#include "presentation/PlayerInteractionPoint.h"
#include "services/AdsManager.h"
#include "shop/CustomersManager.h"
#include "support/TempDir.h"

namespace game::test {
namespace {

// Level 1's layout: the station's point, a spot inside the ants' meadow, a spot in the shop away from
// the station, the pen and the machine's drop point, the machine's drop point, and a spot between the
// shop and the meadows clear of the rocks, and the way into the meadow, that the walks go through.
constexpr float kPointX = -8.4f, kPointZ = -2.0f;
constexpr float kMeadowX = -15.0f, kMeadowZ = 12.0f;
constexpr float kLadybugsX = 15.0f, kLadybugsZ = 12.0f;  // above a new player's level: nothing is roped
constexpr float kShopX = -14.0f, kShopZ = -12.0f;
constexpr float kDropX = 0.0f, kDropZ = -2.0f;
constexpr float kCrossingX = -8.0f, kCrossingZ = 3.0f;
constexpr float kGapX = -15.0f, kGapZ = 5.0f;  // before the gap in the meadow's fence
constexpr float kLadybugsGapX = 15.0f, kLadybugsGapZ = 5.0f;

class BikeAreaScenarioTest : public ShippedSceneFixture {
 protected:
  BikeAreaScenarioTest() : ShippedSceneFixture("keeper-bike") { scene.MutableServices().ads = &ads; }

  void Load() {
    LoadMainScene();
    scene.AdvanceSeconds(2);
    ASSERT_NE(BikeArea::Instance(), nullptr);
  }

  BikeArea& Bike() { return *BikeArea::Instance(); }
  CharacterWeapon& Weapon() { return *GameManager::Instance()->CharacterWeapon(); }
  CharacterDrag& Drag() { return *GameManager::Instance()->CharacterDrag(); }
  CharacterStateType State() { return GameManager::Instance()->CharacterStates()->CurrentState(); }
  bool Shown(const engine::Ref<engine::SceneObject>& object) { return object && object->ActiveInHierarchy(); }
  bool ClockShown() {
    const BikeHudDisplay* hud = BikeHudDisplay::Instance();
    return hud && hud->Object().ActiveInHierarchy();
  }
  std::string ClockText() { return BikeHudDisplay::Instance()->_textRemainingTime->Text(); }
  // The fixture's walk, reported where the keeper stopped.
  bool WalkTo(float x, float z, float radius = 0.3f, int maxSteps = 2500) {
    const bool ok = ShippedSceneFixture::WalkTo(
        x, z, radius, [] { return false; }, maxSteps);
    if (!ok) {
      ADD_FAILURE() << "the keeper stopped at (" << KeeperPosition().x << ", " << KeeperPosition().z
                    << ") on the way to (" << x << ", " << z << ") with " << Drag().CurrentDragCount()
                    << " ropes out";
    }
    return ok;
  }
  // Between the shop and the meadow, by the crossing.
  bool WalkToMeadow() {
    return WalkTo(kCrossingX, kCrossingZ, 0.6f) && WalkTo(kGapX, kGapZ, 0.6f) && WalkTo(kMeadowX, kMeadowZ);
  }
  bool WalkToShop() {
    return WalkTo(kGapX, kGapZ, 0.6f) && WalkTo(kCrossingX, kCrossingZ, 0.6f) && WalkTo(kShopX, kShopZ);
  }
  bool WalkToLadybugs() {
    return WalkTo(kCrossingX, kCrossingZ, 0.6f) && WalkTo(kLadybugsGapX, kLadybugsGapZ, 0.6f) &&
           WalkTo(kLadybugsX, kLadybugsZ);
  }
  bool WalkFromLadybugsToShop() {
    return WalkTo(kLadybugsGapX, kLadybugsGapZ, 0.6f) && WalkTo(kCrossingX, kCrossingZ, 0.6f) &&
           WalkTo(kShopX, kShopZ);
  }
  // From the shop spot or the ants' meadow onto the machine's drop point.
  bool WalkToMachine() {
    return WalkTo(kGapX, kGapZ, 0.6f) && WalkTo(kCrossingX, kCrossingZ, 0.6f) && WalkTo(-2, 2, 0.6f) &&
           WalkTo(kDropX, kDropZ);
  }
  // Onto the station's point, standing there until its ring has filled.
  void UseStation() {
    ASSERT_TRUE(WalkTo(kPointX, kPointZ)) << "the keeper did not reach the bike station";
    scene.AdvanceSeconds(Bike()._interactionPoint->duration + 0.2);
  }
  void TakeFreeRide() {
    UseStation();
    ASSERT_TRUE(Bike().IsBikeActivated());
  }
  // The ladder's ropes without the bike's.
  int32_t OwnRopes() { return Weapon().GetCurrentRopesAmount() - Weapon().AdditionalRopesAmount(); }

  engine::ScriptedAds ads{engine::ScriptedAdsMode::RewardAtOnce};
};

TEST_F(BikeAreaScenarioTest, FirstRideIsFreeWithOneZoomedShotAndIsSavedAtTheNextSave) {
  Load();
  BikeArea& bike = Bike();
  EXPECT_TRUE(Shown(bike._parentFree)) << "a fresh install shows the free badge";
  EXPECT_FALSE(Shown(bike._parentWatchAd));
  EXPECT_TRUE(Shown(bike._parentLab));
  EXPECT_FALSE(Shown(bike._parentWildZone));
  EXPECT_FALSE(ClockShown());
  const float ownChase = Weapon().ChaseDuration();

  TakeFreeRide();
  EXPECT_TRUE(ads.Requests().empty()) << "the first ride needs no video";
  EXPECT_FALSE(bike.IsInteractable());
  EXPECT_FALSE(Shown(bike._parentFree));
  EXPECT_FALSE(Shown(bike._parentLab));
  EXPECT_TRUE(Shown(bike._parentWildZone));
  const CameraManager& cameras = *CameraManager::Instance();
  ASSERT_TRUE(cameras.IsCameraEnabled());
  EXPECT_EQ(cameras.CurrentCamera(), &cameras.cameraZoom->Object())
      << "the zoomed focus shot on the wild zone's bike";
  EXPECT_EQ(Weapon().AdditionalRopesAmount(), bike._additionalRopes);
  EXPECT_EQ(Drag().CurrentRopesCount(), OwnRopes() + bike._additionalRopes) << "the ropes were rebuilt";
  EXPECT_FLOAT_EQ(Weapon().ChaseDuration(), bike._chaseDuration);
  EXPECT_NE(bike._chaseDuration, ownChase);
  scene.AdvanceFixedSteps(1);
  EXPECT_TRUE(ClockShown());
  EXPECT_EQ(ClockText(), "01:00");

  // The central save runs once customers come (not in the tutorial) and the cooldown has passed.
  EXPECT_FALSE(sqlite.KeyExists("bikeUsed"));
  CustomersManager::Instance()->SetSpawnBrainEnabled(true);
  scene.AdvanceSeconds(6);
  GameManager::Instance()->Save();
  bool used = false;
  ASSERT_EQ(sqlite.Load("bikeUsed", used), engine::LoadResult::Value);
  EXPECT_TRUE(used);
}

// Once the free ride is spent: near the station the video badge shows and interstitials are held back;
// the point asks for the "Bike" video, and only a video that pays lends the bike. Leaving the range
// allows interstitials again, also while a bike is out.
TEST_F(BikeAreaScenarioTest, LaterRidesGoThroughTheBikeVideo) {
  for (const bool pays : {true, false}) {
    SCOPED_TRACE(pays ? "a video that pays" : "a video that never pays");
    scene.Unload();
    ASSERT_EQ(sqlite.Save("bikeUsed", true), engine::SaveResult::Ok);
    ads.SetMode(pays ? engine::ScriptedAdsMode::RewardAtOnce : engine::ScriptedAdsMode::NeverReward);
    ads.ClearRequests();
    Load();
    BikeArea& bike = Bike();
    EXPECT_FALSE(Shown(bike._parentFree));
    EXPECT_FALSE(Shown(bike._parentWatchAd)) << "the video badge waits for the keeper to come near";
    EXPECT_FALSE(AdsManager::Instance()->IsAdForbidden());

    ASSERT_TRUE(WalkTo(kPointX - 3.5f, kPointZ));  // inside the station's surroundings, not on its point
    EXPECT_TRUE(Shown(bike._parentWatchAd));
    EXPECT_TRUE(AdsManager::Instance()->IsAdForbidden());

    UseStation();
    ASSERT_FALSE(ads.Requests().empty());
    EXPECT_EQ(ads.Requests().back(), (engine::AdRequest{engine::AdKind::RewardedVideo, "Bike"}));
    EXPECT_EQ(bike.IsBikeActivated(), pays);
    EXPECT_EQ(Shown(bike._parentLab), !pays);
    EXPECT_EQ(Weapon().AdditionalRopesAmount(), pays ? bike._additionalRopes : 0);
    EXPECT_EQ(bike.IsInteractable(), !pays) << "an unpaid video leaves the station idle";
    if (pays) {
      const CameraManager& cameras = *CameraManager::Instance();
      EXPECT_FALSE(cameras.IsCameraEnabled() && cameras.CurrentCamera() == &cameras.cameraZoom->Object())
          << "the zoomed shot is for the first ride only";
    }

    ASSERT_TRUE(WalkToShop());
    EXPECT_FALSE(Shown(bike._parentWatchAd));
    EXPECT_FALSE(AdsManager::Instance()->IsAdForbidden()) << "leaving the range allows interstitials again";
  }
}

// The clock stays full in the base and starts in the meadow (re-entering does not restart it); time up
// in the shop takes the extra ropes, the chase duration and the clock back at once.
TEST_F(BikeAreaScenarioTest, ClockStartsInAHuntingZoneAndTimeUpInTheShopEndsTheRideAtOnce) {
  Load();
  TakeFreeRide();
  BikeArea& bike = Bike();
  const float ownChase = Weapon()._chaseDuration;
  ASSERT_TRUE(WalkToShop());
  scene.AdvanceSeconds(10);
  EXPECT_TRUE(bike.IsWaitingForBikeState());
  EXPECT_FLOAT_EQ(bike.GetRemainingTime(), bike._activationDuration);
  EXPECT_EQ(ClockText(), "01:00");

  ASSERT_TRUE(WalkToLadybugs());
  EXPECT_EQ(State(), CharacterStateType::Bike);
  EXPECT_FALSE(bike.IsWaitingForBikeState());
  EXPECT_FALSE(Shown(bike._parentWildZone)) << "he rides the bike that waited there";
  ASSERT_TRUE(WalkFromLadybugsToShop());
  EXPECT_EQ(State(), CharacterStateType::Shop);
  const float left = bike.GetRemainingTime();
  EXPECT_LT(left, bike._activationDuration - 1);
  ASSERT_TRUE(WalkToLadybugs());
  EXPECT_LT(bike.GetRemainingTime(), left) << "coming back does not restart the clock";
  ASSERT_TRUE(WalkFromLadybugsToShop());
  ASSERT_EQ(Drag().CurrentDragCount(), 0);

  scene.AdvanceSeconds(bike.GetRemainingTime() + 0.1);
  EXPECT_FALSE(bike.IsActivated());
  EXPECT_EQ(Weapon().AdditionalRopesAmount(), 0);
  EXPECT_EQ(Drag().CurrentRopesCount(), OwnRopes());
  EXPECT_FLOAT_EQ(Weapon().ChaseDuration(), ownChase);
  EXPECT_FALSE(ClockShown());
  EXPECT_TRUE(bike.IsInteractable());
  EXPECT_TRUE(Shown(bike._parentLab));
  ASSERT_TRUE(WalkToLadybugs());
  EXPECT_EQ(State(), CharacterStateType::Hunting) << "the next hunting zone is walked";
}

// Time up while riding: the bike stays (clock 00:00, extra ropes) and the station takes a new ride,
// until the keeper enters a drop point. At the portal, still on the bike, he is sent back to Hunting; at
// the machine he has left the bike at the shop's edge a few steps before, and the ride ends there with
// the catch of every rope handed over. So does a ride whose clock ran out in the shop while creatures
// hung on the bike's ropes.
TEST_F(BikeAreaScenarioTest, TimeUpWhileRidingKeepsTheBikeUntilADropPoint) {
  enum class End { Portal, Machine, ShopThenMachine };
  for (const End end : {End::Portal, End::Machine, End::ShopThenMachine}) {
    SCOPED_TRACE(end == End::Portal    ? "the portal"
                 : end == End::Machine ? "the machine"
                                       : "the shop, the machine");
    scene.Unload();
    sqlite.DeleteKey("bikeUsed");
    Load();
    TakeFreeRide();
    BikeArea& bike = Bike();
    ASSERT_TRUE(end == End::Portal ? WalkToLadybugs() : WalkToMeadow());
    ASSERT_EQ(State(), CharacterStateType::Bike);
    if (end == End::ShopThenMachine) {
      scene.AdvanceSeconds(10);
      ASSERT_TRUE(WalkToShop());
    }
    scene.AdvanceSeconds(bike.GetRemainingTime() + 1);
    EXPECT_TRUE(bike.IsActivated());
    EXPECT_FALSE(bike.IsBikeActivated());
    EXPECT_TRUE(bike.IsInteractable()) << "a new ride may be taken while the bike is still out";
    EXPECT_EQ(ClockText(), "00:00");
    EXPECT_TRUE(ClockShown());
    EXPECT_EQ(Weapon().AdditionalRopesAmount(), bike._additionalRopes);
    EXPECT_EQ(State(), end == End::ShopThenMachine ? CharacterStateType::Shop : CharacterStateType::Bike);

    if (end == End::Portal) {
      // Past the closed gate in one step: the portal's trigger lies in the wild, off the shop's marker.
      GameManager::Instance()->CharacterMovement()->SetPosition(engine::Vec3(0, 0, 42.5f));
      scene.AdvanceFixedSteps(2);
      EXPECT_EQ(State(), CharacterStateType::Hunting);
    } else {
      ASSERT_GT(Drag().CurrentDragCount(), OwnRopes()) << "creatures on the bike's ropes too";
      ASSERT_TRUE(WalkToMachine());
      EXPECT_EQ(State(), CharacterStateType::Shop);
      EXPECT_EQ(Drag().CurrentDragCount(), 0)
          << "the catch on every rope was handed over before the ropes went";
    }
    EXPECT_FALSE(bike.IsActivated());
    EXPECT_EQ(Weapon().AdditionalRopesAmount(), 0);
    EXPECT_EQ(Drag().CurrentRopesCount(), OwnRopes());
    scene.AdvanceFixedSteps(1);
    EXPECT_FALSE(ClockShown());
    EXPECT_FALSE(GameManager::Instance()->CharacterStates()->IsBikeEnabled());
  }
}

TEST(BikeHudDisplayTest, ShowsWholeMinutesAndSeconds) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {{65.7f, "01:05"}, {60, "01:00"}, {59.99f, "00:59"}, {0.4f, "00:00"},
               {0, "00:00"},     {-3, "00:00"}, {605, "10:05"}};
  for (const auto& c : cases) EXPECT_EQ(BikeHudDisplay::FormatRemainingTime(c.seconds), c.text) << c.seconds;
}

class BikeAreaSaveTest : public GameFixture {};

// The used flag is written once the free ride is spent and deleted before; a store that fails either
// reports "Unable to save bike" and play goes on.
TEST_F(BikeAreaSaveTest, AFailingStoreReportsUnableToSaveBike) {
  for (const bool used : {true, false}) {
    SCOPED_TRACE(used ? "write" : "delete");
    scene.Unload();
    analytics.Clear();
    store.ClearFailures();
    if (used) {
      savedData.Save("bikeUsed", true);
    } else {
      savedData.DeleteKey("bikeUsed");
    }
    Spawn<GameManager>("GameManager");
    BikeArea& bike = Spawn<BikeArea>("Bike");
    scene.AdvanceFixedSteps(1);
    ASSERT_EQ(bike.IsAlreadyUsed(), used);
    bike.Save();
    EXPECT_TRUE(analytics.ErrorMessages().empty());
    EXPECT_EQ(savedData.KeyExists("bikeUsed"), used);

    store.FailAllSaves(true);
    bike.Save();
    EXPECT_EQ(analytics.ErrorMessages(), std::vector<std::string>{"Unable to save bike"});
  }
}

// After a level change the central save may run in the new scene's first frame, before the new
// station's start: the spent free ride stays spent.
TEST_F(BikeAreaSaveTest, ASaveBeforeTheStationsStartKeepsTheFlag) {
  savedData.Save("bikeUsed", true);
  Spawn<GameManager>("GameManager");
  BikeArea& bike = Spawn<BikeArea>("Bike");
  bike.Save();
  EXPECT_TRUE(savedData.KeyExists("bikeUsed"));
  scene.AdvanceFixedSteps(1);
  EXPECT_TRUE(bike.IsAlreadyUsed());
}

}  // namespace
}  // namespace game::test
