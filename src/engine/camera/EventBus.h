#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Callback.h"

namespace engine {

// A process-wide bus of typed events: anyone may publish a T, every subscriber to T hears it at once,
// in subscription order. The types are the callers' (the camera target-group events are the game's).
//
// A publish calls a snapshot of the subscribers, so a subscriber may subscribe or unsubscribe anyone
// (itself too) meanwhile; one unsubscribed during the publish is not called after that. A subscriber
// whose receiver was destroyed is skipped and dropped: subscriptions die with their receivers.
// Main thread only.
class EventBus {
 public:
  template <class T>
  static void Subscribe(Callback<const T&> callback) {
    Channel<T>& channel = Channel<T>::Get();
    channel.Prune();
    channel.entries.push_back(std::make_shared<Entry<T>>(Entry<T>{std::move(callback), false}));
  }

  // Removes the latest equal subscription; false when there is none.
  template <class T>
  static bool Unsubscribe(const Callback<const T&>& callback) {
    auto& entries = Channel<T>::Get().entries;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      if (!(*it)->removed && (*it)->callback == callback) {
        (*it)->removed = true;
        entries.erase(std::next(it).base());
        return true;
      }
    }
    return false;
  }

  template <class T>
  static void Publish(const T& event) {
    Channel<T>& channel = Channel<T>::Get();
    if (channel.entries.empty()) return;
    const auto snapshot = channel.entries;
    for (const auto& entry : snapshot) {
      if (!entry->removed) entry->callback(event);
    }
    channel.Prune();
  }

  // Subscribers to T whose receivers are alive.
  template <class T>
  static size_t SubscriberCount() {
    const auto& entries = Channel<T>::Get().entries;
    return static_cast<size_t>(std::count_if(
        entries.begin(), entries.end(), [](const auto& e) { return !e->removed && e->callback.IsAlive(); }));
  }

  // Drops every subscription of every type (a fresh process state for tests).
  static void Reset();

 private:
  template <class T>
  struct Entry {
    Callback<const T&> callback;
    bool removed;
  };

  template <class T>
  struct Channel {
    std::vector<std::shared_ptr<Entry<T>>> entries;

    void Prune() {
      entries.erase(std::remove_if(entries.begin(), entries.end(),
                                   [](const auto& e) { return e->removed || !e->callback.IsAlive(); }),
                    entries.end());
    }
    static Channel& Get() {
      static Channel& channel = Make();
      return channel;
    }
    static Channel& Make() {
      static Channel made;
      EventBus::AddReset([] {
        for (auto& e : made.entries) e->removed = true;
        made.entries.clear();
      });
      return made;
    }
  };

  static void AddReset(void (*reset)());
};

}  // namespace engine
