#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

// A call of one member function on one receiver, or of a free function object. Two member callbacks
// compare equal when they call the same member function on the same receiver; the receiver is
// normalised to its most-derived object, so a component seen through an interface still matches.
// A callback whose receiver has been destroyed is dead: events skip it.
template <class... Args>
class Callback {
 public:
  Callback() = default;

  template <class T>
  Callback(T* receiver, void (T::*method)(Args...)) {
    static_assert(sizeof(method) <= sizeof(method_), "member pointer too large");
    receiver_ = receiver;
    if constexpr (std::is_polymorphic_v<T>) {
      identity_ = dynamic_cast<const void*>(receiver);
    } else {
      identity_ = receiver;
    }
    std::memcpy(method_, &method, sizeof(method));
    methodType_ = &TypeTag<T>::tag;
    invoke_ = &InvokeMember<T>;
    if constexpr (std::is_base_of_v<Trackable, T>) {
      life_ = static_cast<const Trackable*>(receiver)->HandleId();
      tracked_ = true;
    } else if constexpr (std::is_polymorphic_v<T>) {
      if (const auto* t = dynamic_cast<const Trackable*>(receiver)) {
        life_ = t->HandleId();
        tracked_ = true;
      }
    }
  }

  // A free function object. Equal only to copies of itself. If `owner` is given, the callback dies
  // with it.
  template <class F>
  static Callback Function(F&& fn, const Trackable* owner = nullptr) {
    Callback c;
    c.function_ = std::make_shared<std::function<void(Args...)>>(std::forward<F>(fn));
    c.identity_ = c.function_.get();
    c.invoke_ = &InvokeFunction;
    if (owner) {
      c.life_ = owner->HandleId();
      c.tracked_ = true;
    }
    return c;
  }

  explicit operator bool() const { return invoke_ != nullptr; }
  bool IsAlive() const { return invoke_ && (!tracked_ || HandleTable::IsAlive(life_)); }

  void operator()(Args... args) const {
    if (IsAlive()) invoke_(*this, std::forward<Args>(args)...);
  }

  bool operator==(const Callback& other) const {
    return identity_ == other.identity_ && methodType_ == other.methodType_ &&
           std::memcmp(method_, other.method_, sizeof(method_)) == 0;
  }

  const void* Receiver() const { return identity_; }

 private:
  template <class T>
  struct TypeTag {
    static constexpr char tag = 0;
  };

  template <class T>
  static void InvokeMember(const Callback& self, Args... args) {
    void (T::*method)(Args...);
    std::memcpy(&method, self.method_, sizeof(method));
    (static_cast<T*>(self.receiver_)->*method)(std::forward<Args>(args)...);
  }
  static void InvokeFunction(const Callback& self, Args... args) {
    (*self.function_)(std::forward<Args>(args)...);
  }

  void* receiver_ = nullptr;
  const void* identity_ = nullptr;
  const void* methodType_ = nullptr;
  alignas(8) unsigned char method_[16] = {};
  void (*invoke_)(const Callback&, Args...) = nullptr;
  std::shared_ptr<std::function<void(Args...)>> function_;
  HandleTable::Id life_;
  bool tracked_ = false;
};

template <class... Args>
class Event;

// A registration that takes itself back: the callback stays on its event until the subscription is
// reset, assigned over or destroyed, which removes that registration and no other (none when it was
// removed some other way already). An event destroyed first leaves the subscription with nothing to
// remove. Move-only; a moved-from subscription is empty.
class Subscription {
 public:
  Subscription() = default;
  Subscription(Subscription&& other) noexcept
      : event_(std::move(other.event_)), id_(other.id_), remove_(std::exchange(other.remove_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      event_ = std::move(other.event_);
      id_ = other.id_;
      remove_ = std::exchange(other.remove_, nullptr);
    }
    return *this;
  }
  ~Subscription() { Reset(); }

  // Removes the registration; nothing when there is none or its event is gone.
  void Reset() {
    void (*remove)(void*, uint64_t) = std::exchange(remove_, nullptr);
    const std::weak_ptr<void> event = std::move(event_);
    event_.reset();
    if (!remove) return;
    if (const std::shared_ptr<void> where = event.lock()) remove(where.get(), id_);
  }
  // True while the registration is held and its event still exists.
  bool Active() const { return remove_ && !event_.expired(); }
  explicit operator bool() const { return remove_ != nullptr; }

 private:
  template <class...>
  friend class Event;
  Subscription(std::weak_ptr<void> event, uint64_t id, void (*remove)(void*, uint64_t))
      : event_(std::move(event)), id_(id), remove_(remove) {}

  std::weak_ptr<void> event_;  // the event's own record of where it lives; expires with the event
  uint64_t id_ = 0;
  void (*remove_)(void* where, uint64_t id) = nullptr;
};

// Subscriptions taken back together (a component's listening while it is enabled).
class Subscriptions {
 public:
  Subscriptions() = default;
  Subscriptions(Subscriptions&&) noexcept = default;
  Subscriptions& operator=(Subscriptions&& other) noexcept {
    if (this != &other) {
      Reset();
      list_ = std::move(other.list_);
    }
    return *this;
  }
  ~Subscriptions() { Reset(); }

  // Keeps `s`; an empty one is dropped.
  void Add(Subscription s) {
    if (s) list_.push_back(std::move(s));
  }
  // Resets every subscription, in the order they were added.
  void Reset() {
    std::vector<Subscription> list = std::move(list_);
    list_.clear();
    for (Subscription& s : list) s.Reset();
  }
  bool Empty() const { return list_.empty(); }
  size_t Count() const { return list_.size(); }

 private:
  std::vector<Subscription> list_;
};

// An ordered list of callbacks. Raise calls a snapshot of the list in registration order, so a
// listener may add or remove listeners (itself included) during a raise; dead receivers are skipped.
// Subscriptions made through Subscribe follow the event when it is moved and lose it when it is
// destroyed; a copy takes the listeners only (the subscriptions keep controlling the original).
template <class... Args>
class Event {
 public:
  Event() = default;
  Event(const Event& other) : listeners_(other.listeners_), ids_(other.listeners_.size(), 0) {}
  Event& operator=(const Event& other) {
    if (this != &other) {
      listeners_ = other.listeners_;
      ids_.assign(listeners_.size(), 0);
    }
    return *this;
  }
  Event(Event&& other) noexcept
      : listeners_(std::move(other.listeners_)),
        ids_(std::move(other.ids_)),
        lastId_(other.lastId_),
        self_(std::move(other.self_)) {
    other.listeners_.clear();
    other.ids_.clear();
    if (self_) *self_ = this;
  }
  Event& operator=(Event&& other) noexcept {
    if (this != &other) {
      listeners_ = std::move(other.listeners_);
      ids_ = std::move(other.ids_);
      lastId_ = other.lastId_;
      self_ = std::move(other.self_);
      other.listeners_.clear();
      other.ids_.clear();
      if (self_) *self_ = this;
    }
    return *this;
  }
  ~Event() = default;

  void Add(Callback<Args...> cb) {
    listeners_.push_back(std::move(cb));
    ids_.push_back(0);
  }

  // Adds the callback at the end, like Add, and returns the subscription that removes this
  // registration again.
  [[nodiscard]] Subscription Subscribe(Callback<Args...> cb) {
    if (!self_) self_ = std::make_shared<Event*>(this);
    listeners_.push_back(std::move(cb));
    ids_.push_back(++lastId_);
    return Subscription(self_, lastId_, &RemoveSubscribed);
  }

  // Removes the last occurrence of an equal callback; returns false when there was none.
  bool Remove(const Callback<Args...>& cb) {
    for (size_t i = listeners_.size(); i-- > 0;) {
      if (listeners_[i] == cb) {
        Erase(i);
        return true;
      }
    }
    return false;
  }

  void RemoveAll() {
    listeners_.clear();
    ids_.clear();
  }
  size_t Count() const { return listeners_.size(); }
  bool Empty() const { return listeners_.empty(); }
  bool Contains(const Callback<Args...>& cb) const {
    for (const auto& l : listeners_) {
      if (l == cb) return true;
    }
    return false;
  }

  void Raise(Args... args) const {
    if (listeners_.empty()) return;
    if (listeners_.size() == 1) {
      const Callback<Args...> only = listeners_.front();
      only(args...);
      return;
    }
    const std::vector<Callback<Args...>> snapshot = listeners_;
    for (const auto& cb : snapshot) cb(args...);
  }

 private:
  void Erase(size_t i) {
    listeners_.erase(listeners_.begin() + static_cast<std::ptrdiff_t>(i));
    ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  static void RemoveSubscribed(void* where, uint64_t id) {
    Event& event = **static_cast<Event**>(where);
    for (size_t i = event.ids_.size(); i-- > 0;) {
      if (event.ids_[i] == id) {
        event.Erase(i);
        return;
      }
    }
  }

  std::vector<Callback<Args...>> listeners_;
  std::vector<uint64_t> ids_;  // per listener: the subscription that owns it, 0 for Add
  uint64_t lastId_ = 0;
  std::shared_ptr<Event*> self_;  // where this event lives, for its subscriptions; made on the first one
};

}  // namespace engine
