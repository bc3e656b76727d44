#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Scene.h"

namespace engine {

class VirtualCamera;

// The scene's candidate virtual cameras, in the order they became candidates. Virtual cameras add
// themselves when enabled and leave when disabled; destroyed ones read as gone at once.
class VirtualCameraRegistry final : public SceneSystem {
 public:
  explicit VirtualCameraRegistry(Scene& /*scene*/) {}

  void Add(VirtualCamera& camera);
  void Remove(VirtualCamera& camera);
  // The highest-priority candidate; among equals, the latest to become one. Null when none.
  VirtualCamera* Best() const;
  size_t CandidateCount() const;

 private:
  std::vector<Ref<VirtualCamera>> candidates_;
  uint64_t nextSerial_ = 1;
};

}  // namespace engine
