#pragma once

#include <cstdint>
#include <vector>

#include "render/RenderTypes.h"

namespace engine {
class Trackable;
}

namespace render {

// Tells the things that move from the scenery: an object counts as moving once it has left the place
// the renderer first saw it at, and stays so for the rest of its life (a creature standing still
// keeps its shadow). Entries are kept per handle slot with its generation, so a destroyed object's
// slot taken by a new one starts over, and nothing needs pruning.
class MotionTracker {
 public:
  // `tolerance`: world units an object may drift before it counts as moving.
  explicit MotionTracker(float tolerance = 0.01f) : tolerance_(tolerance) {}

  // Records `worldPosition` for `object` and says whether it has moved since it was first seen.
  bool Moved(const engine::Trackable& object, const Vec3& worldPosition);
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    uint32_t generation = 0;  // 0: unused
    Vec3 first{0, 0, 0};
    bool moved = false;
  };

  float tolerance_;
  std::vector<Entry> entries_;  // indexed by handle slot
};

}  // namespace render
