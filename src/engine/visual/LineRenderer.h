#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

template <class T>
class Describer;

// A polyline of `width` through `positions`, in world space or local to its object. Drawn while active
// and enabled and with at least two points.
class LineRenderer final : public Component {
 public:
  // --- settings ---
  std::vector<Vec3> positions;
  bool useWorldSpace = true;
  float width = 0.1f;  // world units
  Color color;

  static void Describe(Describer<LineRenderer>& d);

  size_t PositionCount() const { return positions.size(); }
  // Resizes the line; new points start at the origin of its space.
  void SetPositionCount(size_t count) { positions.resize(count, Vec3(0, 0, 0)); }
  // Out-of-range indices are ignored (set) or read as the origin (get).
  void SetPosition(size_t index, const Vec3& position);
  Vec3 GetPosition(size_t index) const;
  // The point in world space, whichever space the line uses.
  Vec3 WorldPosition(size_t index) const;

  bool IsVisible() const { return IsActiveAndEnabled() && positions.size() >= 2; }
};

}  // namespace engine
