#include "render/InstanceBatches.h"

namespace render {

void InstanceBatches::Add(MeshPass pass, engine::PrimitiveShape shape, const MeshInstance& instance) {
  const auto p = static_cast<size_t>(pass);
  const auto s = static_cast<size_t>(shape);
  if (p >= kPassCount || s >= kShapeCount) return;
  batches_[p][s].push_back(instance);
}

void InstanceBatches::Clear() {
  for (auto& pass : batches_) {
    for (auto& batch : pass) batch.clear();
  }
}

std::vector<InstanceBatches::Batch> InstanceBatches::Batches(MeshPass pass) const {
  std::vector<Batch> out;
  const auto p = static_cast<size_t>(pass);
  if (p >= kPassCount) return out;
  for (size_t s = 0; s < kShapeCount; ++s) {
    if (!batches_[p][s].empty()) {
      out.push_back(Batch{pass, static_cast<engine::PrimitiveShape>(s), batches_[p][s]});
    }
  }
  return out;
}

std::span<const MeshInstance> InstanceBatches::Instances(MeshPass pass, engine::PrimitiveShape shape) const {
  const auto p = static_cast<size_t>(pass);
  const auto s = static_cast<size_t>(shape);
  if (p >= kPassCount || s >= kShapeCount) return {};
  return batches_[p][s];
}

size_t InstanceBatches::InstanceCount() const {
  size_t n = 0;
  for (const auto& pass : batches_) {
    for (const auto& batch : pass) n += batch.size();
  }
  return n;
}

size_t InstanceBatches::BatchCount() const {
  size_t n = 0;
  for (const auto& pass : batches_) {
    for (const auto& batch : pass) n += batch.empty() ? 0 : 1;
  }
  return n;
}

}  // namespace render
