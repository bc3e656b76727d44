/*
 * Checks coroutine routines and delayed calls on components, driven by advancing a scene's fixed
 * steps, seconds or frames. A worker component records its progress in a trace, so each test can
 * compare what ran and in which order. The two mechanisms differ in lifetime: deactivating an
 * object stops its routines but leaves its pending calls in place, while destroying it ends both.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneTestSupport.h"

namespace engine::test {
namespace {

class Worker : public Component {
 public:
  std::vector<std::string> trace;
  int ticks = 0;
  bool flag = false;

  Routine Countdown(int steps) {
    trace.push_back("begin");
    // The count is tested before each wait, so Countdown(3) waits three times and a count of 0
    // goes straight to the end.
    while (steps-- > 0) {
      co_await WaitFixedStep{};
      ++ticks;
    }
    trace.push_back("end");
  }
  Routine Timed(float seconds) {
    trace.push_back("before");
    co_await WaitSeconds{seconds};
    trace.push_back("after@" + std::to_string(GetTime().Now()));
  }
  Routine Frames() {
    co_await WaitFrame{};
    trace.push_back("frame1");
    co_await WaitFrame{};
    trace.push_back("frame2");
  }
  Routine Until() {
    co_await WaitUntil{[this] { return flag; }};
    trace.push_back("flag");
  }
  // Deactivates and destroys its own object in the middle of its body.
  Routine SelfDestruct(std::vector<std::string>* out) {
    co_await WaitFixedStep{};
    Object().SetActive(false);
    GetScene().Destroy(Object());
    // Neither call unwinds the coroutine, so the body goes on to its next wait and is never
    // resumed from there. The output goes to a list outside the component, which is freed along
    // with its object.
    out->push_back("still running");
    co_await WaitFixedStep{};
    out->push_back("never");
  }
  void Ping() { trace.push_back("ping@" + std::to_string(GetTime().Now())); }
  void Pong() { trace.push_back("pong"); }
};

TEST(Routines, RunAtOnceToTheirFirstWait) {
  Scene scene;
  auto& w = scene.CreateObject("w").AddComponent<Worker>();
  w.StartRoutine(w.Countdown(3));
  EXPECT_EQ(w.trace, (std::vector<std::string>{"begin"}));
  scene.AdvanceFixedSteps(2);
  EXPECT_EQ(w.ticks, 2);
  scene.AdvanceFixedSteps(5);
  EXPECT_EQ(w.ticks, 3);
  EXPECT_EQ(w.trace.back(), "end");
}

TEST(Routines, WaitsResumeOnGameTimeFramesAndConditions) {
  Scene scene;
  auto& w = scene.CreateObject("w").AddComponent<Worker>();
  w.StartRoutine(w.Timed(0.1f));
  // Five steps make 0.1 seconds, so a step is 0.02 and four of them reach only 0.08. The one entry
  // so far is "before".
  scene.AdvanceFixedSteps(4);
  EXPECT_EQ(w.trace.size(), 1u);
  scene.AdvanceFixedSteps(1);
  ASSERT_EQ(w.trace.size(), 2u);
  EXPECT_EQ(w.trace[1], "after@0.100000");

  w.trace.clear();
  w.StartRoutine(w.Frames());
  w.StartRoutine(w.Until());
  // A tick of zero seconds is a frame without game time, which shows that frame waits count frames
  // and conditions are checked per frame.
  scene.Tick(0.0);
  EXPECT_EQ(w.trace, (std::vector<std::string>{"frame1"}));
  w.flag = true;
  scene.Tick(0.0);
  // Both resume in the same frame, in the order they were started.
  EXPECT_EQ(w.trace, (std::vector<std::string>{"frame1", "frame2", "flag"}));
}

TEST(Routines, StoppingDeactivatingAndRefusing) {
  Scene scene;
  SceneObject& o = scene.CreateObject("w");
  auto& w = o.AddComponent<Worker>();
  RoutineHandle h = w.StartRoutine(w.Countdown(100));
  scene.AdvanceFixedSteps(1);
  w.StopRoutine(h);
  EXPECT_FALSE(w.IsRoutineRunning(h));
  scene.AdvanceFixedSteps(3);
  EXPECT_EQ(w.ticks, 1);

  w.StartRoutine(w.Countdown(100));
  o.SetActive(false);  // stops every routine of the object
  o.SetActive(true);
  scene.AdvanceFixedSteps(3);
  // Activating the object again does not bring back the routines that deactivation stopped.
  EXPECT_EQ(w.ticks, 1);

  o.SetActive(false);
  EXPECT_FALSE(w.StartRoutine(w.Countdown(1))) << "an inactive object cannot start routines";
  w.SetEnabled(false);
  o.SetActive(true);
  RoutineHandle onDisabled = w.StartRoutine(w.Countdown(2));
  scene.AdvanceFixedSteps(3);
  EXPECT_FALSE(w.IsRoutineRunning(onDisabled)) << "disabling the component does not stop its routines";
  // One tick from the first routine plus two from Countdown(2), which has run to its end; that is
  // why its handle no longer counts as running.
  EXPECT_EQ(w.ticks, 3);
}

TEST(Routines, ARoutineMayDeactivateAndDestroyItsOwnObject) {
  Scene scene;
  std::vector<std::string> out;
  auto& w = scene.CreateObject("w").AddComponent<Worker>();
  w.StartRoutine(w.SelfDestruct(&out));
  // Two steps more than the first wait needs, so a wrongly resumed routine would have time to add
  // "never".
  scene.AdvanceFixedSteps(3);
  EXPECT_EQ(out, (std::vector<std::string>{"still running"}));
  EXPECT_EQ(scene.FindObject("w"), nullptr);
}

TEST(ScheduledCalls, SeveralPendingRunInDueOrderAndCancelByOperation) {
  Scene scene;
  auto& w = scene.CreateObject("w").AddComponent<Worker>();
  w.Invoke(&Worker::Ping, 0.1f);
  w.Invoke(&Worker::Ping, 0.04f);
  w.Invoke(&Worker::Pong, 0.04f);
  EXPECT_TRUE(w.IsInvoking(&Worker::Ping));
  scene.AdvanceSeconds(0.2);
  // A second Invoke of the same method adds a call instead of replacing the first. Calls run by
  // due time, not request order, and the two due at 0.04 keep the order in which they were
  // requested.
  EXPECT_EQ(w.trace, (std::vector<std::string>{"ping@0.040000", "pong", "ping@0.100000"}));

  w.trace.clear();
  w.Invoke(&Worker::Ping, 0.1f);
  w.Invoke(&Worker::Ping, 0.2f);
  w.Invoke(&Worker::Pong, 0.1f);
  // Cancels both pending Pings at once but leaves Pong, which is due at the same time as the first
  // of them.
  w.CancelInvoke(&Worker::Ping);
  EXPECT_FALSE(w.IsInvoking(&Worker::Ping));
  scene.AdvanceSeconds(0.3);
  EXPECT_EQ(w.trace, (std::vector<std::string>{"pong"}));
}

// A pooled object switched off with a call pending still gets the call (the customer's "done" icon
// relies on it); destroying the object cancels it.
TEST(ScheduledCalls, SurviveDeactivationAndDieWithTheirOwner) {
  Scene scene;
  SceneObject& o = scene.CreateObject("pooled");
  auto& w = o.AddComponent<Worker>();
  w.Invoke(&Worker::Pong, 0.1f);
  o.SetActive(false);
  scene.AdvanceSeconds(0.2);
  EXPECT_EQ(w.trace, (std::vector<std::string>{"pong"}));

  int pongs = 0;
  SceneObject& doomed = scene.CreateObject("doomed");
  auto& d = doomed.AddComponent<Worker>();
  d.Invoke(&Worker::Pong, 0.1f);
  scene.Destroy(doomed);
  scene.AdvanceSeconds(0.2);
  // The search must include inactive objects, as the pooled one is still off. Its single pong is
  // the whole sum; the doomed worker is freed and cannot be read directly.
  for (auto* c : scene.FindComponents<Worker>(true)) pongs += static_cast<int>(c->trace.size());
  EXPECT_EQ(pongs, 1);
}

}  // namespace
}  // namespace engine::test
