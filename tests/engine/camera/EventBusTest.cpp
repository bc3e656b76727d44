/*
 * Exercises the static EventBus through components that record what they hear as "name:id". The
 * fixture gives each listener its own scene object and subscribes it at once, so the order of the
 * Make calls is the order of subscription, and the shared log shows both who was called and in
 * which order. Subscribers sit in static state that would carry over from one test to the next, so
 * the fixture resets the bus before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/EventBus.h"
#include "engine/core/Scene.h"

namespace engine::test {
namespace {

struct GroupEvent {
  int id = 0;
};

using Heard = std::vector<std::string>;

class Listener : public Component {
 public:
  Listener(Heard* heard, std::string name) : heard_(heard), name_(std::move(name)) {}
  void OnGroupEvent(const GroupEvent& e) {
    heard_->push_back(name_ + ":" + std::to_string(e.id));
    if (onHear) onHear();
  }
  // Builds a new callback on each call. Unsubscribe still finds the one subscribed in Make,
  // because callbacks with the same receiver and method compare equal.
  Callback<const GroupEvent&> Subscription() {
    return Callback<const GroupEvent&>(this, &Listener::OnGroupEvent);
  }
  std::function<void()> onHear;

 private:
  Heard* heard_;
  std::string name_;
};

class EventBusTest : public ::testing::Test {
 protected:
  EventBusTest() { EventBus::Reset(); }
  // This body runs before the members are destroyed, so the bus is emptied while the scene and its
  // listeners still exist.
  ~EventBusTest() override { EventBus::Reset(); }

  Listener& Make(const char* name) {
    Listener& l = scene.CreateObject(name).AddComponent<Listener>(&heard, name);
    EventBus::Subscribe<GroupEvent>(l.Subscription());
    return l;
  }

  Heard heard;  // outlives the scene
  Scene scene;
};

TEST_F(EventBusTest, SubscribersHearInOrderAndDestroyedReceiversAreSkippedAndDropped) {
  Make("follow");
  Listener& projectile = Make("projectile");
  Make("zoom");
  EventBus::Publish(GroupEvent{1});
  EXPECT_EQ(heard, (Heard{"follow:1", "projectile:1", "zoom:1"}));

  scene.Destroy(projectile.Object());  // memory lives to the end of the frame; the subscription dies now
  heard.clear();
  EventBus::Publish(GroupEvent{2});
  EXPECT_EQ(heard, (Heard{"follow:2", "zoom:2"}));
  EXPECT_EQ(EventBus::SubscriberCount<GroupEvent>(), 2u);
  scene.AdvanceFixedSteps(1);  // the object is freed
  EventBus::Publish(GroupEvent{3});
  // "follow:2" and "zoom:2" from the publish before, then "follow:3" and "zoom:3".
  EXPECT_EQ(heard.size(), 4u);
}

TEST_F(EventBusTest, OneUnsubscribedDuringAPublishIsNotCalledAfterIt) {
  Listener& first = Make("first");
  Listener& second = Make("second");
  // The first listener removes the second before its turn has come, then itself. Event 1 is
  // therefore logged once and event 2 reaches nobody.
  first.onHear = [&] {
    EventBus::Unsubscribe<GroupEvent>(second.Subscription());
    EventBus::Unsubscribe<GroupEvent>(first.Subscription());
  };
  EventBus::Publish(GroupEvent{1});
  EventBus::Publish(GroupEvent{2});
  EXPECT_EQ(heard, Heard{"first:1"});
  EXPECT_EQ(EventBus::SubscriberCount<GroupEvent>(), 0u);
  EXPECT_FALSE(EventBus::Unsubscribe<GroupEvent>(first.Subscription()));
}

TEST_F(EventBusTest, AFunctionSubscriptionDiesWithItsOwner) {
  SceneObject& owner = scene.CreateObject("owner");
  int calls = 0;
  // A lambda has no receiver whose destruction could end the subscription, so the owner passed
  // beside it takes that part.
  EventBus::Subscribe<GroupEvent>(
      Callback<const GroupEvent&>::Function([&](const GroupEvent&) { ++calls; }, &owner));
  EventBus::Publish(GroupEvent{});
  scene.Destroy(owner);
  EventBus::Publish(GroupEvent{});
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace engine::test
