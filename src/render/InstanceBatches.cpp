/*
 * Sorts a frame's mesh instances into a fixed table of vectors indexed by pass, shape and detail,
 * and hands the filled ones out as draw batches. Batches and Instances return spans into those
 * vectors, not copies, so they must be used before the next Add or Clear.
 */
#include "render/InstanceBatches.h"

namespace render {

void InstanceBatches::Add(MeshPass pass, engine::PrimitiveShape shape, MeshDetail detail,
                          const MeshInstance& instance) {
  const auto p = static_cast<size_t>(pass);
  const auto s = static_cast<size_t>(shape);
  const auto d = static_cast<size_t>(detail);
  // A negative enum value turns into a huge size_t, so the upper bound alone rejects it too.
  if (p >= kPassCount || s >= kShapeCount || d >= kDetailCount) return;
  batches_[p][s][d].push_back(instance);
}

void InstanceBatches::Clear() {
  for (auto& pass : batches_) {
    for (auto& shape : pass) {
      for (auto& batch : shape) batch.clear();
    }
  }
}

std::vector<InstanceBatches::Batch> InstanceBatches::Batches(MeshPass pass) const {
  std::vector<Batch> out;
  const auto p = static_cast<size_t>(pass);
  if (p >= kPassCount) return out;
  for (size_t s = 0; s < kShapeCount; ++s) {
    for (size_t d = 0; d < kDetailCount; ++d) {
      if (batches_[p][s][d].empty()) continue;
      out.push_back(
          Batch{pass, static_cast<engine::PrimitiveShape>(s), static_cast<MeshDetail>(d), batches_[p][s][d]});
    }
  }
  return out;
}

std::span<const MeshInstance> InstanceBatches::Instances(MeshPass pass, engine::PrimitiveShape shape,
                                                         MeshDetail detail) const {
  const auto p = static_cast<size_t>(pass);
  const auto s = static_cast<size_t>(shape);
  const auto d = static_cast<size_t>(detail);
  // An out-of-range request gives an empty span, which lets Count go without a check of its own.
  if (p >= kPassCount || s >= kShapeCount || d >= kDetailCount) return {};
  return batches_[p][s][d];
}

size_t InstanceBatches::Count(MeshPass pass, engine::PrimitiveShape shape) const {
  size_t n = 0;
  for (size_t d = 0; d < kDetailCount; ++d) n += Instances(pass, shape, static_cast<MeshDetail>(d)).size();
  return n;
}

size_t InstanceBatches::InstanceCount() const {
  size_t n = 0;
  for (const auto& pass : batches_) {
    for (const auto& shape : pass) {
      for (const auto& batch : shape) n += batch.size();
    }
  }
  return n;
}

// Counts the vectors that hold something, which equals the sizes of Batches() added up over the
// passes.
size_t InstanceBatches::BatchCount() const {
  size_t n = 0;
  for (const auto& pass : batches_) {
    for (const auto& shape : pass) {
      for (const auto& batch : shape) n += batch.empty() ? 0 : 1;
    }
  }
  return n;
}

}  // namespace render
