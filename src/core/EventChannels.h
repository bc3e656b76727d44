#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/CatalogueEnums.h"
#include "engine/core/Callback.h"
#include "engine/data/Asset.h"

namespace engine {
class SceneObject;
}

// A channel: a shared data asset holding an ordered list of listeners. Any component holding the asset
// may raise it; every registered callback runs synchronously, in registration order, before RaiseEvent
// returns (a callback may raise other channels; those run nested). Channels outlive scenes, so a
// component listens through a Subscribe it takes in OnEnable and resets in OnDisable. Main thread only.
template <class... Args>
class EventChannelSO : public engine::DataAsset {
 public:
  // Calls every registered callback with the payload; nothing when there is none. Callbacks may
  // register or unregister (themselves included) during the raise: the raise walks a snapshot.
  void RaiseEvent(Args... args) { _onEventRaised.Raise(args...); }

  // Appends the callback, also when an equal one is registered already (it then runs once per
  // registration).
  void RegisterListener(engine::Callback<Args...> listener) { _onEventRaised.Add(std::move(listener)); }
  template <class T>
  void RegisterListener(T* receiver, void (T::*method)(Args...)) {
    RegisterListener(engine::Callback<Args...>(receiver, method));
  }

  // Removes the last registration of an equal callback (same method on the same receiver); a callback
  // that is not registered changes nothing.
  void UnregisterListener(const engine::Callback<Args...>& listener) { _onEventRaised.Remove(listener); }
  template <class T>
  void UnregisterListener(T* receiver, void (T::*method)(Args...)) {
    UnregisterListener(engine::Callback<Args...>(receiver, method));
  }

  // Registers like RegisterListener; the registration is taken back when the subscription is reset or
  // destroyed.
  [[nodiscard]] engine::Subscription Subscribe(engine::Callback<Args...> listener) {
    return _onEventRaised.Subscribe(std::move(listener));
  }
  template <class T>
  [[nodiscard]] engine::Subscription Subscribe(T* receiver, void (T::*method)(Args...)) {
    return Subscribe(engine::Callback<Args...>(receiver, method));
  }

  // Registrations currently held (duplicates counted).
  size_t ListenerCount() const { return _onEventRaised.Count(); }

 private:
  engine::Event<Args...> _onEventRaised;
};

class VoidEventChannelSO final : public EventChannelSO<> {};
class IntEventChannelSO final : public EventChannelSO<int32_t> {};
class SceneObjectEventChannelSO final : public EventChannelSO<engine::SceneObject*> {};
class AreaTypeEventChannelSO final : public EventChannelSO<AreaType> {};
class AnimalTypeChannelSO final : public EventChannelSO<AnimalType> {};
