#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "render/RenderTypes.h"

namespace render {

// The passes a mesh instance can be drawn in.
enum class MeshPass : int32_t {
  Opaque = 0,       // depth-written, drawn first
  Outline = 1,      // the outline shell behind an opaque mesh
  Transparent = 2,  // colour alpha below 1: blended after everything opaque
};

// Mesh instances of one frame, grouped so that each (pass, shape, detail) is one instanced draw call.
// Adding is O(1); the order of instances inside a batch is the order they were added (stable frames).
class InstanceBatches {
 public:
  static constexpr size_t kShapeCount = static_cast<size_t>(engine::PrimitiveShape::Cone) + 1;
  static constexpr size_t kPassCount = static_cast<size_t>(MeshPass::Transparent) + 1;
  static constexpr size_t kDetailCount = static_cast<size_t>(MeshDetail::Low) + 1;

  struct Batch {
    MeshPass pass;
    engine::PrimitiveShape shape;
    MeshDetail detail;
    std::span<const MeshInstance> instances;
  };

  // Out-of-range shapes (a bad number in data) are dropped rather than indexing past the table.
  void Add(MeshPass pass, engine::PrimitiveShape shape, MeshDetail detail, const MeshInstance& instance);
  // Empties every batch, keeping the memory for the next frame.
  void Clear();

  // The non-empty batches of `pass`, in shape order, full detail before low.
  std::vector<Batch> Batches(MeshPass pass) const;
  std::span<const MeshInstance> Instances(MeshPass pass, engine::PrimitiveShape shape,
                                          MeshDetail detail) const;
  // Instances of `shape` in `pass`, whatever their detail.
  size_t Count(MeshPass pass, engine::PrimitiveShape shape) const;
  size_t InstanceCount() const;
  size_t BatchCount() const;

 private:
  using ByDetail = std::array<std::vector<MeshInstance>, kDetailCount>;
  std::array<std::array<ByDetail, kShapeCount>, kPassCount> batches_;
};

}  // namespace render
