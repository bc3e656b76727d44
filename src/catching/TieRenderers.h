#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class MeshRenderer;
}

// The renderers of a tie decoration (shown on a grab point while a rope is tied there) that take the
// rope's attachment look.
class TieRenderers : public engine::Component {
 public:
  static void Describe(engine::Describer<TieRenderers>& d);

  std::vector<engine::Ref<engine::MeshRenderer>> Renderers;
};
