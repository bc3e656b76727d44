/*
 * Compares each object's position with the first one recorded for its handle slot, and latches the
 * result.
 */
#include "render/MotionTracker.h"

#include "engine/core/Handle.h"

namespace render {

bool MotionTracker::Moved(const engine::Trackable& object, const Vec3& worldPosition) {
  const engine::HandleTable::Id id = object.HandleId();
  if (id.generation == 0) return false;  // destroyed: no entry worth keeping
  if (id.slot >= entries_.size()) entries_.resize(static_cast<size_t>(id.slot) + 1);
  Entry& e = entries_[id.slot];
  // A new or reused slot: this position becomes the reference.
  if (e.generation != id.generation) {
    e = Entry{id.generation, worldPosition, false};
    return false;
  }
  if (!e.moved) {
    const Vec3 d = worldPosition - e.first;
    // Squared distances save a square root.
    e.moved = glm::dot(d, d) > tolerance_ * tolerance_;
  }
  return e.moved;
}

}  // namespace render
