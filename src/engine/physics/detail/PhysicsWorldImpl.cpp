/*
 * Mirrors scene components into slot arrays and keeps two views of them: Bullet objects for
 * contacts and constraints, and a tree of bounds with exact shapes for queries and triggers.
 * Components hold their slot index, and colliders, bodies and joints refer to one another by index
 * too, so a slot must be unlinked before it is freed for reuse. Many changes between steps merely
 * set dirty flags, which Step consumes in a fixed order: rebuild, copy transforms in, simulate,
 * copy poses out, update triggers. Overlap and cast queries gather candidates from the tree and
 * then test the world shapes held in the collider slots.
 */
#include "engine/physics/detail/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/physics/BallJoint.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/RopeActor.h"
#include "engine/physics/SpringJoint.h"

namespace engine {

using physics_detail::ShapeKind;
using physics_detail::ToBt;
using physics_detail::ToQuat;
using physics_detail::ToVec;
using physics_detail::WorldShape;

namespace {

// Leaves of moving colliders stretch this many steps of their motion ahead (beyond kMovingMargin), up
// to kMaxLookahead (world units): a creature walking 0.05 per step restructures its leaf about once
// every fifty steps, and a fast one does not get a leaf so long that queries keep finding it.
constexpr float kLookaheadSteps = 32.0f;
constexpr float kMaxLookahead = 2.0f;
constexpr float kMovingMargin = PhysicsWorldImpl::kMovingMargin;
// Cast cuts longer reaches to this, so that an infinite maxDistance still gives the tree and the
// shape tests a finite number.
constexpr float kMaxCastDistance = 1e6f;

// Bullet's broadphase: a pair is made only when the layer matrix lets the two layers meet and at
// least one of them is a dynamic body (static and kinematic things never need contacts with each
// other; triggers and queries do not use Bullet's pairs).
struct LayerPairFilter final : btOverlapFilterCallback {
  // Both directions are tested, so a pair is dropped as soon as one side's mask lacks the other's
  // group bit.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
        (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
      return false;
    }
    // Bullet stores the collision object as the client object of the proxy it makes when the
    // object is added, which is what makes this cast valid.
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    return !(o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject());
  }
};

// Re-checks the layers of each pair before contacts are computed.
class LayerDispatcher final : public btCollisionDispatcher {
 public:
  explicit LayerDispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration) {}
  // An object outside the world has no proxy, hence the null tests. The base class still has its
  // say afterwards, for instance on sleeping pairs and on bodies whose constraint turns their
  // contacts off.
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    const btBroadphaseProxy* pa = a->getBroadphaseHandle();
    const btBroadphaseProxy* pb = b->getBroadphaseHandle();
    if (pa && pb &&
        ((pa->m_collisionFilterGroup & pb->m_collisionFilterMask) == 0 ||
         (pb->m_collisionFilterGroup & pa->m_collisionFilterMask) == 0)) {
      return false;
    }
    return btCollisionDispatcher::needsCollision(a, b);
  }
};

// The layer must lie in 0 to 31. The shift is done unsigned because moving a bit into the sign
// position of an int is not something to rely on.
int Group(int layer) {
  return static_cast<int>(1u << layer);
}
int Mask(uint32_t row) {
  return static_cast<int>(row);
}

btTransform ShapeTransform(const WorldShape& w) {
  return btTransform(ToBt(w.axes), ToBt(w.center));
}

// The sizes that decide whether a Bullet shape can be kept, with the kind in w so that a sphere of
// radius 1 never equals a box. A capsule of radius 0.5 with a segment of length 2 along y gives
// (0.5, 1, 1, 2). Position and rotation are left out because they do not change the shape.
Vec4 DimsOf(const WorldShape& w) {
  switch (w.kind) {
    case ShapeKind::Box:
      return Vec4(w.halfExtents, 0);
    case ShapeKind::Sphere:
      return Vec4(w.radius, 0, 0, 1);
    case ShapeKind::Capsule:
      return Vec4(w.radius, glm::length(w.b - w.a) * 0.5f, static_cast<float>(w.axis), 2);
  }
  return Vec4(0);
}

// Zero sizes are raised to kMin so that Bullet never receives a flat or empty shape.
std::unique_ptr<btCollisionShape> MakeShape(const WorldShape& w) {
  constexpr float kMin = 1e-3f;
  switch (w.kind) {
    case ShapeKind::Box: {
      const Vec3 h = glm::max(w.halfExtents, Vec3(kMin));
      auto box = std::make_unique<btBoxShape>(ToBt(h));
      const float smallest = std::min({h.x, h.y, h.z});
      // Bullet's box includes its collision margin, so a thin box needs a smaller one. With a
      // margin of 0.04, a smallest half extent of 0.05 is below 0.08 and the margin becomes 0.025.
      if (smallest < 2 * box->getMargin()) box->setMargin(smallest * 0.5f);
      return box;
    }
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(std::max(w.radius, kMin));
    case ShapeKind::Capsule: {
      const float r = std::max(w.radius, kMin);
      const float length = glm::length(w.b - w.a);
      // Bullet's capsule height is the distance between the cap centres, so the segment length
      // goes in without the radius. The plain capsule class stands along y, which covers axis 1.
      if (w.axis == 0) return std::make_unique<btCapsuleShapeX>(r, length);
      if (w.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, length);
      return std::make_unique<btCapsuleShape>(r, length);
    }
  }
  return std::make_unique<btSphereShape>(kMin);
}

btTransform Pose(const Vec3& p, const Quat& q) {
  return btTransform(ToBt(q), ToBt(p));
}

// Positions may differ by just under 1e-5 units. The dot product is taken absolute because q and
// -q are the same rotation.
bool SamePose(const Vec3& p, const Quat& q, const Vec3& sp, const Quat& sq) {
  const Vec3 d = p - sp;
  return glm::dot(d, d) < 1e-10f && std::abs(glm::dot(q, sq)) > 1.0f - 1e-7f;
}

// Bullet's damping is the fraction of velocity lost per second; ours shrinks it by 1 / (1 + drag dt)
// per step.
float BulletDamping(float drag, float dt) {
  // Bullet multiplies velocity by (1 - damping)^dt, so the damping wanted is 1 - perStep^(1/dt).
  // With drag 1 and dt 0.02, perStep is 1/1.02 = 0.980, its 50th power is about 0.372 and the
  // result is about 0.628.
  if (drag <= 0 || dt <= 0) return 0;
  const float perStep = 1.0f / (1.0f + drag * dt);
  return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

// How far ahead of a collider moving by `motion` a step its restructured leaf reaches.
Vec3 Lookahead(const Vec3& motion) {
  // A motion of 0.05 reaches 1.6 units ahead. A motion of 0.1 would reach 3.2 and is shortened to
  // 2 in the same direction.
  const Vec3 ahead = motion * kLookaheadSteps;
  const float length2 = glm::dot(ahead, ahead);
  return length2 > kMaxLookahead * kMaxLookahead ? ahead * (kMaxLookahead / std::sqrt(length2)) : ahead;
}

// Moved without turning or scaling: the shape moves along as it is (its centre taken afresh from the
// matrix, so that no error builds up).
void ShiftShape(PhysicsWorldImpl::ColliderSlot& cs, const Vec3& center) {
  // The difference must be taken before the centre is overwritten, since the segment ends and the
  // bounds are moved by it.
  const Vec3 shift = center - cs.world.center;
  cs.world.center = center;
  cs.world.a += shift;
  cs.world.b += shift;
  cs.bounds.min += shift;
  cs.bounds.max += shift;
}

// After `matrix` was taken from the transform: whether the next refresh may take it as held with only
// the translation new (a root object whose axes are numbers), and the local pose that holds for.
void SetRootPose(PhysicsWorldImpl::ColliderSlot& cs, const Transform& t) {
  const Mat4& m = cs.matrix;
  // NaN is unequal to itself, so comparing each axis with itself keeps a matrix with NaN axes off
  // the shortcut. A parent rules it out as well, because the local position is then not the world
  // translation.
  cs.rootPose = !t.Parent() && m[0] == m[0] && m[1] == m[1] && m[2] == m[2];
  cs.rootRotation = t.LocalRotation();
  cs.rootScale = t.LocalScale();
}

int ClampLayer(int layer) {
  return std::clamp(layer, 0, kLayerCount - 1);
}

// A root has depth 0. SyncBodiesOut sorts by this so that parents are written before their
// children.
int Depth(const Transform& t) {
  int depth = 0;
  for (const Transform* p = t.Parent(); p; p = p->Parent()) ++depth;
  return depth;
}

}  // namespace

// --- set-up ---

PhysicsWorldImpl::PhysicsWorldImpl(Scene& s) : scene(s) {
  layerNames[0] = "Default";
  layerMatrix.fill(kAllLayers);
  configuration = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<LayerDispatcher>(configuration.get());
  pairFilter = std::make_unique<LayerPairFilter>();
  broadphase = std::make_unique<btDbvtBroadphase>();
  // Bullet keeps a plain pointer to the filter, so pairFilter has to outlive the broadphase's use
  // of it.
  broadphase->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter.get());
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                       configuration.get());
  dynamics->setGravity(ToBt(gravity));
  // With this off, Bullet refreshes the bounds of active objects alone during a step. Static
  // objects that are moved therefore need the explicit updateSingleAabb call in RefreshCollider.
  dynamics->setForceUpdateAllAabbs(false);
  // Bullet needs a shape on every rigid body, so this one serves bodies that have no solid
  // collider or are not built yet.
  placeholderShape = std::make_unique<btSphereShape>(0.05f);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  // Bullet objects leave the world before the world goes.
  for (JointSlot& js : joints) DestroyConstraint(js);
  // The constraints are gone by now, as they refer to these bodies. Each rigid body is freed
  // before its compound, and the compounds before the collider shapes they point to.
  for (size_t s = 0; s < bodies.size(); ++s) {
    BodyInfo& info = bodyInfo[s];
    if (bodies[s].inWorld) dynamics->removeRigidBody(info.rb.get());
    bodies[s].inWorld = false;
    info.rb.reset();
    info.compound.reset();
  }
  for (ColliderSlot& cs : colliders) {
    if (cs.object && cs.objectInWorld) dynamics->removeCollisionObject(cs.object.get());
    cs.object.reset();
    cs.shape.reset();
  }
}

// Freed slots are reused last in, first out, so indices stay small and the other slots never move.
// Growing the vector can reallocate it, so no ColliderSlot reference may be held across this call.
int PhysicsWorldImpl::AllocCollider() {
  if (!freeColliders.empty()) {
    const int s = freeColliders.back();
    freeColliders.pop_back();
    return s;
  }
  colliders.emplace_back();
  return static_cast<int>(colliders.size() - 1);
}

int PhysicsWorldImpl::AllocBody() {
  if (!freeBodies.empty()) {
    const int s = freeBodies.back();
    freeBodies.pop_back();
    return s;
  }
  // The two arrays are parallel: one index names the same body in both, so they must grow
  // together.
  bodies.emplace_back();
  bodyInfo.emplace_back();
  return static_cast<int>(bodies.size() - 1);
}

void PhysicsWorldImpl::LayerSetupChanged() {
  triggersFromScratch = true;
  // Bullet copies group and mask when an object is added, so a changed layer matrix takes effect
  // only once the object is removed and added again.
  for (size_t s = 0; s < colliders.size(); ++s) {
    if (colliders[s].object) {
      DestroyOwnObject(static_cast<int>(s));
      CreateOwnObject(static_cast<int>(s));
    }
  }
  for (size_t s = 0; s < bodies.size(); ++s) {
    // The world-wide flag goes with the body's own: Step looks for dirty bodies only when
    // bodiesDirty is set.
    if (bodies[s].body) bodyInfo[s].dirty = bodiesDirty = true;
  }
  membershipDirty = true;
}

// --- colliders ---

int PhysicsWorldImpl::FindBodyFor(const Collider& c) const {
  // Walks from the collider's own object up to the root and returns the nearest body that holds a
  // slot, or -1. A Rigidbody without a slot is passed over, so the search can end at one further
  // up.
  for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
    for (const auto& component : t->Object().Components()) {
      if (const auto* r = dynamic_cast<const Rigidbody*>(component.get()); r && r->slot_ >= 0)
        return r->slot_;
    }
  }
  return -1;
}

// Does nothing for a collider that already has a slot. The world shape, bounds and tree leaf are
// ready at once, so queries can find the collider before the next step.
void PhysicsWorldImpl::AddCollider(Collider& c) {
  if (c.slot_ >= 0) return;
  const int s = AllocCollider();
  ColliderSlot& cs = colliders[static_cast<size_t>(s)];
  cs.collider = &c;
  cs.transform = &c.GetTransform();
  cs.id = c.HandleId();
  cs.serial = c.serial_;
  cs.mover = dynamic_cast<CharacterController*>(&c) != nullptr;
  // A mover is never treated as a trigger, whatever its flag says.
  cs.trigger = c.isTrigger_ && !cs.mover;
  cs.layer = ClampLayer(c.Object().Layer());
  c.slot_ = s;
  cs.matrix = c.GetTransform().LocalToWorld();
  c.BuildWorldShape(cs.matrix, cs.world);
  cs.center = c.center_;
  cs.bounds = cs.world.Aabb();
  tree.Insert(s, cs.layer, cs.bounds, cs.leaf);
  Touch(s);
  // A mover gets -1 even below a Rigidbody, because it has its own kinematic object instead of
  // becoming part of a body.
  AttachCollider(s, cs.mover ? -1 : FindBodyFor(c));
}

// Moves a collider to another body, or to none with -1. Old links go first, then it either joins
// the body's list or gets a collision object of its own. Triggers get no Bullet object in either
// case.
void PhysicsWorldImpl::AttachCollider(int slot, int body) {
  ColliderSlot& cs = colliders[static_cast<size_t>(slot)];
  if (cs.body >= 0) {
    BodyInfo& old = bodyInfo[static_cast<size_t>(cs.body)];
    old.colliders.erase(std::remove(old.colliders.begin(), old.colliders.end(), slot), old.colliders.end());
    // The old body's Bullet shape still contains this collider until RebuildBody makes a new one.
    // Triggers are not part of that shape and cause no rebuild.
    if (!cs.trigger) old.dirty = bodiesDirty = true;
    CollidersChanged(cs.body);
  }
  DestroyOwnObject(slot);
  cs.body = body;
  slotListsDirty = true;
  Touch(slot);
  if (body >= 0) {
    BodyInfo& info = bodyInfo[static_cast<size_t>(body)];
    info.colliders.push_back(slot);
    if (!cs.trigger) info.dirty = bodiesDirty = true;
    CollidersChanged(body);
  } else if (!cs.trigger) {
    CreateOwnObject(slot);
  }
}

void PhysicsWorldImpl::EnsureShape(ColliderSlot& cs) {
  const Vec4 dims = DimsOf(cs.world);
  if (cs.shape && dims == cs.shapeDims) return;
  // A body or its compound may still point to the old shape until the next rebuild, so it is
  // parked here and freed by Step afterwards.
  if (cs.shape) retiredShapes.push_back(std::move(cs.shape));
  cs.shape = MakeShape(cs.world);
  cs.shapeDims = dims;
}

// A new btCollisionObject is static by default, which suits colliders without a body. The user
// index leads from the Bullet object back to the slot.
void PhysicsWorldImpl::CreateOwnObject(int slot) {
  ColliderSlot& cs = colliders[static_cast<size_t>(slot)];
  EnsureShape(cs);
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(cs.shape.get());
  object->setWorldTransform(ShapeTransform(cs.world));
  object->setUserIndex(slot);
  if (cs.mover) {
    // This replaces the default static flag. With deactivation disabled, Bullet never puts the
    // mover to sleep.
    object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    object->forceActivationState(DISABLE_DEACTIVATION);
  }
  cs.object = std::move(object);
  // A mover's object exists even while it is kept out of Bullet's world. UpdateMembership adds or
  // removes it later as the need changes.
  cs.objectInWorld = !cs.mover || MoverNeedsBullet(cs);
  if (cs.objectInWorld) dynamics->addCollisionObject(cs.object.get(), Group(cs.layer), Mask(Row(cs.layer)));
}

// The shape stays in the slot, so a following CreateOwnObject can use it again if the sizes are
// unchanged.
void PhysicsWorldImpl::DestroyOwnObject(int slot) {
  ColliderSlot& cs = colliders[static_cast<size_t>(slot)];
  if (!cs.object) return;
  if (cs.objectInWorld) dynamics->removeCollisionObject(cs.object.get());
  cs.objectInWorld = false;
  cs.object.reset();
}

void PhysicsWorldImpl::RemoveCollider(Collider& c) {
  const int s = c.slot_;
  if (s < 0) return;
  ColliderSlot& cs = colliders[static_cast<size_t>(s)];
  // Pairs are ended by serial, so this has to happen before the slot is cleared below.
  tracker.EndPairsOf(cs.serial);
  tree.Remove(cs.leaf);
  Touch(s);
  if (cs.body >= 0) {
    BodyInfo& info = bodyInfo[static_cast<size_t>(cs.body)];
    info.colliders.erase(std::remove(info.colliders.begin(), info.colliders.end(), s), info.colliders.end());
    if (!cs.trigger) info.dirty = bodiesDirty = true;
    CollidersChanged(cs.body);
  }
  DestroyOwnObject(s);
  // The body this collider belonged to may point to the shape until it is rebuilt, so the shape is
  // retired and not freed here.
  if (cs.shape) retiredShapes.push_back(std::move(cs.shape));
  cs = ColliderSlot{};
  freeColliders.push_back(s);
  c.slot_ = -1;
  slotListsDirty = true;
}

void PhysicsWorldImpl::ColliderChanged(Collider& c) {
  const int s = c.slot_;
  if (s < 0) return;
  ColliderSlot& cs = colliders[static_cast<size_t>(s)];
  if ((c.isTrigger_ && !cs.mover) != cs.trigger) {
    // Solid to trigger or back: it leaves and comes back (its overlaps end and start again).
    RemoveCollider(c);
    // RemoveCollider has just put the slot on top of the free list, so the collider gets the same
    // index back.
    AddCollider(c);
    return;
  }
  cs.matrix = c.GetTransform().LocalToWorld();
  // The held root pose may no longer match, so the next refresh goes by the full matrix and
  // records it anew.
  cs.rootPose = false;
  c.BuildWorldShape(cs.matrix, cs.world);
  cs.center = c.center_;
  cs.bounds = cs.world.Aabb();
  tree.Remove(cs.leaf);
  tree.Insert(s, cs.layer, cs.bounds, cs.leaf);
  Touch(s);
  if (cs.trigger) return;
  if (cs.body >= 0) {
    EnsureShape(cs);
    // The body is rebuilt even when the sizes are equal, since a changed centre alone shifts the
    // shape inside the body.
    bodyInfo[static_cast<size_t>(cs.body)].dirty = bodiesDirty = true;
  } else {
    DestroyOwnObject(s);
    CreateOwnObject(s);
  }
}

// Brings a collider's shape, bounds and leaf up to its transform, taking the cheapest of three
// ways: a root that only moved, a matrix whose translation alone changed, or a full rebuild of the
// shape. An unchanged pose returns early without touching the tree. The margin and the motion
// decide how far the leaf may reach beyond the bounds.
void PhysicsWorldImpl::RefreshCollider(int slot, float margin, const Vec3& motion) {
  ColliderSlot& cs = colliders[static_cast<size_t>(slot)];
  const Transform& t = *cs.transform;
  bool shifted = false;  // moved along: a sphere's or box's dimensions stay as they were
  if (cs.rootPose && !t.Parent() && t.LocalRotation() == cs.rootRotation && t.LocalScale() == cs.rootScale) {
    // A root object that only moved: its matrix is the one held with the position as its
    // translation, so neither the transform's own matrix nor the rest of the held one need be looked
    // at again.
    const Vec4 translation(t.LocalPosition(), 1);
    if (translation == cs.matrix[3]) return;
    Touch(slot);
    // (The held matrix with the new translation times the centre, in the order the matrix product
    // adds its terms.)
    const Mat4& m = cs.matrix;
    const Vec3& c = cs.center;
    ShiftShape(cs, Vec3((m[0] * c.x + m[1] * c.y) + (m[2] * c.z + translation * 1.0f)));
    cs.matrix[3] = translation;
    shifted = true;
  } else {
    const Mat4& m = t.LocalToWorld();
    if (m == cs.matrix) {
      // The pose is still recorded although nothing moved, so that the next refresh of a root
      // object can take the shorter way above.
      SetRootPose(cs, t);
      return;
    }
    Touch(slot);
    // Equal axes mean no turn and no rescale, so the held shape can be shifted without asking the
    // collider to build it again.
    if (m[0] == cs.matrix[0] && m[1] == cs.matrix[1] && m[2] == cs.matrix[2]) {
      ShiftShape(cs, Vec3(m * Vec4(cs.center, 1)));
      shifted = true;
    } else {
      cs.collider->BuildWorldShape(m, cs.world);
      cs.center = cs.collider->center_;
      cs.bounds = cs.world.Aabb();
    }
    cs.matrix = m;
    SetRootPose(cs, t);
  }
  tree.Update(cs.leaf, cs.bounds, margin, Lookahead(motion));
  // The Bullet shape of an attached collider moves with its body, so there is no object to update
  // here. A capsule is compared even after a plain shift, because its length is measured between
  // two ends whose coordinates may have been rounded.
  if (cs.body >= 0) {
    // A rescaled part of a body: the body's shape is rebuilt before the next step.
    if (!cs.trigger && (!shifted || cs.world.kind == ShapeKind::Capsule) && DimsOf(cs.world) != cs.shapeDims)
      bodyInfo[static_cast<size_t>(cs.body)].dirty = bodiesDirty = true;
    return;
  }
  if (!cs.object) return;
  // A Bullet shape is not resized in place: new sizes mean a new object with a new shape, while a
  // mere move keeps both.
  if (DimsOf(cs.world) != cs.shapeDims) {
    DestroyOwnObject(slot);
    CreateOwnObject(slot);
  } else {
    cs.object->setWorldTransform(ShapeTransform(cs.world));
    // Bullet does not refresh the bounds of a resting static object by itself. Outside the world
    // the object has no proxy to update.
    if (cs.objectInWorld) dynamics->updateSingleAabb(cs.object.get());
  }
}

// --- bodies ---

btRigidBody* PhysicsWorldImpl::BulletBody(const Rigidbody& r) {
  // Flushes first, so the caller reads the present pose and velocity even of a kinematic body kept
  // outside Bullet's world.
  if (r.slot_ < 0) return nullptr;
  Flush(r.slot_);
  return bodyInfo[static_cast<size_t>(r.slot_)].rb.get();
}

// Copies the pose and velocities kept in the slot into the Bullet body, if SyncBodiesIn marked
// them as newer. The interpolation transform gets the same pose, so that Bullet sees no jump to
// derive a velocity from.
void PhysicsWorldImpl::Flush(int slot) {
  BodySlot& bs = bodies[static_cast<size_t>(slot)];
  if (!bs.stale) return;
  bs.stale = false;
  btRigidBody& rb = *bodyInfo[static_cast<size_t>(slot)].rb;
  const btTransform pose = Pose(bs.syncedPosition, bs.syncedRotation);
  rb.setWorldTransform(pose);
  rb.setInterpolationWorldTransform(pose);
  rb.setLinearVelocity(ToBt(bs.linearVelocity));
  rb.setAngularVelocity(ToBt(bs.angularVelocity));
}

// Caches the usual case of a single collider as its slot index, so SyncBodiesOut can refresh it
// without opening BodyInfo. Must be called after each change to the body's collider list.
void PhysicsWorldImpl::CollidersChanged(int body) {
  const std::vector<int>& list = bodyInfo[static_cast<size_t>(body)].colliders;
  bodies[static_cast<size_t>(body)].collider =
      list.empty() ? kNoCollider : (list.size() == 1 ? list.front() : kSeveralColliders);
}

void PhysicsWorldImpl::AddBody(Rigidbody& r) {
  if (r.slot_ >= 0) return;
  const int s = AllocBody();
  BodySlot& bs = bodies[static_cast<size_t>(s)];
  BodyInfo& bi = bodyInfo[static_cast<size_t>(s)];
  Transform& t = r.GetTransform();
  bs.body = &r;
  bs.transform = &t;
  bi.id = r.HandleId();
  bi.serial = NextSerial();
  bi.depth = Depth(t);
  bi.layer = ClampLayer(r.Object().Layer());
  // Mass 0 and the placeholder are just a start: ApplyBodySettings sets the mass below, and
  // RebuildBody the real shape in the next step.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, placeholderShape.get(), btVector3(0, 0, 0));
  bi.rb = std::make_unique<btRigidBody>(info);
  bi.rb->setUserIndex(s);
  bs.syncedPosition = t.Position();
  bs.syncedRotation = t.Rotation();
  bs.leafCenter = bs.syncedPosition;
  const btTransform pose = Pose(bs.syncedPosition, bs.syncedRotation);
  bi.rb->setWorldTransform(pose);
  bi.rb->setInterpolationWorldTransform(pose);
  bi.dirty = bodiesDirty = true;
  // Has to be set before the colliders are searched below, since FindBodyFor skips bodies without
  // a slot.
  r.slot_ = s;
  bodyOrderDirty = true;
  membershipDirty = true;
  ApplyBodySettings(s);
  // Colliders below it now move with it; joints may now find their bodies.
  std::vector<Collider*> below;
  r.Object().GetComponentsInChildren<Collider>(below);
  for (Collider* c : below) {
    if (c->slot_ < 0 || colliders[static_cast<size_t>(c->slot_)].mover) continue;
    // The nearest body wins, so colliders under a nested body stay with that one and are not
    // attached again.
    const int body = FindBodyFor(*c);
    if (body != colliders[static_cast<size_t>(c->slot_)].body) AttachCollider(c->slot_, body);
  }
  for (JointSlot& js : joints) {
    // Joints created before this body had a slot may be waiting for it, so each is tried again in
    // the next step.
    if (js.joint) js.dirty = true;
  }
}

void PhysicsWorldImpl::RemoveBody(Rigidbody& r) {
  const int s = r.slot_;
  if (s < 0) return;
  // Constraints refer to the Bullet body and must leave before it is destroyed. The joints stay
  // dirty and are tried again later.
  MarkJointsOf(s);
  RemoveFromBullet(s);
  // The list is taken out first because clearing the BodyInfo would lose it.
  const std::vector<int> attached = std::move(bodyInfo[static_cast<size_t>(s)].colliders);
  bodies[static_cast<size_t>(s)] = BodySlot{};
  bodyInfo[static_cast<size_t>(s)] = BodyInfo{};
  freeBodies.push_back(s);
  // From here FindBodyFor no longer finds this body, so the colliders below go to an ancestor or
  // to none.
  r.slot_ = -1;
  bodyOrderDirty = true;
  membershipDirty = true;
  // Its colliders move with an ancestor's body, stay as static geometry, or go with it.
  for (int slot : attached) {
    ColliderSlot& cs = colliders[static_cast<size_t>(slot)];
    // Cleared before AttachCollider, which would otherwise unlink the collider from a body slot
    // that is already free.
    cs.body = -1;
    slotListsDirty = true;
    Collider* c = cs.collider;
    if (!c) continue;
    if (HandleTable::IsAlive(cs.id) && c->IsActiveAndEnabled() && c->Object().ActiveInHierarchy()) {
      AttachCollider(slot, FindBodyFor(*c));
    } else {
      RemoveCollider(*c);
    }
  }
}

// Copies the component's settings into the Bullet body and returns whether it switched between
// kinematic and dynamic. The answer matters because Bullet's pairs depend on it and the body then
// has to be added again.
bool PhysicsWorldImpl::ApplyBodySettings(int slot) {
  BodySlot& bs = bodies[static_cast<size_t>(slot)];
  const Rigidbody& r = *bs.body;
  btRigidBody& rb = *bodyInfo[static_cast<size_t>(slot)].rb;
  Flush(slot);
  const bool wasKinematic = rb.isKinematicObject();
  bs.kinematic = r.isKinematic_;
  int flags = rb.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // Without a solid collider the body carries just the placeholder, which must not push anything.
  if (!bs.hasShape) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (r.isKinematic_) {
    // Bullet marks a body static when its mass is set to 0, so the flags worked out above are
    // written after this call.
    rb.setMassProps(0, btVector3(0, 0, 0));
    rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.forceActivationState(DISABLE_DEACTIVATION);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    // Zero would make the body static in Bullet, so a dynamic body keeps at least this much mass.
    const float mass = std::max(r.mass_, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (bs.hasShape) {
      rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
    } else {
      // Two fifths of mass times radius squared: a mass of 2 gives 0.4 * 2 * 0.0625 = 0.05 about
      // each axis.
      const float i = 0.4f * mass * 0.25f * 0.25f;  // a ball of 0.25 m: bodies without a solid collider
      inertia = btVector3(i, i, i);
    }
    rb.setMassProps(mass, inertia);
    rb.setCollisionFlags(flags);
    // A body leaving the kinematic state still has deactivation disabled. The plain setter does
    // not change that state, so it is forced, after which the body can sleep again.
    if (wasKinematic || rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
    rb.setDeactivationTime(0);
  }
  rb.updateInertiaTensor();
  rb.setDamping(BulletDamping(r.drag_, fixedDt), BulletDamping(r.angularDrag_, fixedDt));
  rb.setLinearFactor(
      btVector3(r.freezePositionX_ ? 0 : 1, r.freezePositionY_ ? 0 : 1, r.freezePositionZ_ ? 0 : 1));
  rb.setAngularFactor(
      btVector3(r.freezeRotationX_ ? 0 : 1, r.freezeRotationY_ ? 0 : 1, r.freezeRotationZ_ ? 0 : 1));
  if (r.useGravity_) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    // Bullet turns this acceleration into a force with the body's mass, so it comes after
    // setMassProps.
    rb.setGravity(ToBt(gravity));
  } else {
    // Bullet hands the world's gravity to a dynamic body when it is added, unless this flag is
    // set. Zeroing the gravity alone would be undone by the next add.
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  return wasKinematic != r.isKinematic_;
}

void PhysicsWorldImpl::BodySettingsChanged(Rigidbody& r) {
  if (r.slot_ < 0) return;
  // A kinematic switch changes which pairs the broadphase keeps: back into the world at the next step.
  if (ApplyBodySettings(r.slot_)) bodyInfo[static_cast<size_t>(r.slot_)].dirty = bodiesDirty = true;
}

void PhysicsWorldImpl::AddToBullet(int slot) {
  BodySlot& bs = bodies[static_cast<size_t>(slot)];
  if (bs.inWorld) return;
  Flush(slot);
  const BodyInfo& bi = bodyInfo[static_cast<size_t>(slot)];
  // Bullet derives a kinematic body's velocity from the interpolation transform to the present
  // one. Making them equal keeps the time spent outside the world from showing up as speed.
  if (bi.rb->isKinematicObject()) bi.rb->setInterpolationWorldTransform(bi.rb->getWorldTransform());
  // A body without a solid collider gets mask 0 and so never forms a pair, but it still moves and
  // can be held by joints.
  dynamics->addRigidBody(bi.rb.get(), Group(bi.layer), bs.hasShape ? Mask(Row(bi.layer)) : 0);
  bs.inWorld = true;
}

void PhysicsWorldImpl::RemoveFromBullet(int slot) {
  BodySlot& bs = bodies[static_cast<size_t>(slot)];
  if (!bs.inWorld) return;
  dynamics->removeRigidBody(bodyInfo[static_cast<size_t>(slot)].rb.get());
  bs.inWorld = false;
}

// Builds the body's Bullet shape from its solid colliders, in the body's own frame. The body
// leaves Bullet's world first and returns through UpdateMembership, so no pairs or bounds of the
// old shape remain.
void PhysicsWorldImpl::RebuildBody(int slot) {
  BodySlot& bs = bodies[static_cast<size_t>(slot)];
  BodyInfo& bi = bodyInfo[static_cast<size_t>(slot)];
  btRigidBody& rb = *bi.rb;
  RemoveFromBullet(slot);
  const Transform& t = bs.body->GetTransform();
  // Only position and rotation are taken off here. Scale is already contained in the sizes of each
  // world shape.
  const btTransform inverse = Pose(t.Position(), t.Rotation()).inverse();
  std::vector<int> solids;
  for (int c : bi.colliders) {
    ColliderSlot& cs = colliders[static_cast<size_t>(c)];
    if (cs.trigger) continue;
    // The collider may have moved relative to the body since its last refresh, so its shape is
    // taken anew from the transform.
    cs.matrix = cs.collider->GetTransform().LocalToWorld();
    cs.collider->BuildWorldShape(cs.matrix, cs.world);
    cs.center = cs.collider->center_;
    cs.bounds = cs.world.Aabb();
    tree.Update(cs.leaf, cs.bounds, kMovingMargin);
    Touch(c);
    EnsureShape(cs);
    solids.push_back(c);
  }
  btCollisionShape* shape = placeholderShape.get();
  std::unique_ptr<btCompoundShape> compound;
  if (solids.size() == 1) {
    const ColliderSlot& cs = colliders[static_cast<size_t>(solids[0])];
    const btTransform local = inverse * ShapeTransform(cs.world);
    const btMatrix3x3& basis = local.getBasis();
    // The diagonal is enough: a rotation matrix with three ones on it is the identity. The
    // collider's shape can then be used directly, without a compound around it.
    const bool identity = local.getOrigin().length2() < 1e-10f && std::abs(basis[0][0] - 1) < 1e-5f &&
                          std::abs(basis[1][1] - 1) < 1e-5f && std::abs(basis[2][2] - 1) < 1e-5f;
    if (identity) shape = cs.shape.get();
  }
  // The placeholder doubles as the sign that no shape was chosen yet. That leaves several
  // colliders, or a single one that is shifted or turned against the body.
  if (!solids.empty() && shape == placeholderShape.get()) {
    // Above eight children the compound keeps its own bounding tree; with fewer, going through
    // them one by one will do.
    compound = std::make_unique<btCompoundShape>(solids.size() > 8);
    for (int c : solids) {
      const ColliderSlot& cs = colliders[static_cast<size_t>(c)];
      compound->addChildShape(inverse * ShapeTransform(cs.world), cs.shape.get());
    }
    shape = compound.get();
  }
  // The body gets its new shape before the old compound is freed by the assignment below.
  rb.setCollisionShape(shape);
  bi.compound = std::move(compound);
  bs.hasShape = !solids.empty();
  // Comes after the shape and hasShape are set, because the inertia and the contact flag are
  // worked out from them.
  ApplyBodySettings(slot);
  bs.built = true;
  bi.dirty = false;
  membershipDirty = true;  // UpdateMembership puts it back into Bullet's world when it needs to be there
}

// Stores the target until SyncBodiesIn applies it in the next step. A null pointer leaves that
// part alone, and a later call before the step replaces an earlier one.
void PhysicsWorldImpl::RequestMove(Rigidbody& r, const Vec3* position, const Quat* rotation) {
  if (r.slot_ < 0) return;
  BodySlot& bs = bodies[static_cast<size_t>(r.slot_)];
  if (position) {
    bs.movePosition = *position;
    bs.moveRequested = true;
  }
  if (rotation) {
    bs.moveRotation = glm::normalize(*rotation);
    bs.rotateRequested = true;
  }
}

// --- joints ---

void PhysicsWorldImpl::AddJoint(Joint& j) {
  if (j.slot_ >= 0) return;
  int s = -1;
  if (!freeJoints.empty()) {
    s = freeJoints.back();
    freeJoints.pop_back();
  } else {
    joints.emplace_back();
    s = static_cast<int>(joints.size() - 1);
  }
  JointSlot& js = joints[static_cast<size_t>(s)];
  js.joint = &j;
  js.id = j.HandleId();
  js.spring = dynamic_cast<SpringJoint*>(&j) != nullptr;
  // The constraint itself is made by Step, once the bodies the joint names have slots.
  js.dirty = true;
  j.slot_ = s;
}

void PhysicsWorldImpl::RemoveJoint(Joint& j) {
  const int s = j.slot_;
  if (s < 0) return;
  DestroyConstraint(joints[static_cast<size_t>(s)]);
  joints[static_cast<size_t>(s)] = JointSlot{};
  freeJoints.push_back(s);
  j.slot_ = -1;
}

void PhysicsWorldImpl::JointChanged(Joint& j) {
  if (j.slot_ < 0) return;
  JointSlot& js = joints[static_cast<size_t>(j.slot_)];
  DestroyConstraint(js);
  js.dirty = true;
}

void PhysicsWorldImpl::DestroyConstraint(JointSlot& js) {
  // A kinematic body may be in Bullet's world only because of this joint, so membership has to be
  // worked out again.
  membershipDirty = true;
  if (js.constraint) {
    dynamics->removeConstraint(js.constraint.get());
    js.constraint.reset();
  }
  js.bodyA = js.bodyB = -1;
}

void PhysicsWorldImpl::MarkJointsOf(int bodySlot) {
  for (JointSlot& js : joints) {
    if (js.joint && (js.bodyA == bodySlot || js.bodyB == bodySlot)) {
      DestroyConstraint(js);
      js.dirty = true;
    }
  }
}

// Turns a joint into a Bullet constraint between its own body and the connected one. A missing
// body is replaced by the fixed world. Springs only record their bodies and anchor here.
void PhysicsWorldImpl::RebuildJoint(int slot) {
  JointSlot& js = joints[static_cast<size_t>(slot)];
  DestroyConstraint(js);
  Joint& j = *js.joint;
  // A broken joint gets no constraint, and clearing the flag stops Step from trying again.
  if (j.broken_) {
    js.dirty = false;
    return;
  }
  const Rigidbody* own = j.Object().GetComponent<Rigidbody>();
  const Rigidbody* connected = j.connectedBody_.Get();
  // Wait (stay dirty) until the bodies it names are in the world.
  if ((own && own->slot_ < 0) || (connected && connected->slot_ < 0)) return;
  js.dirty = false;
  // With no body on either side there is nothing to hold.
  if (!own && !connected) return;
  js.bodyA = own ? own->slot_ : -1;
  js.bodyB = connected ? connected->slot_ : -1;

  const Vec3 anchorWorld = j.GetTransform().TransformPoint(j.anchor_);
  const Transform& ta = own ? own->GetTransform() : j.GetTransform();
  const btTransform poseA =
      own ? Pose(ta.Position(), ta.Rotation()) : btTransform(btQuaternion::getIdentity());
  const btTransform poseB =
      connected ? Pose(connected->GetTransform().Position(), connected->GetTransform().Rotation())
                : btTransform(btQuaternion::getIdentity());
  Vec3 connectedWorld = anchorWorld;
  // A given connected anchor is in the connected body's space, or in world space without one. The
  // automatic one is the joint's anchor in its present place, written back to the component so
  // that it can be read there.
  if (!j.autoConfigureConnectedAnchor_) {
    connectedWorld =
        connected ? connected->GetTransform().TransformPoint(j.connectedAnchor_) : j.connectedAnchor_;
  } else {
    j.connectedAnchor_ =
        connected ? connected->GetTransform().InverseTransformPoint(anchorWorld) : anchorWorld;
  }
  js.worldAnchorB = connectedWorld;
  if (js.spring) return;  // springs push in ApplySprings

  // Bullet's shared fixed body has no mass and an identity pose, so pivots on that side are plain
  // world positions.
  btRigidBody& a = own ? *bodyInfo[static_cast<size_t>(js.bodyA)].rb : btTypedConstraint::getFixedBody();
  btRigidBody& b =
      connected ? *bodyInfo[static_cast<size_t>(js.bodyB)].rb : btTypedConstraint::getFixedBody();
  const btVector3 pivotA = poseA.inverse() * ToBt(anchorWorld);
  const btVector3 pivotB = poseB.inverse() * ToBt(connectedWorld);
  std::unique_ptr<btTypedConstraint> constraint;
  if (const auto* ball = dynamic_cast<const BallJoint*>(&j)) {
    if (!ball->HasLimits()) {
      constraint = std::make_unique<btPoint2PointConstraint>(a, b, pivotA, pivotB);
    } else {
      // Twist axis = frame x axis, from the joint's own object.
      const Vec3 axisWorld = glm::normalize(j.GetTransform().TransformDirection(
          glm::length(ball->Axis()) > 1e-6f ? ball->Axis() : Vec3(1, 0, 0)));
      const btVector3 x = ToBt(axisWorld);
      // The helper axis must not be parallel to x, or the cross product would vanish. For x = (0,
      // 1, 0) the second choice applies and gives y = (0, 0, 1) and z = (1, 0, 0).
      btVector3 y = btFabs(x.y()) < 0.9f ? btVector3(0, 1, 0).cross(x) : btVector3(1, 0, 0).cross(x);
      y.normalize();
      const btVector3 z = x.cross(y);
      // Bullet's constructor takes the numbers row by row, so this order puts the three axes into
      // the columns.
      const btMatrix3x3 basisWorld(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
      const btTransform frameWorld(basisWorld, ToBt(anchorWorld));
      const btTransform frameA = poseA.inverse() * frameWorld;
      btTransform frameB = poseB.inverse() * frameWorld;
      // Frame B takes its direction from the joint but its origin from the connected anchor, which
      // may be a different point when it was set by hand.
      frameB.setOrigin(pivotB);
      auto cone = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
      const float swing = glm::radians(ball->SwingLimit());
      cone->setLimit(swing, swing, glm::radians(ball->TwistLimit()));
      constraint = std::move(cone);
    }
  } else {
    // Fixed: the frames that hold the present relative pose.
    const btTransform frameWorld(poseA.getRotation(), ToBt(anchorWorld));
    btTransform frameB = poseB.inverse() * frameWorld;
    frameB.setOrigin(pivotB);
    constraint = std::make_unique<btFixedConstraint>(a, b, poseA.inverse() * frameWorld, frameB);
  }
  // Bullet compares impulses, not forces: a break force of 500 with a step of 0.02 gives a
  // threshold of 10. An infinite force leaves Bullet's default, which does not break.
  if (std::isfinite(j.breakForce_)) constraint->setBreakingImpulseThreshold(j.breakForce_ * fixedDt);
  // The second argument turns off contacts between the linked bodies, hence the negation.
  dynamics->addConstraint(constraint.get(), !j.enableCollision_);
  js.constraint = std::move(constraint);
  membershipDirty = true;
}

// Springs are not Bullet constraints: each one gives its two bodies opposite impulses just before
// the simulation runs. Pairs with coincident anchors are skipped because they have no direction to
// push along.
void PhysicsWorldImpl::ApplySprings() {
  for (JointSlot& js : joints) {
    if (!js.joint || !js.spring || js.dirty || !HandleTable::IsAlive(js.id)) continue;
    const auto& spring = static_cast<const SpringJoint&>(*js.joint);
    if (spring.broken_ || !spring.IsActiveAndEnabled()) continue;
    Rigidbody* a = js.bodyA >= 0 ? bodies[static_cast<size_t>(js.bodyA)].body : nullptr;
    Rigidbody* b = js.bodyB >= 0 ? bodies[static_cast<size_t>(js.bodyB)].body : nullptr;
    if (!a && !b) continue;
    const Vec3 pa = spring.GetTransform().TransformPoint(spring.anchor_);
    const Vec3 pb = b ? b->GetTransform().TransformPoint(spring.connectedAnchor_) : js.worldAnchorB;
    const Vec3 d = pb - pa;
    const float length = glm::length(d);
    if (length < 1e-6f) continue;
    // Between the two distances the spring is slack. With a range of 1 to 2, a length of 2.5 gives
    // a stretch of 0.5 and pulls, while 0.7 gives -0.3 and pushes. The inner max keeps the upper
    // bound from falling below the lower one, which clamp does not allow.
    const float held =
        std::clamp(length, spring.MinDistance(), std::max(spring.MinDistance(), spring.MaxDistance()));
    const float stretch = length - held;
    if (stretch == 0) continue;
    const Vec3 n = d / length;
    auto pointVelocity = [](const Rigidbody* r, const Vec3& p) {
      return r ? r->Velocity() + glm::cross(r->AngularVelocity(), p - r->Position()) : Vec3(0);
    };
    // How much the speed at p along n changes per unit of impulse, from the mass and from the
    // turning it causes. A side without a body adds nothing.
    auto inverseMassAlong = [&n](const Rigidbody* r, const Vec3& p) {
      if (!r) return 0.0f;
      const Vec3 rn = glm::cross(p - r->Position(), n);
      return r->InverseMass() + glm::dot(rn, r->InverseInertiaWorld() * rn);
    };
    const float w = inverseMassAlong(a, pa) + inverseMassAlong(b, pb);
    if (w <= 0) continue;
    // Implicit (backward Euler) spring along n: stable for any stiffness and inertia. The impulse J
    // changes the speed apart `v` to the v' that the spring and the damper ask for at the end of the
    // step.
    const float h = fixedDt;
    const float k = std::max(spring.Spring(), 0.0f);
    const float c = std::max(spring.Damper(), 0.0f);
    const float v = glm::dot(pointVelocity(b, pb) - pointVelocity(a, pa), n);
    // Solves v' = v - w h (k (stretch + h v') + c v') for v'. With w = 1, h = 0.02, k = 100, c =
    // 0, stretch 0.5 and v = 0 this is -1 / 1.04, about -0.96, so b is driven towards a.
    const float next = (v - w * h * k * stretch) / (1 + w * h * (k * h + c));
    const Vec3 impulse = n * ((next - v) / w);
    if (a) a->AddForceAtPosition(-impulse, pa, ForceMode::Impulse);
    if (b) b->AddForceAtPosition(impulse, pb, ForceMode::Impulse);
  }
}

// Bullet disables a constraint whose impulse passed its threshold during the step. Setting broken_
// keeps RebuildJoint from making it again.
void PhysicsWorldImpl::CheckBrokenJoints() {
  for (JointSlot& js : joints) {
    if (js.constraint && !js.constraint->isEnabled()) {
      js.joint->broken_ = true;
      DestroyConstraint(js);
    }
  }
}

// --- ropes ---

void PhysicsWorldImpl::AddRope(RopeActor& rope) {
  // A rope listed twice would be advanced twice in each step.
  for (const Ref<RopeActor>& r : ropes) {
    if (r.Raw() == &rope) return;
  }
  ropes.emplace_back(&rope);
}

void PhysicsWorldImpl::RemoveRope(RopeActor& rope) {
  ropes.erase(
      std::remove_if(ropes.begin(), ropes.end(), [&](const Ref<RopeActor>& r) { return r.Raw() == &rope; }),
      ropes.end());
}

// --- the step ---

void PhysicsWorldImpl::PurgeDeadAndRefreshLayers() {
  // What was destroyed during this frame leaves now (its hooks come at the end of the frame). Handles
  // die only by a Destroy call and layers change only through SetLayer: without either since the last
  // step there is nothing to look for.
  if (scene.DestroyRequests() == seenDestroyRequests && scene.LayerChanges() == seenLayerChanges) return;
  seenDestroyRequests = scene.DestroyRequests();
  seenLayerChanges = scene.LayerChanges();
  // Bodies go before colliders: RemoveBody hands living colliders to an ancestor's body or makes
  // them static, and the loop below then sees the final state.
  for (size_t s = 0; s < bodies.size(); ++s) {
    Rigidbody* body = bodies[s].body;
    if (!body) continue;
    BodyInfo& bi = bodyInfo[s];
    if (!HandleTable::IsAlive(bi.id)) {
      RemoveBody(*body);
      continue;
    }
    const int layer = ClampLayer(body->Object().Layer());
    if (layer == bi.layer) continue;
    bi.layer = layer;
    bi.dirty = bodiesDirty = true;
  }
  for (size_t s = 0; s < colliders.size(); ++s) {
    ColliderSlot& cs = colliders[s];
    if (!cs.collider) continue;
    if (!HandleTable::IsAlive(cs.id)) {
      RemoveCollider(*cs.collider);
      continue;
    }
    const int layer = ClampLayer(cs.collider->Object().Layer());
    if (layer == cs.layer) continue;
    // The leaf was inserted under the old layer, so it is removed and inserted again and not
    // merely updated.
    tree.Remove(cs.leaf);
    cs.layer = layer;
    tree.Insert(static_cast<int>(s), layer, cs.bounds, cs.leaf);
    Touch(static_cast<int>(s));
    // Only colliders with their own object are added again. Contacts of an attached collider
    // follow the layer of its body, while queries use the layer of its own object.
    if (cs.object) {
      DestroyOwnObject(static_cast<int>(s));
      CreateOwnObject(static_cast<int>(s));
    }
  }
  for (JointSlot& js : joints) {
    if (js.joint && !HandleTable::IsAlive(js.id)) RemoveJoint(*js.joint);
  }
  ropes.erase(std::remove_if(ropes.begin(), ropes.end(), [](const Ref<RopeActor>& r) { return !r; }),
              ropes.end());
}

void PhysicsWorldImpl::RefreshSlotLists() {
  if (!slotListsDirty) return;
  slotListsDirty = false;
  staticSlots.clear();
  triggerSlots.clear();
  for (size_t s = 0; s < colliders.size(); ++s) {
    const ColliderSlot& cs = colliders[s];
    if (!cs.collider) continue;
    // Every collider without a body counts here, movers and triggers included, so a trigger can
    // appear in both lists.
    if (cs.body < 0) staticSlots.push_back(static_cast<int>(s));
    if (cs.trigger) triggerSlots.push_back(static_cast<int>(s));
  }
}

void PhysicsWorldImpl::SyncStatics() {
  RefreshSlotLists();
  for (int s : staticSlots) {
    const ColliderSlot& cs = colliders[static_cast<size_t>(s)];
    if (!cs.collider || cs.body >= 0) continue;
    // Resting geometry gets tight leaves, while a mover's leaf has room so that small steps need
    // not change the tree.
    RefreshCollider(s, cs.mover ? kMovingMargin : 0.0f);
  }
}

// Reads the transforms and the stored move requests into the bodies before the simulation. A pose
// that differs from the last one exchanged counts as set from outside, and a request made for the
// same step is applied after it.
void PhysicsWorldImpl::SyncBodiesIn() {
  for (size_t s = 0; s < bodies.size(); ++s) {
    BodySlot& bs = bodies[s];
    if (!bs.body || !bs.built) continue;
    const Transform& t = *bs.transform;
    const Vec3 p = t.Position();
    const Quat q = t.Rotation();
    const bool teleported = !SamePose(p, q, bs.syncedPosition, bs.syncedRotation);
    const bool requested = bs.moveRequested || bs.rotateRequested;
    if (bs.kinematic && !bs.inWorld) {
      // Outside Bullet's world: the pose and the move's velocity stay here (the Bullet body catches
      // up when it is read or joins the world), so that crowds of kinematic bodies stay cheap.
      if (teleported) {
        bs.syncedPosition = p;
        bs.syncedRotation = q;
        bs.writeBack = true;
      }
      // The velocity of a kinematic body comes from its requested move alone, so without one it is
      // at rest, and after a jump too.
      bs.linearVelocity = bs.angularVelocity = Vec3(0);
      if (requested) {
        // Kept because the position is overwritten before the rotation is handled.
        const Vec3 fromPosition = bs.syncedPosition;
        if (bs.moveRequested) {
          // A move of 0.1 units in a step of 0.02 seconds is a velocity of 5 units per second.
          bs.linearVelocity = (bs.movePosition - bs.syncedPosition) / fixedDt;
          bs.syncedPosition = bs.movePosition;
        }
        if (bs.rotateRequested) {
          const btTransform from = Pose(fromPosition, bs.syncedRotation);
          bs.syncedRotation = bs.moveRotation;
          btVector3 linear;
          btVector3 angular;
          btTransformUtil::calculateVelocity(from, Pose(bs.syncedPosition, bs.syncedRotation), fixedDt,
                                             linear, angular);
          bs.angularVelocity = ToVec(angular);
        }
        bs.writeBack = true;
      }
      // The Bullet body is now behind the slot until Flush copies the pose and velocities over.
      bs.stale = true;
      bs.moveRequested = bs.rotateRequested = false;
      continue;
    }
    btRigidBody& rb = *bodyInfo[s].rb;
    if (teleported) {
      // Set from outside: a jump, no velocity from it.
      const btTransform pose = Pose(p, q);
      rb.setWorldTransform(pose);
      rb.setInterpolationWorldTransform(pose);
      bs.syncedPosition = p;
      bs.syncedRotation = q;
      bs.writeBack = true;
    }
    if (requested) {
      bs.syncedPosition = bs.moveRequested ? bs.movePosition : bs.syncedPosition;
      bs.syncedRotation = bs.rotateRequested ? bs.moveRotation : bs.syncedRotation;
      const btTransform target = Pose(bs.syncedPosition, bs.syncedRotation);
      rb.setWorldTransform(target);  // kinematic: Bullet derives the velocity from the move
      // A dynamic body is placed at its target and keeps the velocity it had. A kinematic one
      // keeps the old interpolation transform, from which Bullet reads how far it moved.
      if (!bs.kinematic) rb.setInterpolationWorldTransform(target);
      bs.writeBack = true;
    }
    if ((teleported || requested) && !bs.kinematic) {
      // The inverse inertia in world space depends on the rotation. A sleeping body also has to be
      // woken, or the simulation would leave it hanging at its new place.
      rb.updateInertiaTensor();
      rb.activate(true);
    }
    bs.moveRequested = bs.rotateRequested = false;
  }
}

// Writes the simulated poses to the transforms, then refreshes the colliders of bodies whose pose
// changed. Bodies that sleep and were not moved cost almost nothing.
void PhysicsWorldImpl::SyncBodiesOut() {
  if (bodyOrderDirty) {
    bodyOrder.clear();
    for (size_t s = 0; s < bodies.size(); ++s) {
      if (bodies[s].body) bodyOrder.push_back(static_cast<int>(s));
    }
    // Parents come first because writing a parent's transform carries its children along; each
    // child is then set to its own world pose. The serial breaks ties, so the order does not
    // depend on which slots were reused.
    std::sort(bodyOrder.begin(), bodyOrder.end(), [this](int x, int y) {
      const BodyInfo& a = bodyInfo[static_cast<size_t>(x)];
      const BodyInfo& b = bodyInfo[static_cast<size_t>(y)];
      return a.depth != b.depth ? a.depth < b.depth : a.serial < b.serial;
    });
    bodyOrderDirty = false;
  }
  for (int s : bodyOrder) {
    BodySlot& bs = bodies[static_cast<size_t>(s)];
    if (!bs.body || !bs.built) continue;
    Transform& t = *bs.transform;
    if (!bs.kinematic && bodyInfo[static_cast<size_t>(s)].rb->isActive()) {
      const btTransform& w = bodyInfo[static_cast<size_t>(s)].rb->getWorldTransform();
      bs.syncedPosition = ToVec(w.getOrigin());
      bs.syncedRotation = ToQuat(w.getRotation());
      t.SetPositionAndRotation(bs.syncedPosition, bs.syncedRotation);
      bs.writeBack = true;
    } else if (bs.writeBack) {
      // Writes only on a real difference, so that a transform that already holds the pose is not
      // changed needlessly.
      if (!SamePose(t.Position(), t.Rotation(), bs.syncedPosition, bs.syncedRotation)) {
        t.SetPositionAndRotation(bs.syncedPosition, bs.syncedRotation);
      }
    }
    if (!bs.writeBack) continue;
    bs.writeBack = false;
    // The motion since the leaves were last refreshed tells the tree which way to stretch them.
    const Vec3 motion = bs.syncedPosition - bs.leafCenter;
    bs.leafCenter = bs.syncedPosition;
    if (bs.collider >= 0) {
      RefreshCollider(bs.collider, kMovingMargin, motion);
    } else if (bs.collider == kSeveralColliders) {
      for (int c : bodyInfo[static_cast<size_t>(s)].colliders) RefreshCollider(c, kMovingMargin, motion);
    }
  }
}

// Decides which bodies and movers need to be in Bullet's world. It runs only after something set
// membershipDirty, such as a rebuilt body, a changed joint or a new layer matrix.
void PhysicsWorldImpl::UpdateMembership() {
  if (!membershipDirty) return;
  membershipDirty = false;
  dynamicLayers = 0;
  for (size_t s = 0; s < bodies.size(); ++s) {
    const BodySlot& bs = bodies[s];
    const BodyInfo& bi = bodyInfo[s];
    // One bit for each layer that holds a built dynamic body with a solid shape.
    if (bs.body && bs.built && bs.hasShape && !bi.rb->isKinematicObject()) dynamicLayers |= 1u << bi.layer;
  }
  std::vector<bool> jointed(bodies.size(), false);
  for (const JointSlot& js : joints) {
    if (!js.constraint) continue;
    if (js.bodyA >= 0) jointed[static_cast<size_t>(js.bodyA)] = true;
    if (js.bodyB >= 0) jointed[static_cast<size_t>(js.bodyB)] = true;
  }
  for (size_t s = 0; s < bodies.size(); ++s) {
    BodySlot& bs = bodies[s];
    if (!bs.body || !bs.built) continue;
    const BodyInfo& bi = bodyInfo[s];
    // Dynamic bodies are always needed. A kinematic one is needed if a joint holds it or its layer
    // may meet a dynamic one: with dynamic bodies on layer 5 alone, dynamicLayers is 32 and the
    // row must have that bit.
    const bool needed = !bi.rb->isKinematicObject() || jointed[s] || (Row(bi.layer) & dynamicLayers) != 0;
    if (needed) {
      AddToBullet(static_cast<int>(s));
    } else {
      RemoveFromBullet(static_cast<int>(s));
    }
  }
  for (ColliderSlot& cs : colliders) {
    // Skips movers that are already where they belong, so each remaining one has to change sides.
    if (!cs.object || !cs.mover || cs.objectInWorld == MoverNeedsBullet(cs)) continue;
    cs.objectInWorld = !cs.objectInWorld;
    if (cs.objectInWorld) {
      dynamics->addCollisionObject(cs.object.get(), Group(cs.layer), Mask(Row(cs.layer)));
    } else {
      dynamics->removeCollisionObject(cs.object.get());
    }
  }
}

// Advances the world by one step of exactly dt: with 0 substeps Bullet neither splits the time nor
// interpolates poses. The order matters, since each stage reads what the one before has settled.
void PhysicsWorldImpl::Step(float dt) {
  tracker.unloading = false;
  // Set before the rebuilds, which use it to convert drag into damping and break forces into
  // impulses.
  fixedDt = dt;
  // 1. Leave, join, rebuild.
  PurgeDeadAndRefreshLayers();
  if (bodiesDirty) {
    bodiesDirty = false;
    for (size_t s = 0; s < bodies.size(); ++s) {
      if (bodies[s].body && bodyInfo[s].dirty) RebuildBody(static_cast<int>(s));
    }
  }
  // Rebuilt bodies no longer point to their old shapes, so the retired ones can be freed now.
  // Doing this before the loop above would leave those bodies with dangling pointers.
  retiredShapes.clear();
  for (size_t s = 0; s < joints.size(); ++s) {
    if (joints[s].joint && joints[s].dirty) RebuildJoint(static_cast<int>(s));
  }
  // Comes after the joints, because a new constraint can bring a kinematic body into Bullet's
  // world.
  UpdateMembership();
  // 2. Transforms into the simulation.
  SyncStatics();
  SyncBodiesIn();
  // 3. Springs and ropes.
  ApplySprings();
  // The size is read again on each pass and a dead reference gives null, so the loop copes with a
  // list that changes while a rope runs.
  for (size_t i = 0; i < ropes.size(); ++i) {
    if (RopeActor* rope = ropes[i].Get()) rope->Step(dt, gravity, *this);
  }
  // 4. Rigid bodies.
  dynamics->stepSimulation(dt, 0);
  // 5. Poses back to the transforms.
  SyncBodiesOut();
  CheckBrokenJoints();
  tree.Optimize();
  // 6. Trigger overlaps.
  RefreshSlotLists();
  // Runs last, so that overlaps are found with the poses this step produced.
  tracker.Update(*this);
}

// --- queries ---

int PhysicsWorldImpl::OverlapSphere(const Vec3& center, float radius, Collider** results, int maxResults,
                                    uint32_t mask, QueryTriggers triggers) const {
  // Written as a negation so that a NaN radius is refused as well as a negative one.
  if (!results || maxResults <= 0 || !(radius >= 0)) return 0;
  // The scratch lists belong to the world and are shared by the const queries, so one query must
  // end before another starts, on any thread.
  queryScratch.clear();
  tree.Query({center - Vec3(radius), center + Vec3(radius)}, mask, queryScratch);
  hitScratch.clear();
  for (int s : queryScratch) {
    const ColliderSlot& cs = colliders[static_cast<size_t>(s)];
    if (cs.trigger && triggers == QueryTriggers::Ignore) continue;
    // A collider destroyed since the last step keeps its slot until it is removed, so it is passed
    // over here.
    if (!HandleTable::IsAlive(cs.id)) continue;
    if (physics_detail::SphereOverlaps(center, radius, cs.world))
      hitScratch.emplace_back(cs.serial, cs.collider);
  }
  // When more are found than fit, those with the lowest serials are kept. With five hits and room
  // for three, nth_element brings the three lowest to the front and the sort puts them in order,
  // whatever order the tree gave.
  const size_t n = std::min(hitScratch.size(), static_cast<size_t>(maxResults));
  auto bySerial = [](const auto& x, const auto& y) { return x.first < y.first; };
  if (hitScratch.size() > n)
    std::nth_element(hitScratch.begin(), hitScratch.begin() + static_cast<long>(n), hitScratch.end(),
                     bySerial);
  std::sort(hitScratch.begin(), hitScratch.begin() + static_cast<long>(n), bySerial);
  for (size_t i = 0; i < n; ++i) results[i] = hitScratch[i].second;
  return static_cast<int>(n);
}

bool PhysicsWorldImpl::CheckSphere(const Vec3& center, float radius, uint32_t mask,
                                   QueryTriggers triggers) const {
  // Works like OverlapSphere but stops at the first touch, so it needs neither the hit list nor
  // the sorting.
  if (!(radius >= 0)) return false;
  queryScratch.clear();
  tree.Query({center - Vec3(radius), center + Vec3(radius)}, mask, queryScratch);
  for (int s : queryScratch) {
    const ColliderSlot& cs = colliders[static_cast<size_t>(s)];
    if (cs.trigger && triggers == QueryTriggers::Ignore) continue;
    if (!HandleTable::IsAlive(cs.id)) continue;
    if (physics_detail::SphereOverlaps(center, radius, cs.world)) return true;
  }
  return false;
}

bool PhysicsWorldImpl::Cast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                            RaycastHit& hit, uint32_t mask, QueryTriggers triggers) const {
  const float length = glm::length(direction);
  // The direction may have any length but zero. NaN in any of the three values fails its
  // comparison and counts as no hit.
  if (!(length > 1e-9f) || !(maxDistance >= 0) || !(radius >= 0)) return false;
  const Vec3 dir = direction / length;
  const float reach = std::min(maxDistance, kMaxCastDistance);
  queryScratch.clear();
  tree.Sweep(origin, dir, reach, Vec3(radius), mask, queryScratch);
  const ColliderSlot* best = nullptr;
  physics_detail::CastHit bestHit;
  for (int s : queryScratch) {
    const ColliderSlot& cs = colliders[static_cast<size_t>(s)];
    if (cs.trigger && triggers == QueryTriggers::Ignore) continue;
    if (!HandleTable::IsAlive(cs.id)) continue;
    physics_detail::CastHit h;
    if (!physics_detail::SphereCast(origin, radius, dir, reach, cs.world, h)) continue;
    // The nearest hit wins. At equal distance the lower serial does, so the answer does not depend
    // on the order in which the tree lists its candidates.
    if (!best || h.distance < bestHit.distance ||
        (h.distance == bestHit.distance && cs.serial < best->serial)) {
      best = &cs;
      bestHit = h;
    }
  }
  // On a miss the caller's hit is left untouched.
  if (!best) return false;
  hit.collider = best->collider;
  // Colliders without a body, movers among them, report a null rigidbody.
  hit.rigidbody = best->body >= 0 ? bodies[static_cast<size_t>(best->body)].body : nullptr;
  hit.point = bestHit.point;
  hit.normal = bestHit.normal;
  hit.distance = bestHit.distance;
  return true;
}

}  // namespace engine
