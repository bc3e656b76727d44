/*
 * Drives event channels directly and through the scene components that listen to them, and checks
 * who is called, in what order and who stays registered. The channel rules run as a table of
 * scripts, each on a new harness whose recorders write into one shared log, so a single list of
 * strings shows both calls and order. The component tests build objects from scene JSON or spawn a
 * listener, raise the channel asset, and read the outcome from an object's active flag or the
 * listener count. A JSON listener names its channel by asset path, so the channel is added to the
 * assets before the objects are loaded.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AreaTypeChannelEventListener.h"
#include "core/EventChannels.h"
#include "core/VoidChannelEventListener.h"
#include "engine/data/SceneLoader.h"
#include "game/support/GameFixture.h"

namespace game::test {
namespace {

using Log = std::vector<std::string>;

// A listener that writes "<name><value>" for each call it gets.
struct Recorder {
  std::string name;
  Log* log;
  std::function<void(Recorder&, int32_t)> during;  // runs inside the call, after logging

  void OnRaised(int32_t value) {
    log->push_back(name + std::to_string(value));
    // Hands over the recorder itself, so that a script can unregister it from inside its own call.
    if (during) during(*this, value);
  }
  // Same signature and object as OnRaised but another method, to show that a registration is
  // matched by method as well as by object.
  void OnOther(int32_t value) { log->push_back(name + "-other" + std::to_string(value)); }
};

// The recorders point at the log of their own harness, and scripts capture the harness by
// reference. It is therefore built in place and passed by reference; a copy's recorders would
// still write to the first one's log.
struct Harness {
  IntEventChannelSO channel;
  IntEventChannelSO nested;  // raised from inside a callback of `channel`
  Log log;
  Recorder a{"A", &log, {}};
  Recorder b{"B", &log, {}};
  Recorder c{"C", &log, {}};
};

// One row of the table: the script acts on the harness, then the whole log and the listeners left
// on `channel` are compared. Registrations on `nested` are not counted.
struct ChannelCase {
  const char* what;
  std::function<void(Harness&)> script;
  Log expectedLog;
  size_t expectedListeners;
};

TEST(EventChannel, RegistrationRules) {
  const ChannelCase cases[] = {
      {"raising a channel nobody listens to does nothing",
       [](Harness& h) { h.channel.RaiseEvent(1); },
       {},
       0},
      {"a callback registered twice runs twice; one unregistration leaves one",
       [](Harness& h) {
         h.channel.RegisterListener(&h.a, &Recorder::OnRaised);
         h.channel.RegisterListener(&h.a, &Recorder::OnRaised);
         h.channel.RaiseEvent(1);
         h.channel.UnregisterListener(&h.a, &Recorder::OnRaised);
         h.channel.RaiseEvent(2);
       },
       {"A1", "A1", "A2"},
       1},
      {"unregistering a callback that was never registered changes nothing",
       [](Harness& h) {
         h.channel.RegisterListener(&h.a, &Recorder::OnRaised);
         // Two near misses: a different object with the registered method, then the registered
         // object with a different method. Neither may remove A's registration.
         h.channel.UnregisterListener(&h.b, &Recorder::OnRaised);
         h.channel.UnregisterListener(&h.a, &Recorder::OnOther);
         h.channel.RaiseEvent(1);
       },
       {"A1"},
       1},
      {"unregistration removes the last equal registration, keeping the order of the rest",
       [](Harness& h) {
         h.channel.RegisterListener(&h.a, &Recorder::OnRaised);
         h.channel.RegisterListener(&h.b, &Recorder::OnRaised);
         h.channel.RegisterListener(&h.a, &Recorder::OnRaised);
         // The order A, B, A becomes A, B. Removing the first A instead would leave B, A and log
         // B1 before A1.
         h.channel.UnregisterListener(&h.a, &Recorder::OnRaised);
         h.channel.RaiseEvent(1);
       },
       {"A1", "B1"},
       2},
      {"callbacks run in registration order; a nested raise runs at once, inside the outer one",
       [](Harness& h) {
         h.a.during = [&h](Recorder&, int32_t v) {
           // With v = 1 this raises 10, so C10 must be logged before "A done". A channel that
           // queued nested raises would log it afterwards.
           h.nested.RaiseEvent(v * 10);
           h.log.push_back("A done");
         };
         h.nested.RegisterListener(&h.c, &Recorder::OnRaised);
         h.channel.RegisterListener(&h.a, &Recorder::OnRaised);
         h.channel.RegisterListener(&h.b, &Recorder::OnRaised);
         h.channel.RaiseEvent(1);
       },
       {"A1", "C10", "A done", "B1"},
       2},
      {"a listener unregistering itself during a raise lets the rest of that raise run",
       [](Harness& h) {
         h.a.during = [&h](Recorder& self, int32_t) {
           // Shrinks the list while the channel is going through it. B1 shows that B is not
           // skipped in that raise, and the missing A2 shows that A is gone by the next.
           h.channel.UnregisterListener(&self, &Recorder::OnRaised);
         };
         h.channel.RegisterListener(&h.a, &Recorder::OnRaised);
         h.channel.RegisterListener(&h.b, &Recorder::OnRaised);
         h.channel.RaiseEvent(1);
         h.channel.RaiseEvent(2);
       },
       {"A1", "B1", "B2"},
       1},
  };
  for (const ChannelCase& c : cases) {
    // A new harness per row keeps registrations, hooks and log entries of one case out of the
    // next.
    Harness h;
    c.script(h);
    EXPECT_EQ(h.log, c.expectedLog) << c.what;
    EXPECT_EQ(h.channel.ListenerCount(), c.expectedListeners) << c.what;
  }
}

class ChannelListenerTest : public GameFixture {
 protected:
  // Builds `objectsJson` (a scene's "objects" array) the way a scene file is loaded, with its response
  // lists resolved.
  void LoadObjects(const char* objectsJson) {
    const nlohmann::json sceneJson = {{"$scene", "ListenerTest"},
                                      {"objects", nlohmann::json::parse(objectsJson)}};
    engine::Diagnostics d;
    // ASSERT_TRUE returns from the function it stands in, which is why this helper returns void. A
    // failed load is recorded with the formatted diagnostics.
    ASSERT_TRUE(engine::LoadSceneJson(scene, assets, sceneJson, "ListenerTest.json", "ListenerTest", d))
        << d.Format();
  }
  bool IsActive(const std::string& name) {
    const engine::SceneObject* object = scene.FindObject(name);
    // An unknown name is recorded as a failure and then answered with false, because an ASSERT
    // cannot be used in a function that returns a value. A misspelt name thus fails the test even
    // under EXPECT_FALSE.
    EXPECT_NE(object, nullptr) << name;
    return object && object->ActiveSelf();
  }
};

TEST_F(ChannelListenerTest, AreaTypeListenerRespondsOnlyToItsArea) {
  auto& zoneUpgraded = assets.Add("data/test/ZoneUpgraded.json", std::make_unique<AreaTypeEventChannelSO>());
  LoadObjects(R"([
    {"id": "fx", "name": "Fx", "active": false},
    {"id": "zone2", "name": "Zone2Listener", "components": [
      {"$type": "AreaTypeChannelEventListener", "_channel": "@data/test/ZoneUpgraded.json", "_areaType": "Area2",
       "OnEventRaised": [{"target": "#fx", "call": "SetActive", "arg": true}]}]}
  ])");
  // The foreign area comes first, while Fx is still inactive; after the matching raise, Fx would
  // be active either way and prove nothing.
  zoneUpgraded.RaiseEvent(AreaType::Area3);
  EXPECT_FALSE(IsActive("Fx"));
  zoneUpgraded.RaiseEvent(AreaType::Area2);
  EXPECT_TRUE(IsActive("Fx"));
}

TEST_F(ChannelListenerTest, ListenerDisablingItselfDuringARaiseLetsTheOthersRespond) {
  auto& channel = assets.Add("data/test/Show.json", std::make_unique<VoidEventChannelSO>());
  LoadObjects(R"([
    {"id": "aFx", "name": "AFx", "active": false},
    {"id": "bFx", "name": "BFx", "active": false},
    {"id": "a", "name": "A", "components": [
      {"$type": "VoidChannelEventListener", "_channel": "@data/test/Show.json",
       "OnEventRaised": [{"target": "#a:VoidChannelEventListener", "call": "SetEnabled", "arg": false},
                         {"target": "#aFx", "call": "SetActive", "arg": true}]}]},
    {"id": "b", "name": "B", "components": [
      {"$type": "VoidChannelEventListener", "_channel": "@data/test/Show.json",
       "OnEventRaised": [{"target": "#bFx", "call": "SetActive", "arg": true}]}]}
  ])");
  // Both listeners must be registered before the raise, otherwise the later count of 1 would not
  // show that A left.
  ASSERT_EQ(channel.ListenerCount(), 2u);
  channel.RaiseEvent();
  EXPECT_TRUE(IsActive("AFx")) << "the rest of A's own response still runs";
  EXPECT_TRUE(IsActive("BFx")) << "B still hears the raise during which A left";
  EXPECT_EQ(channel.ListenerCount(), 1u);

  // Both effects are switched off again, so that the second raise alone decides what is active: A
  // stays silent, B answers.
  scene.FindObject("AFx")->SetActive(false);
  scene.FindObject("BFx")->SetActive(false);
  channel.RaiseEvent();
  EXPECT_FALSE(IsActive("AFx"));
  EXPECT_TRUE(IsActive("BFx"));
}

TEST_F(ChannelListenerTest, ListenerComponentsRegisterWhileEnabledOnly) {
  auto& channel = MakeAsset<VoidEventChannelSO>();
  auto& listener = Spawn<VoidChannelEventListener>("listener", [&](auto& l) { l._channel = &channel; });
  EXPECT_EQ(channel.ListenerCount(), 1u);
  listener.SetEnabled(false);
  EXPECT_EQ(channel.ListenerCount(), 0u);
  // Enabled again first, so that the following drop to 0 comes from the object and not from the
  // component's own switch.
  listener.SetEnabled(true);
  listener.Object().SetActive(false);
  EXPECT_EQ(channel.ListenerCount(), 0u) << "deactivating the object disables the listener";
  listener.Object().SetActive(true);
  EXPECT_EQ(channel.ListenerCount(), 1u);
  scene.Destroy(listener.Object());
  // The count is read one fixed step after Destroy, so the listener need not have left within the
  // call itself.
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(channel.ListenerCount(), 0u) << "a destroyed listener leaves nothing behind on the shared asset";
}

TEST_F(ChannelListenerTest, ReenabledListenerRejoinsBehindTheOthers) {
  auto& channel = assets.Add("data/test/Order.json", std::make_unique<VoidEventChannelSO>());
  LoadObjects(R"([
    {"id": "fx", "name": "Fx", "active": false},
    {"id": "l", "name": "Listener", "components": [
      {"$type": "VoidChannelEventListener", "_channel": "@data/test/Order.json",
       "OnEventRaised": [{"target": "#fx", "call": "SetActive", "arg": true}]}]}
  ])");
  // A listener registered after the component: it sees whether the component has answered yet.
  std::vector<bool> answeredBefore;
  // Runs second in the first raise, when the component has already activated Fx, and so records
  // true. It writes to a local by reference, so the vector has to outlive the raises.
  channel.RegisterListener(engine::Callback<>::Function([&] { answeredBefore.push_back(IsActive("Fx")); }));
  channel.RaiseEvent();
  auto& listener = *scene.FindObject("Listener")->GetComponent<VoidChannelEventListener>();
  listener.SetEnabled(false);
  listener.SetEnabled(true);
  // Without this reset Fx would still be active from the first raise, and the callback would
  // record true whatever the order.
  scene.FindObject("Fx")->SetActive(false);
  channel.RaiseEvent();
  EXPECT_EQ(answeredBefore, (std::vector<bool>{true, false})) << "re-enabled, the component is called last";
  EXPECT_TRUE(IsActive("Fx"));
  // The component and the function: rejoining added one registration, not a second one beside the
  // old.
  EXPECT_EQ(channel.ListenerCount(), 2u);
}

TEST_F(ChannelListenerTest, ListenerWithAChannelThatIsGoneLeavesQuietly) {
  auto channel = std::make_unique<VoidEventChannelSO>();
  auto& listener = Spawn<VoidChannelEventListener>("listener", [&](auto& l) { l._channel = channel.get(); });
  ASSERT_EQ(channel->ListenerCount(), 1u);
  channel.reset();             // the component's _channel now dangles
  listener.SetEnabled(false);  // its subscription knows the channel is gone and does not reach for it
  // Cleared before the destruction, so that the teardown does not meet the dangling pointer.
  listener._channel = nullptr;
  scene.Destroy(listener.Object());
  scene.AdvanceFixedSteps(1);
}

TEST_F(ChannelListenerTest, ListenerWithoutAChannelDoesNothing) {
  auto& unrelated = MakeAsset<AreaTypeEventChannelSO>();
  // Spawned without a configuring callback, so the test assigns no channel; switching it off and
  // on then runs both paths without one.
  auto& listener = Spawn<AreaTypeChannelEventListener>("listener");
  listener.SetEnabled(false);
  listener.SetEnabled(true);
  listener.ValidateEvent(AreaType::Area1);  // an empty response list: nothing to call
  unrelated.RaiseEvent(AreaType::Area1);
  EXPECT_EQ(unrelated.ListenerCount(), 0u);
}

}  // namespace
}  // namespace game::test
