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
  static void InvokeFunction(const Callback& self, Args... args) { (*self.function_)(std::forward<Args>(args)...); }

  void* receiver_ = nullptr;
  const void* identity_ = nullptr;
  const void* methodType_ = nullptr;
  alignas(8) unsigned char method_[16] = {};
  void (*invoke_)(const Callback&, Args...) = nullptr;
  std::shared_ptr<std::function<void(Args...)>> function_;
  HandleTable::Id life_;
  bool tracked_ = false;
};

// An ordered list of callbacks. Raise calls a snapshot of the list in registration order, so a
// listener may add or remove listeners (itself included) during a raise; dead receivers are skipped.
template <class... Args>
class Event {
 public:
  void Add(Callback<Args...> cb) { listeners_.push_back(std::move(cb)); }

  // Removes the last occurrence of an equal callback; returns false when there was none.
  bool Remove(const Callback<Args...>& cb) {
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
      if (*it == cb) {
        listeners_.erase(std::next(it).base());
        return true;
      }
    }
    return false;
  }

  void RemoveAll() { listeners_.clear(); }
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
  std::vector<Callback<Args...>> listeners_;
};

}  // namespace engine
