#pragma once

// Internal to src/engine/physics: the trigger overlaps of the world, step by step.

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

class Collider;
struct PhysicsWorldImpl;

// Finds the trigger overlaps after each step, compares them with the last step's and records the
// events; dispatches them after the step (see PhysicsWorld for the rules). Events hold handles:
// a collider that an earlier callback removed is skipped.
class TriggerTracker {
 public:
  enum class Phase : uint8_t { Enter, Stay, Exit };

  // After the step: this step's overlaps against the last step's.
  // Only overlaps with a collider the world marks as touched are looked for again; the others stand.
  void Update(PhysicsWorldImpl& world);
  // After the step, outside it: delivers the recorded events.
  void Dispatch();
  // The collider with this serial left the world: its overlaps end (exits at the next dispatch).
  void EndPairsOf(uint64_t serial);
  // `c` is about to be freed: its pending exits are delivered now, every other mention dropped.
  void FlushExits(Collider& c);
  // Drops every mention of `c` without delivering anything.
  void Forget(const Collider* c);

  // The scene is unloading: exits caused by that are dropped. Reset by the next step.
  bool unloading = false;

 private:
  // An overlap of two colliders; `a` is the one created first.
  struct Pair {
    uint64_t lo = 0;
    uint64_t hi = 0;
    Ref<Collider> a;
    Ref<Collider> b;
    int slotA = -1;  // the world's collider slots of a and b
    int slotB = -1;
  };
  struct Event {
    Phase phase = Phase::Enter;
    Ref<Collider> a;
    Ref<Collider> b;
  };

  void Deliver(const Event& e);
  // Drops the overlap of a and b (a created first) without an exit.
  void ForgetPair(const Collider* a, const Collider* b);
  // The overlap of trigger slot t and slot c when it holds (the rules of which pairs count), into
  // current_.
  void Consider(const PhysicsWorldImpl& world, int t, int c);

  std::vector<Pair> pairs_;          // overlaps found by the last step, sorted by (lo, hi)
  std::vector<Event> events_;        // recorded by the last step, dispatched after it
  std::vector<Event> removalExits_;  // overlaps ended by removing a collider
  // The overlaps found by the last step as found (pairs_ loses those that an exit or a removal ended
  // in between): what stands for colliders that did not change.
  std::vector<Pair> found_;
  std::vector<Pair> current_;     // scratch of Update
  std::vector<uint8_t> touched_;  // scratch of Update, by collider slot (all clear between)
  std::vector<int> touchedList_;  // scratch of Update
  std::vector<int> candidates_;   // scratch of Update
  std::vector<Event> enters_;     // scratch of Update
  std::vector<Event> stays_;      // scratch of Update
};

}  // namespace engine
