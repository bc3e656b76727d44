/*
 * Runs one lifetime check on each manager type in the list: the newest instance takes over the
 * static Instance(), an older one that dies leaves it alone, and the death of the current one
 * resets it to null. GoogleTest builds the typed fixture once per listed type, so a further
 * manager is covered by adding it to the list.
 */
#include <gtest/gtest.h>

#include "catching/BikeArea.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "game/support/GameFixture.h"
#include "presentation/BikeHudDisplay.h"
#include "presentation/CameraManager.h"
#include "presentation/CoinUIManager.h"
#include "presentation/WaypointIndicationManager.h"
#include "progression/ExperienceSystem.h"
#include "progression/LevelUpPopup.h"
#include "progression/TwMissionsManager.h"
#include "progression/UnlockManager.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "services/HapticManager.h"
#include "services/SoundManager.h"
#include "shop/CharacterUpgradeMenu.h"
#include "shop/CustomersManager.h"
#include "shop/MoneyIndicator.h"
#include "shop/Reception.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkUpgradeMenu.h"

namespace game::test {
namespace {

// The parameter is not used by the fixture itself; typed suites require it.
template <class T>
class ManagerInstanceTest : public GameFixture {};
// Every component reached through a static Instance(): each claims it on Awake and gives it up on
// OnDestroy.
using Managers =
    ::testing::Types<GameManager, DataManager, LevelManager, BikeArea, BikeHudDisplay, CameraManager,
                     CoinUIManager, WaypointIndicationManager, ExperienceSystem, LevelUpPopup,
                     Tidewell::TwMissionsManager, UnlockManager, AdsManager, AnalyticsManager, HapticManager,
                     SoundManager, CharacterUpgradeMenu, CustomersManager, MoneyIndicator, Reception,
                     ShrinkManager, ShrinkUpgradeMenu>;
TYPED_TEST_SUITE(ManagerInstanceTest, Managers);

TYPED_TEST(ManagerInstanceTest, InstanceIsClearedOnlyByTheManagerItNames) {
  // The fixture is a dependent base here, so inherited names need this->, and the explicit
  // template argument needs the template keyword.
  TypeParam& first = this->template Spawn<TypeParam>("first");
  EXPECT_EQ(TypeParam::Instance(), &first);
  TypeParam& second = this->template Spawn<TypeParam>("second");
  EXPECT_EQ(TypeParam::Instance(), &second);
  // The older one goes first while the newer holds the instance. An OnDestroy that cleared the
  // pointer without comparing it to itself would give null here.
  this->scene.Destroy(first.Object());
  this->scene.AdvanceFixedSteps(1);
  EXPECT_EQ(TypeParam::Instance(), &second) << "an older manager dying must not clear the newer one";
  this->scene.Destroy(second.Object());
  this->scene.AdvanceFixedSteps(1);
  EXPECT_EQ(TypeParam::Instance(), nullptr);
}

}  // namespace
}  // namespace game::test
