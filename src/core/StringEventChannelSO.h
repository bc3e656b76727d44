#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "engine/core/Callback.h"
#include "engine/core/Object.h"

// A channel with a string payload that lives on a scene object instead of in a data asset, so it dies
// with the scene. Same rules as EventChannelSO: appended registrations, last equal one removed, raised
// synchronously in order.
class StringEventChannelSO : public engine::Component {
 public:
  void RaiseEvent(std::string value) { _onEventRaised.Raise(std::move(value)); }
  void RegisterListener(engine::Callback<std::string> listener) { _onEventRaised.Add(std::move(listener)); }
  void UnregisterListener(const engine::Callback<std::string>& listener) { _onEventRaised.Remove(listener); }
  [[nodiscard]] engine::Subscription Subscribe(engine::Callback<std::string> listener) {
    return _onEventRaised.Subscribe(std::move(listener));
  }
  size_t ListenerCount() const { return _onEventRaised.Count(); }

 private:
  engine::Event<std::string> _onEventRaised;
};
