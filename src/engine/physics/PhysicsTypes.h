#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class TypeRegistry;
template <class T>
class Describer;

// Layers: every scene object has one (0..31); a layer mask has bit i set for layer i.
inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

// Whether a query reports trigger colliders.
enum class QueryTriggers : int32_t { Ignore = 0, Collide = 1 };

// How Rigidbody::AddForce reads its vector.
enum class ForceMode : int32_t {
  Force = 0,           // newtons, spread over the next fixed step
  Acceleration = 1,    // metres per second squared over the next fixed step; the mass is ignored
  Impulse = 2,         // newton-seconds, added to the velocity at once
  VelocityChange = 3,  // metres per second, added at once; the mass is ignored
};

// The local axis along which a capsule stands.
enum class CapsuleDirection : int32_t { X = 0, Y = 1, Z = 2 };

// How a rope attachment holds its particles: Static pins them to the target (the rope follows, the
// target feels nothing); Dynamic couples them with the target's Rigidbody, each pulling the other.
enum class RopeAttachmentType : int32_t { Static = 0, Dynamic = 1 };

// Animated: bodies kinematic, following the animation. Ragdoll: bodies dynamic. Blending: back from
// ragdoll to animation over the blend time (bodies kinematic again).
enum class RagdollState : int32_t { Animated = 0, Ragdoll = 1, Blending = 2 };

// What a CharacterController's last Move touched.
struct CollisionFlags {
  bool sides = false;
  bool above = false;
  bool below = false;
  bool Any() const { return sides || above || below; }
};

// An axis-aligned box in world space.
struct Bounds {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Size() const { return max - min; }
};

// The first thing a ray or sphere cast met.
struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body the collider moves with; null for static geometry
  Vec3 point{0, 0, 0};             // world contact point on the collider's surface
  Vec3 normal{0, 0, 0};            // unit surface normal there, pointing back at the cast
  float distance = 0;              // how far the ray (the sphere's centre) travelled, world units
};

// A named set of rope particles (indices into the rope), e.g. "start" = {0}.
struct RopeParticleGroup {
  std::string name;
  std::vector<int32_t> particles;

  static void Describe(Describer<RopeParticleGroup>& d);
};

// Registers the physics components (colliders, Rigidbody, CharacterController, joints, rope actor
// and attachments, ragdoll blender) and their enumerations. Harmless to call more than once.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace engine
