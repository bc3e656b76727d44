/*
 * Covers the pieces that listeners are built from: equality of Callback, the order and snapshot
 * rules of Event, and Ref handles that turn empty once their object is destroyed. Ear records the
 * values it receives, so the tests can tell who was called and with what. Equality matters beyond
 * its own test, because Event::Remove finds its entry by it.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneTestSupport.h"

namespace engine::test {
namespace {

struct IHearing {
  virtual ~IHearing() = default;
  virtual void Hear(int value) = 0;
};

// The second base lets the same object be the receiver both as an Ear and as an IHearing.
struct Ear : Component, IHearing {
  std::vector<int> heard;
  void Hear(int value) override { heard.push_back(value); }
  void Other(int) {}
};

TEST(Callbacks, EqualWhenSameMethodOnSameReceiverAlsoThroughAnInterface) {
  Scene scene;
  auto& ear = scene.CreateObject("ear").AddComponent<Ear>();
  auto& other = scene.CreateObject("other").AddComponent<Ear>();
  // With two bases, this pointer can hold another address than &ear, so the interface callbacks
  // below are both built from an IHearing pointer.
  IHearing* asInterface = &ear;

  EXPECT_EQ(Callback<int>(&ear, &Ear::Other), Callback<int>(&ear, &Ear::Other));
  EXPECT_EQ(Callback<int>(asInterface, &IHearing::Hear),
            Callback<int>(static_cast<IHearing*>(&ear), &IHearing::Hear));
  EXPECT_FALSE(Callback<int>(&ear, &Ear::Other) == Callback<int>(&other, &Ear::Other));
  EXPECT_FALSE(Callback<int>(&ear, &Ear::Other) == Callback<int>(asInterface, &IHearing::Hear));
}

TEST(Events, RaiseInOrderOverASnapshotAndSkipDestroyedReceivers) {
  Scene scene;
  auto& a = scene.CreateObject("a").AddComponent<Ear>();
  auto& b = scene.CreateObject("b").AddComponent<Ear>();
  Event<int> event;
  std::vector<std::string> order;
  event.Add(Callback<int>::Function([&](int) { order.push_back("first"); }));
  event.Add(Callback<int>(&a, &Ear::Hear));
  event.Add(Callback<int>::Function([&](int v) {
    order.push_back("removes b");
    // b stands behind this callback in the list, so it is removed before its turn. Raise 1 still
    // reaches it through the snapshot, raise 2 no longer does.
    event.Remove(Callback<int>(&b, &Ear::Hear));
    // The condition limits this to raise 1; otherwise each raise would add one more listener.
    if (v == 1) event.Add(Callback<int>::Function([&](int) { order.push_back("added"); }));
  }));
  event.Add(Callback<int>(&b, &Ear::Hear));

  event.Raise(1);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "removes b"}));
  EXPECT_EQ(b.heard, (std::vector<int>{1})) << "a raise works on the list as it was when it began";
  event.Raise(2);
  EXPECT_EQ(order.back(), "added");
  EXPECT_EQ(b.heard.size(), 1u);

  scene.Destroy(a.Object());
  event.Raise(3);
  EXPECT_EQ(a.heard, (std::vector<int>{1, 2})) << "a destroyed receiver is skipped at once";
}

TEST(Events, RemoveTakesTheLastEqualOccurrenceOnly) {
  Scene scene;
  auto& a = scene.CreateObject("a").AddComponent<Ear>();
  Event<int> event;
  event.Add(Callback<int>(&a, &Ear::Hear));
  event.Add(Callback<int>(&a, &Ear::Hear));
  event.Raise(7);
  EXPECT_EQ(a.heard.size(), 2u);
  // Two equal registrations both run, and one removal takes one of them: 7 arrives twice and 8
  // once, which makes 3.
  EXPECT_TRUE(event.Remove(Callback<int>(&a, &Ear::Hear)));
  EXPECT_FALSE(event.Remove(Callback<int>(&a, &Ear::Other)));
  event.Raise(8);
  EXPECT_EQ(a.heard.size(), 3u);
}

TEST(Handles, ReadEmptyAfterDestructionEvenWhenTheSlotIsReused) {
  Scene scene;
  SceneObject& first = scene.CreateObject("first");
  Ref<SceneObject> ref(&first);
  scene.Destroy(first);
  // The frame's end frees the object, so the next one may take over its slot. The old handle must
  // read empty even then, while a handle to the new object is valid.
  scene.AdvanceFixedSteps(1);
  SceneObject& second = scene.CreateObject("second");
  EXPECT_FALSE(ref);
  EXPECT_TRUE(Ref<SceneObject>(&second));
}

}  // namespace
}  // namespace engine::test
