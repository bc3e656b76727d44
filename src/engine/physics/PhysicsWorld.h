#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider;
struct PhysicsWorldImpl;

// The scene's physics: scene.GetSystem<PhysicsWorld>() (every physics component makes sure it
// exists). Rigid bodies and contacts run on Bullet; queries, triggers, the character mover and ropes
// are the engine's own, on per-layer bounding-volume trees.
//
// Each fixed step (0.02 s, after FixedUpdate and the routines waiting for the step):
//   1. what was destroyed, disabled or changed since the last step leaves or is rebuilt;
//   2. static geometry, kinematic bodies and teleported bodies take their transforms
//      (MovePosition / MoveRotation requests are applied);
//   3. spring joints push, ropes are solved (pulling the bodies tied to them);
//   4. the rigid bodies are simulated;
//   5. dynamic bodies write their poses to their transforms, kinematic ones the poses they were moved to;
//   6. trigger overlaps are compared with the last step's and the events recorded.
// Then, in AfterFixedStep, the recorded trigger events are dispatched (the rules below).
//
// Layers: 32, named by SetLayerName (layer 0 is "Default"). The layer matrix (symmetric, every pair
// meets by default) decides which layers collide, which meet in triggers and what a character mover
// bumps into. Queries take a layer mask instead.
//
// Trigger events: a pair of overlapping colliders of which at least one is a trigger and at least
// one moves (belongs to a Rigidbody or is a CharacterController); colliders of one object or of one
// body never meet. Enter at the first step of the overlap (also when a collider starts inside or is
// teleported inside), Stay at every later step of it, Exit when it ends or when either collider is
// disabled, deactivated or destroyed. They go to the enabled components of both colliders' objects
// (and of the Rigidbody's object when it is an ancestor), in the order: exits, enters, stays; within
// each, by the colliders' creation order. An Enter or Stay whose colliders an earlier callback
// removed is skipped (an overlap whose Enter nobody heard ends without an Exit); an Exit is still
// delivered to the side that is alive (the other may then be destroyed: Component::IsDestroyed).
// The Exit for a collider destroyed before the next step is delivered when it is destroyed (at the
// end of that frame), since it is gone by the next step. Exits caused by unloading are dropped.
class PhysicsWorld final : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Scene& GetScene() const { return scene_; }

  // --- layers ---
  void SetLayerName(int layer, std::string name);
  // "" for an unnamed layer or one outside 0..31.
  const std::string& LayerName(int layer) const;
  // -1 when no layer has that name.
  int NameToLayer(std::string_view name) const;
  // The mask of the named layers; unknown names add nothing.
  template <class... Names>
  uint32_t LayerMask(const Names&... names) const {
    return (0u | ... | LayerBit(std::string_view(names)));
  }
  uint32_t LayerMask(const std::vector<std::string>& names) const;
  void SetLayersCollide(int layerA, int layerB, bool collide);
  bool LayersCollide(int layerA, int layerB) const;
  // The mask of the layers `layer` meets.
  uint32_t LayersMetBy(int layer) const;

  // Metres per second squared; (0, -9.81, 0) by default.
  void SetGravity(const Vec3& gravity);
  Vec3 Gravity() const;

  // --- queries (on the world as of the last step, plus colliders added since) ---
  // The colliders that touch the sphere, in creation order; fills at most `maxResults` of `results`
  // and returns how many it filled (further hits are lost).
  int OverlapSphere(const Vec3& center, float radius, Collider** results, int maxResults,
                    uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide) const;
  // Whether any collider touches the sphere.
  bool CheckSphere(const Vec3& center, float radius, uint32_t layerMask = kAllLayers,
                   QueryTriggers triggers = QueryTriggers::Collide) const;
  // The nearest collider along the ray within maxDistance (ties: the earlier created). Colliders that
  // contain the origin are not reported. `direction` need not be unit; a zero one finds nothing.
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
               uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide) const;
  // The same for a sphere of `radius` swept along the ray; colliders it overlaps at the origin are not
  // reported.
  bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, RaycastHit& hit,
                  uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide) const;

  size_t ColliderCount() const;
  size_t BodyCount() const;

  // --- colliders coming and going ---
  // Raised with (collider, true) when a collider enters the world (enabled on an object active in the
  // hierarchy) and with (collider, false) when it leaves it (disabled, deactivated, destroyed, unloaded),
  // before the call that caused it returns. Turning a collider in the world into a trigger or back is
  // a leave (as it was) followed by an enter (as it is). For systems that keep something made from the
  // colliders; a listener only takes note: it must not enable, disable or destroy anything.
  Event<Collider&, bool>& ColliderPresenceChanged() { return colliderPresence_; }

  // --- scene system ---
  void FixedStep(float dt) override;
  void AfterFixedStep() override;
  void OnUnload() override;

  // The engine-internal state (opaque outside src/engine/physics).
  PhysicsWorldImpl& Internal() const { return *impl_; }

 private:
  uint32_t LayerBit(std::string_view name) const;

  friend class Collider;
  void RaisePresence(Collider& collider, bool inWorld) const { colliderPresence_.Raise(collider, inWorld); }

  Scene& scene_;
  std::unique_ptr<PhysicsWorldImpl> impl_;
  Event<Collider&, bool> colliderPresence_;
};

}  // namespace engine
