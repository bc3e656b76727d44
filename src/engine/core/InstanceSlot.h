#pragma once

namespace engine {

// Where a process-wide component (a game manager reached through its static Instance()) is found.
// The component claims the slot when it comes up (the newest one wins, as when a second scene with the
// same manager loads before the first is gone) and releases it when it goes, which empties the slot
// only if it still holds that component: a manager going away never clears its successor. Declared
// constinit at namespace scope in the component's source file. Main thread only.
template <class T>
class InstanceSlot {
 public:
  constexpr InstanceSlot() = default;
  InstanceSlot(const InstanceSlot&) = delete;
  InstanceSlot& operator=(const InstanceSlot&) = delete;

  T* Get() const { return current_; }
  void Claim(T* self) { current_ = self; }
  void Release(const T* self) {
    if (current_ == self) current_ = nullptr;
  }

 private:
  T* current_ = nullptr;
};

}  // namespace engine
