#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Math.h"

namespace bot {

struct TapTarget;
struct WorldView;

// What the bot remembers between frames: which buttons it tapped when, which goals it gave up on for
// a while (it walked at them and did not get closer), and small per-task notes. Keys are the view's
// handle keys, so the order of iteration never depends on addresses.
class BotMemory {
 public:
  double now = 0;  // seconds of game time of the frame being decided

  bool Blocked(uint64_t key) const;
  void Block(uint64_t key, double seconds) { blockedUntil_[key] = now + seconds; }
  // Seconds since `key` was last marked (a large number when never).
  double SinceMarked(uint64_t key) const;
  void Mark(uint64_t key) { marked_[key] = now; }
  void Forget();  // a scene load: every key belongs to the old scene

 private:
  std::map<uint64_t, double> blockedUntil_;
  std::map<uint64_t, double> marked_;
};

// What a task may do in one frame: walk (the autoplayer turns it into joystick axes along a path),
// stand still, or tap a button.
class BotActions {
 public:
  virtual ~BotActions() = default;
  // Walk to `goal`; `key` names the thing walked to (0: none) so that a goal the keeper cannot get
  // nearer to is given up for a while. Within `arrival` metres the keeper stands.
  virtual void WalkTo(const engine::Vec3& goal, uint64_t key, float arrival) = 0;
  void WalkTo(const engine::Vec3& goal, uint64_t key) { WalkTo(goal, key, 0.35f); }
  virtual void Stand() = 0;
  // False when the tap could not be made (something is drawn over the button).
  virtual bool Tap(const TapTarget& target) = 0;
  virtual BotMemory& Memory() = 0;
};

// One thing the bot knows how to do. The autoplayer asks its tasks in priority order, each frame:
// the first walking task that can act now walks, and, apart from it, the first tapping task that can
// act taps. Adding a behaviour is adding one of these.
class BotTask {
 public:
  enum class Kind : uint8_t { Walks, Taps };

  virtual ~BotTask() = default;
  virtual const char* Name() const = 0;
  virtual Kind GetKind() const { return Kind::Walks; }
  // Whether there is something to do now. Reads the view and the memory only.
  virtual bool CanDo(const WorldView& view, const BotMemory& memory) const = 0;
  // One frame of doing it.
  virtual void Step(const WorldView& view, BotActions& act) = 0;
};

}  // namespace bot
