#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

// Process-wide table of live engine objects (scene objects and components). Each object holds a
// slot; the slot's generation changes when the object is destroyed, so every Ref taken earlier reads
// as empty from that call on, even after the slot is reused. Main thread only.
class HandleTable {
 public:
  struct Id {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0 never names a live object
  };

  static Id Acquire();
  static void Release(Id id);
  static bool IsAlive(Id id) {
    return id.generation != 0 && id.slot < generations_.size() && generations_[id.slot] == id.generation;
  }
  static size_t LiveCount() { return live_; }

 private:
  static std::vector<uint32_t> generations_;
  static std::vector<uint32_t> free_;
  static size_t live_;
};

// Base of everything a Ref can point to. Not copyable: identity matters.
class Trackable {
 public:
  Trackable() : id_(HandleTable::Acquire()) {}
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;
  virtual ~Trackable() { Kill(); }

  // False once the object has been destroyed (possibly before its memory is freed).
  bool IsAlive() const { return HandleTable::IsAlive(id_); }
  HandleTable::Id HandleId() const { return id_; }

 protected:
  // Makes every Ref to this object read as empty. Called by the scene when it destroys the object.
  void Kill() {
    if (id_.generation != 0) {
      HandleTable::Release(id_);
      id_.generation = 0;
    }
  }
  friend class Scene;

 private:
  HandleTable::Id id_;
};

// A reference that reads as empty once its target is destroyed. T may be a Trackable type or an
// interface implemented by one (the liveness is taken from the implementing object).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.Raw()), id_(other.Id()) {}

  void Reset(T* target = nullptr) {
    ptr_ = target;
    id_ = {};
    if (!target) return;
    if constexpr (std::is_base_of_v<Trackable, T>) {
      id_ = static_cast<const Trackable*>(target)->HandleId();
    } else {
      const auto* t = dynamic_cast<const Trackable*>(target);
      id_ = t ? t->HandleId() : HandleTable::Id{};
    }
  }

  T* Get() const { return HandleTable::IsAlive(id_) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }

  // The pointer as set, without the liveness check; for identity comparisons and copies only.
  T* Raw() const { return ptr_; }
  HandleTable::Id Id() const { return id_; }

 private:
  T* ptr_ = nullptr;
  HandleTable::Id id_;
};

}  // namespace engine
