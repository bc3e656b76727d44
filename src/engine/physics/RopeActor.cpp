/*
 * Simulates a rope as a chain of equal point masses, using position-based dynamics. The rest shape
 * is kept in local space and placed in the world by ResetToRestShape; after that the particles
 * live in world space. Step predicts free motion, applies the attachments, corrects the
 * predictions over several passes, pushes them out of colliders and only then commits positions
 * and derives velocities. Pulled bodies receive their share as velocity changes, so ropes have to
 * be stepped before the rigid bodies. Group indices are filtered when they are set or the rope is
 * rebuilt, because Step uses them unchecked.
 */
#include "engine/physics/RopeActor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/data/Registry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/RopeAttachment.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

void RopeActor::Describe(Describer<RopeActor>& d) {
  d.Field("particleCount", &RopeActor::particleCount_)
      .Field("length", &RopeActor::length_)
      .Field("mass", &RopeActor::mass_)
      .Field("iterations", &RopeActor::iterations_)
      .Field("gravityScale", &RopeActor::gravityScale_)
      .Field("damping", &RopeActor::damping_)
      .Field("restDirection", &RopeActor::restDirection_)
      .Field("collisionMask", &RopeActor::collisionMask_)
      .Field("particleRadius", &RopeActor::particleRadius_)
      .Field("groups", &RopeActor::groups_)
      .Operation("ResetToRestShape", &RopeActor::ResetToRestShape)
      .Operation("SetLength", &RopeActor::SetLength);
}

RopeActor::~RopeActor() = default;

void RopeActor::Awake() {
  world_ = &GetScene().GetSystem<PhysicsWorld>();
  if (!IsLoaded()) BuildFromSettings();
}

void RopeActor::OnEnable() {
  if (!IsLoaded()) BuildFromSettings();
  world_->Internal().AddRope(*this);
}

void RopeActor::OnDisable() {
  world_->Internal().RemoveRope(*this);
}

void RopeActor::BuildFromSettings() {
  // The fields can be filled through Describe, past the setters, so their limits are enforced
  // here. At least two particles are needed for the division by n - 1 below.
  const int n = std::max(particleCount_, 2);
  particleCount_ = n;
  length_ = std::max(length_, 0.0f);
  mass_ = std::max(mass_, 1e-4f);
  iterations_ = std::max(iterations_, 1);
  damping_ = std::clamp(damping_, 0.0f, 1.0f);
  // A direction of almost no length cannot be normalised, so the rope then lies along +Z.
  const Vec3 dir = glm::length(restDirection_) > 1e-6f ? glm::normalize(restDirection_) : Vec3(0, 0, 1);
  // Four particles on a length of 3 are 1 apart, at 0, 1, 2 and 3 along the direction.
  const float segment = length_ / static_cast<float>(n - 1);
  rest_.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) rest_[static_cast<size_t>(i)] = dir * (segment * static_cast<float>(i));
  EnsureDefaultGroups();
  ResetToRestShape();
}

void RopeActor::EnsureDefaultGroups() {
  const int n = static_cast<int>(rest_.size());
  // Indices left from a longer rope are dropped first, since they would reach past the particle
  // arrays in Step.
  for (RopeParticleGroup& g : groups_) {
    g.particles.erase(
        std::remove_if(g.particles.begin(), g.particles.end(), [n](int32_t p) { return p < 0 || p >= n; }),
        g.particles.end());
  }
  if (n == 0) return;
  // "start" and "end" always hold something: the first and the last particle unless set otherwise.
  if (!FindGroup("start")) groups_.push_back({"start", {}});
  if (!FindGroup("end")) groups_.push_back({"end", {}});
  for (RopeParticleGroup& g : groups_) {
    // This also refills a group that the filter above has emptied: after a rebuild with 5
    // particles, an "end" that held only 9 becomes 4.
    if (g.particles.empty() && (g.name == "start" || g.name == "end"))
      g.particles = {g.name == "start" ? 0 : n - 1};
  }
}

void RopeActor::SetLength(float length) {
  // The rest positions stay as they are. The next Step reads the new spacing through
  // SegmentLength, and its passes draw the particles towards it.
  length_ = std::max(length, 0.0f);
}

float RopeActor::SegmentLength() const {
  const int n = ParticleCount();
  return n > 1 ? length_ / static_cast<float>(n - 1) : 0.0f;
}

void RopeActor::SetMass(float mass) {
  mass_ = std::max(mass, 1e-4f);
}

void RopeActor::SetDamping(float damping) {
  damping_ = std::clamp(damping, 0.0f, 1.0f);
}

void RopeActor::SetRestShape(std::vector<Vec3> localPositions) {
  // One point makes no segment, so such a shape is ignored and the old one stays.
  if (localPositions.size() < 2) return;
  rest_ = std::move(localPositions);
  particleCount_ = static_cast<int>(rest_.size());
  float length = 0;
  // Only the sum is kept, and Step spreads it evenly: gaps of 1 and 3 give a length of 4 and two
  // segments of 2.
  for (size_t i = 1; i < rest_.size(); ++i) length += glm::length(rest_[i] - rest_[i - 1]);
  length_ = length;
  EnsureDefaultGroups();
  ResetToRestShape();
}

void RopeActor::ResetToRestShape() {
  if (rest_.empty()) return;
  const Transform& t = GetTransform();
  const Vec3 origin = t.Position();
  const Quat rotation = t.Rotation();
  positions_.resize(rest_.size());
  velocities_.assign(rest_.size(), Vec3(0));
  // Only the object's position and rotation are applied, not its scale.
  for (size_t i = 0; i < rest_.size(); ++i) positions_[i] = origin + rotation * rest_[i];
}

Vec3 RopeActor::ParticlePosition(int index) const {
  return index >= 0 && index < ParticleCount() ? positions_[static_cast<size_t>(index)] : Vec3(0);
}

void RopeActor::SetParticlePosition(int index, const Vec3& position) {
  // The velocity is stored separately, so the jump itself adds no speed.
  if (index >= 0 && index < ParticleCount()) positions_[static_cast<size_t>(index)] = position;
}

Vec3 RopeActor::ParticleVelocity(int index) const {
  return index >= 0 && index < ParticleCount() ? velocities_[static_cast<size_t>(index)] : Vec3(0);
}

void RopeActor::SetParticleVelocity(int index, const Vec3& velocity) {
  if (index >= 0 && index < ParticleCount()) velocities_[static_cast<size_t>(index)] = velocity;
}

void RopeActor::ZeroVelocities() {
  std::fill(velocities_.begin(), velocities_.end(), Vec3(0));
}

float RopeActor::CurrentLength() const {
  float length = 0;
  for (size_t i = 1; i < positions_.size(); ++i) length += glm::length(positions_[i] - positions_[i - 1]);
  return length;
}

// The result points into groups_, so adding a group can invalidate it.
const RopeParticleGroup* RopeActor::FindGroup(std::string_view name) const {
  for (const RopeParticleGroup& g : groups_) {
    if (g.name == name) return &g;
  }
  return nullptr;
}

void RopeActor::SetGroup(const std::string& name, std::vector<int32_t> particles) {
  const int n = ParticleCount();
  particles.erase(
      std::remove_if(particles.begin(), particles.end(), [n](int32_t p) { return p < 0 || p >= n; }),
      particles.end());
  for (RopeParticleGroup& g : groups_) {
    if (g.name == name) {
      g.particles = std::move(particles);
      return;
    }
  }
  groups_.push_back({name, std::move(particles)});
}

void RopeActor::Attach(RopeAttachment& attachment) {
  for (const Ref<RopeAttachment>& a : attachments_) {
    // Attaching twice would make Step handle the same attachment twice.
    if (a.Raw() == &attachment) return;
  }
  attachments_.emplace_back(&attachment);
}

void RopeActor::Detach(RopeAttachment& attachment) {
  attachments_.erase(
      std::remove_if(attachments_.begin(), attachments_.end(),
                     [&](const Ref<RopeAttachment>& a) { return a.Raw() == &attachment || !a; }),
      attachments_.end());
}

// A body the rope pulls this step, treated as a particle at its anchor with its mass and inertia.
struct RopeActor::DynamicPin {
  Rigidbody* body = nullptr;
  Vec3 com{0};  // predicted centre of mass at the end of the step, before the rope
  Vec3 arm{0};  // predicted anchor minus centre of mass
  float inverseMass = 0;
  glm::mat3 inverseInertia{0.0f};
  Vec3 shift{0};  // the rope's correction of the centre of mass
  Vec3 turn{0};   // ... and of the orientation (small angles, radians)

  // The first-order form of a rotation, good for small turns: arm (1, 0, 0) with turn (0, 0, 0.1)
  // gives (1, 0.1, 0).
  Vec3 Arm() const { return arm + glm::cross(turn, arm); }
  Vec3 Anchor() const { return com + shift + Arm(); }
  // Generalised inverse mass of the anchor along unit direction n.
  float InverseMassAlong(const Vec3& n) const {
    // An off-centre push also turns the body, which makes the anchor easier to move. With inverse
    // mass 0.5, inverse inertia 2 about z, arm (1, 0, 0) and n (0, 1, 0) the sum is 0.5 + 2 = 2.5.
    // Along the arm the cross product vanishes and 0.5 remains.
    const Vec3 rn = glm::cross(Arm(), n);
    return inverseMass + glm::dot(rn, inverseInertia * rn);
  }
  // Moves the anchor by `lambda` along n (positional impulse).
  void Push(const Vec3& n, float lambda) {
    // The anchor's actual travel is lambda times InverseMassAlong(n): at 2.5, a lambda of 0.4
    // moves it by 1, of which 0.2 is shift and 0.8 comes from the turn.
    shift += n * (inverseMass * lambda);
    turn += inverseInertia * glm::cross(Arm(), n) * lambda;
  }
};

void RopeActor::Step(float dt, const Vec3& gravity, const PhysicsWorldImpl& world) {
  const int n = ParticleCount();
  // The velocities at the end are divided by dt, and a single particle has no segment to solve.
  if (n < 2 || dt <= 0) return;
  const float segment = SegmentLength();
  // The mass is shared equally: 2 kg over 10 particles is 0.2 kg each, an inverse mass of 5.
  const float particleInverseMass = static_cast<float>(n) / mass_;
  predicted_.resize(static_cast<size_t>(n));
  // Refilled at each step because static pins set entries to 0 below, and a released particle has
  // to get its weight back.
  inverseMass_.assign(static_cast<size_t>(n), particleInverseMass);

  // Free flight.
  const Vec3 fall = gravity * gravityScale_;
  for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
    // Damping is a fraction per step and not per second: 0.1 keeps 90 % of the velocity at each
    // call, whatever dt is.
    velocities_[i] = (velocities_[i] + fall * dt) * (1.0f - damping_);
    predicted_[i] = positions_[i] + velocities_[i] * dt;
  }

  // Attachments: static pins hold particles in place; dynamic ones couple them with a body.
  std::vector<int>& anchors = anchors_;
  // Couplings refer to these by index, because the vector may move its elements as it grows.
  std::vector<DynamicPin> pins;  // one per pulled body
  std::vector<std::pair<int, size_t>>& couplings = couplings_;
  anchors.clear();
  couplings.clear();
  attachments_.erase(std::remove_if(attachments_.begin(), attachments_.end(),
                                    [](const Ref<RopeAttachment>& a) { return !a; }),
                     attachments_.end());
  for (const Ref<RopeAttachment>& ref : attachments_) {
    const RopeAttachment* at = ref.Get();
    // A disabled attachment stays in the list and takes effect again once it is enabled.
    if (!at || !at->IsActiveAndEnabled()) continue;
    const SceneObject* target = at->Target();
    const RopeParticleGroup* group = FindGroup(at->Group());
    if (!target || !group) continue;
    const Vec3 point = target->GetTransform().TransformPoint(at->Offset());
    Rigidbody* body =
        at->Type() == RopeAttachmentType::Dynamic ? target->GetComponentInParent<Rigidbody>() : nullptr;
    // A dynamic attachment whose target has no body, or one with zero inverse mass, falls through
    // to the static case.
    if (body && body->InverseMass() > 0) {
      size_t pin = pins.size();
      for (size_t k = 0; k < pins.size(); ++k) {
        if (pins[k].body == body) pin = k;
      }
      if (pin == pins.size()) {
        DynamicPin p;
        p.body = body;
        const Vec3 com = body->Position();
        // The body has not been simulated yet in this step, so the gravity it is about to receive
        // is added to its velocity here.
        const Vec3 v = body->Velocity() + (body->UseGravity() ? gravity * dt : Vec3(0));
        const Vec3 w = body->AngularVelocity();
        p.com = com + v * dt;
        const Vec3 arm = point - com;
        // The angular velocity carries the arm along to where it should be at the end of the step.
        p.arm = arm + glm::cross(w, arm) * dt;
        p.inverseMass = body->InverseMass();
        p.inverseInertia = body->InverseInertiaWorld();
        pins.push_back(p);
      }
      for (int32_t particle : group->particles) couplings.emplace_back(particle, pin);
    } else {
      for (int32_t particle : group->particles) {
        // With the particle on the target and its inverse mass at 0, the passes and the collision
        // code below leave it there.
        predicted_[static_cast<size_t>(particle)] = point;
        inverseMass_[static_cast<size_t>(particle)] = 0;
        // Several groups may name the same particle; it is listed once so that the length limits
        // are not repeated for it.
        if (std::find(anchors.begin(), anchors.end(), particle) == anchors.end()) anchors.push_back(particle);
      }
    }
  }

  // Constraint passes: segments, couplings, then the length limits from every static pin (to the
  // particles and to the pulled bodies), so the rope never ends up longer than its rest length.
  for (int pass = 0; pass < iterations_; ++pass) {
    for (size_t i = 0; i + 1 < static_cast<size_t>(n); ++i) {
      const float wi = inverseMass_[i];
      const float wj = inverseMass_[i + 1];
      // Two pinned neighbours cannot move, and the sum of 0 would be a divisor below.
      if (wi + wj <= 0) continue;
      const Vec3 d = predicted_[i + 1] - predicted_[i];
      const float len = glm::length(d);
      if (len < 1e-9f) continue;
      // The error is shared by inverse mass. For a segment of 1 stretched to 1.5 between equal
      // particles, each moves 0.25; if one is pinned, the other moves the full 0.5.
      const Vec3 correction = d * ((len - segment) / (len * (wi + wj)));
      predicted_[i] += correction * wi;
      predicted_[i + 1] -= correction * wj;
    }
    for (const auto& [particle, pinIndex] : couplings) {
      DynamicPin& pin = pins[pinIndex];
      Vec3& p = predicted_[static_cast<size_t>(particle)];
      const Vec3 d = p - pin.Anchor();
      const float len = glm::length(d);
      if (len < 1e-7f) continue;
      const Vec3 dir = d / len;
      const float wp = inverseMass_[static_cast<size_t>(particle)];
      const float denom = wp + pin.InverseMassAlong(dir);
      if (denom <= 0) continue;
      // Closes the whole gap at once. For a gap of 0.3, with 5 for the particle and 2.5 for the
      // anchor, lambda is 0.04: the particle moves 0.2 and the anchor 0.1.
      const float lambda = len / denom;
      p -= dir * (wp * lambda);
      pin.Push(dir, lambda);
    }
    for (int anchor : anchors) {
      const Vec3 a = predicted_[static_cast<size_t>(anchor)];
      for (int i = 0; i < n; ++i) {
        if (inverseMass_[static_cast<size_t>(i)] == 0) continue;
        // The rope between two particles can span at most this distance: with segments of 0.5,
        // particle 6 stays within 2 of a pin at particle 2. The limit acts on far particles
        // directly, where the segment corrections have to travel along the chain.
        const float reach = segment * static_cast<float>(std::abs(i - anchor));
        Vec3& p = predicted_[static_cast<size_t>(i)];
        const Vec3 d = p - a;
        const float len2 = glm::dot(d, d);
        // Comparing squares saves the root for particles within reach. Only a distance that is too
        // long is corrected, so slack is left alone.
        if (len2 > reach * reach) p = a + d * (reach / std::sqrt(len2));
      }
      for (const auto& [particle, pinIndex] : couplings) {
        DynamicPin& pin = pins[pinIndex];
        const float reach = segment * static_cast<float>(std::abs(particle - anchor));
        const Vec3 d = pin.Anchor() - a;
        const float len = glm::length(d);
        if (len <= reach || len < 1e-7f) continue;
        const Vec3 dir = d / len;
        const float w = pin.InverseMassAlong(dir);
        if (w <= 0) continue;
        // Negative because the anchor is pulled back towards the pin. With a distance of 2.3, a
        // reach of 2 and w of 2.5, lambda is -0.12 and the anchor returns by 0.3.
        pin.Push(dir, -(len - reach) / w);
      }
    }
  }

  // Solid colliders push the free particles out.
  // One walk of the tree finds what lies near the whole rope; each particle then takes, in the same
  // order, the colliders a walk for its own sphere would have found.
  if (collisionMask_ != 0) {
    const Vec3 r(particleRadius_);
    Bounds near;
    bool any = false;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
      // Pinned particles are not pushed out, so they do not widen the search either.
      if (inverseMass_[i] == 0) continue;
      const Vec3& p = predicted_[i];
      near.min = any ? glm::min(near.min, p - r) : p - r;
      near.max = any ? glm::max(near.max, p + r) : p + r;
      any = true;
    }
    nearby_.clear();
    if (any) world.tree.Query(near, collisionMask_, nearby_);
    for (size_t i = 0; i < static_cast<size_t>(n) && !nearby_.empty(); ++i) {
      if (inverseMass_[i] == 0) continue;
      Vec3& p = predicted_[i];
      // The box is taken before the pushes, so the candidates depend on where the particle
      // started. The pushes change p in place, and later colliders test the moved position.
      const Bounds box{p - r, p + r};
      for (int s : nearby_) {
        const PhysicsWorldImpl::ColliderSlot& cs = world.colliders[static_cast<size_t>(s)];
        if (!physics_detail::ColliderTree::Meets(cs.leaf, box)) continue;
        // Triggers do not block the rope, and a slot may still name a collider that is no longer
        // alive.
        if (cs.trigger || !HandleTable::IsAlive(cs.id)) continue;
        if (physics_detail::SphereOverlaps(p, particleRadius_, cs.world))
          physics_detail::PushOutSphere(cs.world, p, particleRadius_);
      }
    }
  }

  // Velocities from the motion; the bodies take their share as velocity changes, which the rigid
  // body step then integrates.
  for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
    // Taking the velocity from the distance covered carries the corrections of the passes and the
    // collisions into the next step. A pinned particle thereby takes on the speed of its target.
    velocities_[i] = (predicted_[i] - positions_[i]) / dt;
    positions_[i] = predicted_[i];
  }
  for (const DynamicPin& pin : pins) {
    // Dividing by dt gives the velocity that covers the shift within the step: 0.01 m in 0.02 s is
    // 0.5 m/s. Zero corrections are skipped because AddForce and AddTorque would wake a sleeping
    // body.
    if (glm::dot(pin.shift, pin.shift) > 0) pin.body->AddForce(pin.shift / dt, ForceMode::VelocityChange);
    if (glm::dot(pin.turn, pin.turn) > 0) pin.body->AddTorque(pin.turn / dt, ForceMode::VelocityChange);
  }
}

}  // namespace engine
