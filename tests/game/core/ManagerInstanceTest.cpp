/*
 * Checks, for the game manager and the data manager alike, that Instance names the one spawned
 * last and becomes null only when that one is destroyed.
 */
#include <gtest/gtest.h>

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "game/support/GameFixture.h"

namespace game::test {
namespace {

template <class T>
class ManagerInstanceTest : public GameFixture {};
using Managers = ::testing::Types<GameManager, DataManager>;
TYPED_TEST_SUITE(ManagerInstanceTest, Managers);

TYPED_TEST(ManagerInstanceTest, InstanceIsClearedOnlyByTheManagerItNames) {
  // The base class depends on the type parameter, so its members are found only through this->,
  // and Spawn needs the template keyword as well.
  TypeParam& first = this->template Spawn<TypeParam>("first");
  EXPECT_EQ(TypeParam::Instance(), &first);
  TypeParam& second = this->template Spawn<TypeParam>("second");
  EXPECT_EQ(TypeParam::Instance(), &second);
  this->scene.Destroy(first.Object());
  // Gives the scene a frame to carry out the destruction before Instance is read.
  this->scene.AdvanceFixedSteps(1);
  EXPECT_EQ(TypeParam::Instance(), &second) << "an older manager dying must not clear the newer one";
  this->scene.Destroy(second.Object());
  this->scene.AdvanceFixedSteps(1);
  EXPECT_EQ(TypeParam::Instance(), nullptr);
}

}  // namespace
}  // namespace game::test
