#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace character_detail {

// The normalised linear blend from `from` to `to` by `t` (clamped to [0, 1]), along the shorter arc.
// `to` need not be normalised (its length weighs the blend, as a plain component-wise blend does).
// A blend that cancels out (no usable result) gives `from`.
inline engine::Quat BlendRotation(const engine::Quat& from, engine::Quat to, float t) {
  t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
  if (glm::dot(from, to) < 0) to = -to;
  const engine::Quat mixed(from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t,
                           from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t);
  const float length = std::sqrt(glm::dot(mixed, mixed));
  if (!(length > 1e-6f)) return from;
  return mixed / length;
}

}  // namespace character_detail
