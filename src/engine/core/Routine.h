#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;
struct RoutineState;

// A timed routine: a C++20 coroutine returning Routine, started with Component::StartRoutine.
//
//   Routine Stack::PopAll(int count) {        // parameters by value; a member function, not a lambda
//     while (count-- > 0) {
//       Pop();
//       co_await WaitSeconds{0.1f};           // seconds of game time
//     }
//   }
//
// Contract:
// - Starting runs the body at once, up to its first co_await.
// - Waits: WaitSeconds (game time, resumed after Update once the time has come), WaitFixedStep
//   (resumed after the next fixed step's FixedUpdate), WaitFrame (after the next frame's Update),
//   WaitUntil (its condition is tested after each later frame's Update).
// - Stopping (StopRoutine, deactivating the owner's object, destroying the owner) only marks the
//   routine; its frame is destroyed once it is suspended, never inside its own resume, so a routine
//   may deactivate or destroy its own object. Re-check every Ref after a wait.
class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }  // no exceptions in play logic
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Hands the coroutine frame over to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

enum class WaitKind : uint8_t { None, Seconds, FixedStep, Frame, Until };

// Scheduler-side record of one running routine.
struct RoutineState {
  Routine::Handle handle;
  Component* owner = nullptr;
  uint64_t serial = 0;
  WaitKind wait = WaitKind::None;
  int64_t wakeTicks = 0;        // Seconds: game time to resume at
  int64_t registeredFrame = 0;  // frame count when the wait began
  int64_t registeredStep = 0;   // fixed step count when the wait began
  std::function<bool()> until;  // Until: the condition
  bool stopped = false;
  bool done = false;
  bool running = false;  // inside its own resume: never destroy the frame now
};

// Identifies a started routine, for StopRoutine. Empty when the start was refused.
struct RoutineHandle {
  uint64_t serial = 0;
  explicit operator bool() const { return serial != 0; }
};

namespace detail {
// Fills in the wait of the suspending routine; defined in Scene.cpp (it reads the scene's clock).
void BeginWait(RoutineState& state, WaitKind kind, double seconds, std::function<bool()> until);
}  // namespace detail

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::BeginWait(*h.promise().state, WaitKind::Seconds, seconds, {});
  }
  void await_resume() const noexcept {}
};

struct WaitFixedStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::BeginWait(*h.promise().state, WaitKind::FixedStep, 0, {});
  }
  void await_resume() const noexcept {}
};

struct WaitFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::BeginWait(*h.promise().state, WaitKind::Frame, 0, {});
  }
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::BeginWait(*h.promise().state, WaitKind::Until, 0, condition);
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
