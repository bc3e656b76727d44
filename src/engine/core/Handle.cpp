#include "engine/core/Handle.h"

#include "engine/core/Assert.h"

namespace engine {

std::vector<uint32_t> HandleTable::generations_{0};  // slot 0 is never handed out
std::vector<uint32_t> HandleTable::free_;
size_t HandleTable::live_ = 0;

HandleTable::Id HandleTable::Acquire() {
  ++live_;
  if (!free_.empty()) {
    const uint32_t slot = free_.back();
    free_.pop_back();
    return {slot, generations_[slot]};
  }
  generations_.push_back(1);
  return {static_cast<uint32_t>(generations_.size() - 1), 1};
}

void HandleTable::Release(Id id) {
  // An object kills its own handle once (Trackable::Kill); a dead id here was released elsewhere.
  KEEPER_ASSERT(IsAlive(id), "releasing a handle that is not alive");
  if (!IsAlive(id)) return;
  --live_;
  uint32_t& gen = generations_[id.slot];
  gen = gen == UINT32_MAX ? 1 : gen + 1;
  free_.push_back(id.slot);
}

}  // namespace engine
