/*
 * Fronts the scene's physics: range checks and the layer tables are handled here, while the
 * queries and the simulation are passed on to the PhysicsWorldImpl that the constructor creates. A
 * layer setup is a table of names plus one bit mask per layer, and edits to the masks are
 * announced to the implementation so that it can react. In a fixed step, FixedStep has to run
 * before AfterFixedStep, because the second dispatches the events that the first recorded in the
 * tracker.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

namespace {
bool ValidLayer(int layer) {
  return layer >= 0 && layer < kLayerCount;
}
}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<PhysicsWorldImpl>(scene)) {}

// Defaulted here and not in the header, where PhysicsWorldImpl is only declared: unique_ptr needs
// the complete type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetLayerName(int layer, std::string name) {
  if (ValidLayer(layer)) impl_->layerNames[static_cast<size_t>(layer)] = std::move(name);
}

const std::string& PhysicsWorld::LayerName(int layer) const {
  // Static because the result is a reference; a local string would be gone once the call returned.
  static const std::string kNone;
  return ValidLayer(layer) ? impl_->layerNames[static_cast<size_t>(layer)] : kNone;
}

int PhysicsWorld::NameToLayer(std::string_view name) const {
  // Unnamed layers hold an empty name, so without this check "" would find the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i) {
    // If two layers share a name, the lower index wins.
    if (impl_->layerNames[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

uint32_t PhysicsWorld::LayerBit(std::string_view name) const {
  const int layer = NameToLayer(name);
  // The unsigned 1 keeps the shift valid up to layer 31. Layer 3 gives 8, an unknown name gives 0.
  return layer < 0 ? 0u : 1u << layer;
}

uint32_t PhysicsWorld::LayerMask(const std::vector<std::string>& names) const {
  uint32_t mask = 0;
  for (const std::string& name : names) mask |= LayerBit(name);
  return mask;
}

void PhysicsWorld::SetLayersCollide(int layerA, int layerB, bool collide) {
  // The range checks come first because the layers serve as indices and shift counts below. A pair
  // already in the wanted state returns early, which spares LayerSetupChanged.
  if (!ValidLayer(layerA) || !ValidLayer(layerB) || LayersCollide(layerA, layerB) == collide) return;
  auto& m = impl_->layerMatrix;
  if (collide) {
    // Both rows are written to keep the matrix symmetric, as LayersCollide reads only the row of
    // its first argument. For layers 2 and 5, row 2 gains bit 5 (32) and row 5 gains bit 2 (4).
    m[static_cast<size_t>(layerA)] |= 1u << layerB;
    m[static_cast<size_t>(layerB)] |= 1u << layerA;
  } else {
    m[static_cast<size_t>(layerA)] &= ~(1u << layerB);
    m[static_cast<size_t>(layerB)] &= ~(1u << layerA);
  }
  impl_->LayerSetupChanged();
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
  return (impl_->layerMatrix[static_cast<size_t>(layerA)] & (1u << layerB)) != 0;
}

uint32_t PhysicsWorld::LayersMetBy(int layer) const {
  return ValidLayer(layer) ? impl_->layerMatrix[static_cast<size_t>(layer)] : 0u;
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
  impl_->gravity = gravity;
  impl_->dynamics->setGravity(physics_detail::ToBt(gravity));
  // Bullet keeps a gravity per body as well as one for the world, so the bodies already present
  // are refreshed too. Slots without a body are skipped.
  for (PhysicsWorldImpl::BodySlot& bs : impl_->bodies) {
    if (bs.body) impl_->BodySettingsChanged(*bs.body);
  }
}

Vec3 PhysicsWorld::Gravity() const {
  return impl_->gravity;
}

int PhysicsWorld::OverlapSphere(const Vec3& center, float radius, Collider** results, int maxResults,
                                uint32_t layerMask, QueryTriggers triggers) const {
  return impl_->OverlapSphere(center, radius, results, maxResults, layerMask, triggers);
}

bool PhysicsWorld::CheckSphere(const Vec3& center, float radius, uint32_t layerMask,
                               QueryTriggers triggers) const {
  return impl_->CheckSphere(center, radius, layerMask, triggers);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                           uint32_t layerMask, QueryTriggers triggers) const {
  // A ray is a sphere cast of radius 0, so both queries share one implementation.
  return impl_->Cast(origin, 0, direction, maxDistance, hit, layerMask, triggers);
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                              RaycastHit& hit, uint32_t layerMask, QueryTriggers triggers) const {
  return impl_->Cast(origin, radius, direction, maxDistance, hit, layerMask, triggers);
}

size_t PhysicsWorld::ColliderCount() const {
  // Slots can be empty, so the size of the vector is not the count; this walks all of them.
  return static_cast<size_t>(std::count_if(impl_->colliders.begin(), impl_->colliders.end(),
                                           [](const auto& c) { return c.collider != nullptr; }));
}

size_t PhysicsWorld::BodyCount() const {
  return static_cast<size_t>(std::count_if(impl_->bodies.begin(), impl_->bodies.end(),
                                           [](const auto& b) { return b.body != nullptr; }));
}

void PhysicsWorld::FixedStep(float dt) {
  impl_->Step(dt);
}

void PhysicsWorld::AfterFixedStep() {
  impl_->tracker.Dispatch();
}

void PhysicsWorld::OnUnload() {
  impl_->tracker.unloading = true;
}

}  // namespace engine
