/*
 * Checks KEEPER_ASSERT in both kinds of build: with KEEPER_ASSERTS on, a false condition must
 * abort with a message that names the place, and with it off the condition must not even be
 * evaluated. The last test runs in both and covers repeated destruction, which has to pass
 * quietly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneTestSupport.h"

namespace engine::test {
namespace {

#if KEEPER_ASSERTS

TEST(KeeperAssertDeathTest, AFalseConditionPrintsFileLineConditionAndMessageThenAborts) {
  // The expected text is a regular expression, hence the escaped dots, parentheses and plus sign.
  EXPECT_DEATH(KEEPER_ASSERT(1 + 1 == 3, "the sum is off"),
               "AssertTest\\.cpp:[0-9]+: KEEPER_ASSERT\\(1 \\+ 1 == 3\\) failed: the sum is off");
}

TEST(KeeperAssertDeathTest, TheEngineStopsAtItsInvariantFaults) {
  const HandleTable::Id released = HandleTable::Acquire();
  HandleTable::Release(released);
  // EXPECT_DEATH runs its statement in a child process, so the abort does not end this test and
  // the objects here stay as they were for the checks that follow.
  EXPECT_DEATH(HandleTable::Release(released), "releasing a handle that is not alive");

  Scene scene;
  EXPECT_DEATH(scene.EndBuild(), "EndBuild without a matching BeginBuild");

  Scene other;
  SceneObject& stranger = other.CreateObject("stranger");
  EXPECT_DEATH(scene.Destroy(stranger), "destroying an object of another scene");

  SceneObject& ticker = scene.CreateObject("ticker");
  Spy& spy = ticker.AddComponent<Spy>(nullptr, "ticker");
  spy.onUpdate = [](Spy& self) { self.GetScene().Tick(0.02); };
  EXPECT_DEATH(scene.Tick(0.02), "a frame started inside a frame");
}

#else

TEST(KeeperAssert, IsOffInThisBuildAndDoesNotEvaluateItsCondition) {
  int evaluated = 0;
  // The increment makes an evaluation visible: evaluated would be 1 afterwards.
  KEEPER_ASSERT(++evaluated == 0, "never checked");
  EXPECT_EQ(evaluated, 0);
}

#endif

// The engine defines these as harmless: no check fires, nothing happens twice.
TEST(KeeperAssert, DestroyingWhatIsAlreadyGoneStaysAQuietNoOp) {
  std::vector<std::string> log;
  Scene scene;
  SceneObject& object = scene.CreateObject("object");
  Spy& spy = object.AddComponent<Spy>(&log, "a");
  scene.Destroy(spy);
  scene.Destroy(spy);
  scene.Destroy(object);
  scene.Destroy(object);
  scene.AdvanceFixedSteps(1);
  // No "a:Start" appears, since the component was destroyed before the first frame could start it.
  EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:OnDisable", "a:OnDestroy"}));
  EXPECT_EQ(scene.ObjectCount(), 0u);
}

}  // namespace
}  // namespace engine::test
