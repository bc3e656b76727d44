#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld;
class RopeAttachment;
struct PhysicsWorldImpl;

// A rope of particles joined by distance constraints, simulated by the physics world each fixed step
// before the rigid bodies (position-based: predicted positions, `iterations` passes over the
// segments, the attachments and the length limits, then velocities from the motion). It never tears
// and never stretches beyond its rest length between a static pin and anything it holds.
//
// Particles live in world space. The rest shape is a polyline in the actor's local space (by default
// a straight line of `length` along `restDirection`); ResetToRestShape puts the particles on it at
// the actor's current pose. Groups name sets of particles; "start" and "end" always exist and are
// never empty ({0} and {last} unless the data or SetGroup says otherwise). RopeAttachment components pin
// groups to objects.
class RopeActor final : public Component {
 public:
  static void Describe(Describer<RopeActor>& d);
  ~RopeActor() override;

  // --- settings ---
  int ParticleCount() const { return static_cast<int>(positions_.size()); }
  // Rest length along the rope, world units. Changing it keeps the particles; the constraints pull
  // them to the new length over the following steps.
  float Length() const { return length_; }
  void SetLength(float length);
  float SegmentLength() const;
  float Mass() const { return mass_; }  // kilograms, the whole rope
  void SetMass(float mass);
  int Iterations() const { return iterations_; }
  void SetIterations(int iterations) { iterations_ = iterations < 1 ? 1 : iterations; }
  float GravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale) { gravityScale_ = scale; }
  // Fraction of each particle's velocity lost per fixed step (0..1).
  float Damping() const { return damping_; }
  void SetDamping(float damping);
  // Layers whose solid colliders push the particles out (0: the rope passes through everything).
  uint32_t CollisionMask() const { return collisionMask_; }
  void SetCollisionMask(uint32_t mask) { collisionMask_ = mask; }
  float ParticleRadius() const { return particleRadius_; }

  // --- rest shape ---
  bool IsLoaded() const { return !positions_.empty(); }
  const std::vector<Vec3>& RestShape() const { return rest_; }
  // Replaces the rest shape (local space, at least 2 points); the particle count and the rest length
  // follow it, the particles are put on it.
  void SetRestShape(std::vector<Vec3> localPositions);
  // Every particle on its rest position, transformed by the actor's current pose; velocities zero.
  void ResetToRestShape();

  // --- particles (world space) ---
  const std::vector<Vec3>& Positions() const { return positions_; }
  Vec3 ParticlePosition(int index) const;
  void SetParticlePosition(int index, const Vec3& position);  // keeps its velocity
  Vec3 ParticleVelocity(int index) const;
  void SetParticleVelocity(int index, const Vec3& velocity);
  void ZeroVelocities();
  // Length of the polyline through the particles now.
  float CurrentLength() const;

  // --- groups ---
  const std::vector<RopeParticleGroup>& Groups() const { return groups_; }
  const RopeParticleGroup* FindGroup(std::string_view name) const;
  // Adds the group or replaces its particles; indices outside the rope are dropped.
  void SetGroup(const std::string& name, std::vector<int32_t> particles);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RopeAttachment;
  friend struct PhysicsWorldImpl;
  struct DynamicPin;
  void BuildFromSettings();
  void EnsureDefaultGroups();
  void Attach(RopeAttachment& attachment);
  void Detach(RopeAttachment& attachment);
  // One fixed step of `dt` seconds under `gravity`; pushes and pulls the dynamically attached bodies.
  void Step(float dt, const Vec3& gravity, const PhysicsWorldImpl& world);

  // settings
  int particleCount_ = 16;
  float length_ = 4;
  float mass_ = 1;
  int iterations_ = 8;
  float gravityScale_ = 1;
  float damping_ = 0.02f;
  Vec3 restDirection_{0, 0, 1};
  uint32_t collisionMask_ = 0;
  float particleRadius_ = 0.05f;
  std::vector<RopeParticleGroup> groups_;

  // state
  std::vector<Vec3> rest_;
  std::vector<Vec3> positions_;
  std::vector<Vec3> velocities_;
  std::vector<Ref<RopeAttachment>> attachments_;   // in the order they were enabled
  std::vector<Vec3> predicted_;                    // scratch of Step
  std::vector<float> inverseMass_;                 // scratch of Step
  std::vector<int> anchors_;                       // scratch of Step: statically pinned particles
  std::vector<std::pair<int, size_t>> couplings_;  // scratch of Step: particle, pin
  std::vector<int> nearby_;                        // scratch of Step: collider slots near the rope
  PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
