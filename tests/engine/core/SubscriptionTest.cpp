/*
 * Checks that a Subscription takes back its own registration and no other, whether it ends by
 * reset, by leaving its scope, by a move or by assignment, and also after the event itself has
 * moved or died. A table of scripts runs against a fresh Rig each time, and the names logged by a
 * raise are compared with those expected. The last test covers InstanceSlot, which holds one
 * current instance and lets only that one clear it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/InstanceSlot.h"

namespace engine::test {
namespace {

using Log = std::vector<std::string>;

// An event with three named listeners to subscribe; raising it logs the names in call order.
struct Rig {
  Event<int> event;
  Log log;
  // The function captures this, so a Rig must stay where it was built; copied or moved, its
  // callbacks would still log into the old one.
  Callback<int> Named(const std::string& name) {
    return Callback<int>::Function([this, name](int) { log.push_back(name); });
  }
  Callback<int> a = Named("a");
  Callback<int> b = Named("b");
  Callback<int> c = Named("c");
  // Clears the log first and returns a copy of it, so a caller that raises twice has to keep the
  // first result itself.
  Log Raise() {
    log.clear();
    event.Raise(0);
    return log;
  }
};

struct SubscriptionCase {
  const char* what;
  // A script either just arranges registrations and leaves the log empty, or raises the event
  // itself and leaves its result in the log.
  std::function<void(Rig&)> script;
  Log heard;
};

TEST(Subscriptions, TakeBackExactlyTheirOwnRegistration) {
  const SubscriptionCase cases[] = {
      {"reset removes the registration and leaves the others in their order",
       [](Rig& r) {
         r.event.Add(r.a);
         Subscription sb = r.event.Subscribe(r.b);
         r.event.Add(r.c);
         sb.Reset();
         EXPECT_FALSE(sb.Active());
         sb.Reset();  // a second reset has nothing left to remove
       },
       {"a", "c"}},
      {"reset removes its own registration, not a later equal one",
       [](Rig& r) {
         Subscription sa = r.event.Subscribe(r.a);
         r.event.Add(r.b);
         r.event.Add(r.a);
         // The list is a, b, a here. Removing by equality would take the last a and leave a, b;
         // the reset takes the first and leaves b, a.
         sa.Reset();
       },
       {"b", "a"}},
      {"a registration already removed some other way leaves the subscription nothing to take",
       [](Rig& r) {
         Subscription sa = r.event.Subscribe(r.a);
         r.event.Remove(r.a);
         r.event.Add(r.a);
         // The a added last equals the lost one but is a registration of its own, so the reset
         // must leave it alone.
         sa.Reset();
       },
       {"a"}},
      {"a subscription going out of scope removes its registration",
       [](Rig& r) {
         { const Subscription sa = r.event.Subscribe(r.a); }
         r.event.Add(r.b);
       },
       {"b"}},
      {"a subscription joins at the end, behind listeners added before it",
       [](Rig& r) {
         r.event.Add(r.a);
         const Subscription sb = r.event.Subscribe(r.b);
         r.event.Add(r.c);
         EXPECT_TRUE(sb.Active());
         r.log = r.Raise();
       },
       {"a", "b", "c"}},
      {"resubscribing after a reset joins again at the end, as a disable/enable cycle does",
       [](Rig& r) {
         Subscription sa = r.event.Subscribe(r.a);
         r.event.Add(r.b);
         sa.Reset();
         // Only b is registered at this point, so a now comes behind it although it was there
         // first.
         sa = r.event.Subscribe(r.a);
         r.log = r.Raise();
         sa = Subscription();  // assigning over a subscription takes its registration back
         // The number of registrations is appended to the names, so one comparison checks both;
         // here only b remains.
         r.log.push_back(std::to_string(r.event.Count()));
       },
       {"b", "a", "1"}},
      {"a moved subscription carries the registration; the moved-from one removes nothing",
       [](Rig& r) {
         Subscription first = r.event.Subscribe(r.a);
         Subscription second(std::move(first));
         first.Reset();  // NOLINT(bugprone-use-after-move): a moved-from subscription stays usable, empty
         EXPECT_TRUE(second.Active());
         r.log = r.Raise();
         second.Reset();
         r.log.push_back(std::to_string(r.event.Count()));
       },
       {"a", "0"}},
      {"moving a subscription onto a live one removes the live one's registration",
       [](Rig& r) {
         Subscription sa = r.event.Subscribe(r.a);
         Subscription sb = r.event.Subscribe(r.b);
         // The registration of a is removed and that of b passes to sa. The raise hears b alone,
         // and resetting sa leaves the event with none.
         sa = std::move(sb);
         r.log = r.Raise();
         sa.Reset();
         r.log.push_back(std::to_string(r.event.Count()));
       },
       {"b", "0"}},
      {"a list takes every subscription back and ignores empty ones",
       [](Rig& r) {
         Subscriptions list;
         list.Add(r.event.Subscribe(r.a));
         list.Add(Subscription());
         list.Add(r.event.Subscribe(r.b));
         EXPECT_EQ(list.Count(), 2u);
         r.event.Add(r.c);
         list.Reset();
         EXPECT_TRUE(list.Empty());
         // The list can be used again after a reset; the new registration joins behind c.
         list.Add(r.event.Subscribe(r.a));
         r.log = r.Raise();
       },
       {"c", "a"}},
      {"a listener resetting its own subscription during a raise lets that raise finish",
       [](Rig& r) {
         // The callback needs the subscription that is only made from it, so both share one that
         // exists beforehand, empty.
         auto self = std::make_shared<Subscription>();
         *self = r.event.Subscribe(Callback<int>::Function([&r, self](int) {
           r.log.push_back("once");
           self->Reset();
         }));
         r.event.Add(r.b);
         // The first raise logs "once" and "b", the second only "b". The first result is kept
         // aside because the second raise clears the log.
         Log heard = r.Raise();
         const Log second = r.Raise();
         heard.insert(heard.end(), second.begin(), second.end());
         r.log = heard;
       },
       {"once", "b", "b"}},
  };
  for (const SubscriptionCase& c : cases) {
    Rig rig;
    c.script(rig);
    // An empty log means the script did not raise. Scripts whose result depends on a local
    // subscription have to raise themselves, since it has ended by the time they return.
    const Log heard = rig.log.empty() ? rig.Raise() : rig.log;
    EXPECT_EQ(heard, c.heard) << c.what;
  }
}

TEST(Subscriptions, OutliveTheirEventSafely) {
  Callback<int> quiet = Callback<int>::Function([](int) {});
  Subscription sub;
  Subscriptions list;
  {
    Event<int> event;
    // Both holders are declared outside this block, so they are still there when the event is
    // destroyed at its end.
    sub = event.Subscribe(quiet);
    list.Add(event.Subscribe(quiet));
    EXPECT_TRUE(sub.Active());
  }
  EXPECT_FALSE(sub.Active()) << "the event is gone";
  EXPECT_TRUE(static_cast<bool>(sub)) << "the subscription itself is still held until reset";
  sub.Reset();  // nothing to remove; must not touch the dead event
  list.Reset();
  EXPECT_FALSE(static_cast<bool>(sub));
}

TEST(Subscriptions, FollowAMovedEventAndLeaveACopyAlone) {
  Log log;
  const Callback<int> hear = Callback<int>::Function([&log](int v) { log.push_back(std::to_string(v)); });
  auto original = std::make_unique<Event<int>>();
  Subscription sub = original->Subscribe(hear);

  // The copy is taken before the move, while the original still has its listener. It gets a
  // registration of its own that sub knows nothing about.
  Event<int> copy(*original);
  Event<int> moved(std::move(*original));
  // With the old event destroyed, sub can only be active through the one it moved to.
  original.reset();
  ASSERT_TRUE(sub.Active()) << "the subscription follows the event it was taken on to its new place";
  sub.Reset();
  // Logs nothing, as sub has removed the only listener; the 2 in the log comes from the copy.
  moved.Raise(1);
  copy.Raise(2);
  EXPECT_EQ(log, (Log{"2"})) << "reset removes from the moved event; the copy keeps its own listeners";
}

TEST(InstanceSlots, NewestClaimWinsAndOnlyTheHolderClears) {
  struct Manager {};
  InstanceSlot<Manager> slot;
  Manager first;
  Manager second;
  EXPECT_EQ(slot.Get(), nullptr);
  slot.Claim(&first);
  slot.Claim(&second);
  EXPECT_EQ(slot.Get(), &second) << "a second one coming up takes over";
  // Release clears the slot only if it is given the current holder, so instances may go away in
  // either order.
  slot.Release(&first);
  EXPECT_EQ(slot.Get(), &second) << "the older one going away leaves its successor in place";
  slot.Release(&second);
  EXPECT_EQ(slot.Get(), nullptr);
  // Releasing again on an empty slot changes nothing.
  slot.Release(&second);
  EXPECT_EQ(slot.Get(), nullptr);
}

}  // namespace
}  // namespace engine::test
