/*
 * Turns the scene's surfaces, obstacles and static colliders into a Detour navigation mesh,
 * answers path, reach, random point and ray queries on it, and drives the crowd that walks the
 * agents. Changes only raise buildDue_; the bake itself runs through BuildIfDue, which queries,
 * fixed steps and frames call before they touch impl_. A bake throws away the old mesh and crowd
 * together, so each agent's crowdIndex_ is set to -1 first and given out again by PlaceAgent.
 * After a failed bake impl_ stays null, and HasNavMesh guards the later use of it.
 */
#include "engine/nav/NavMeshSystem.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/core/Random.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/detail/NavMeshImpl.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Caps the polygons of a path as well as its corners. A route through more polygons is cut at this
// many, which CalculatePath then reports as Partial.
constexpr int kMaxPathPolys = 512;
// Bounds the search for a point on one island. An island that gets 5% of the draws is missed by
// all 64 with a chance of about 0.95^64, or 4%.
constexpr int kReachableDraws = 64;
constexpr float kFacedRadians = 1e-5f;  // a walker facing its way within this turns no further
constexpr float kArrivalSlack = 0.05f;  // metres; the crowd closes in on a goal only asymptotically

// Detour draws random points through a plain function: it reads the caller's Random through this.
thread_local Random* drawSource = nullptr;
// Works only while a caller has drawSource set: the pointer is null outside the two random point
// queries.
float DrawUnit() {
  return drawSource->Value();
}

std::string PathOf(const SceneObject& o) {
  std::string path = o.Name();
  for (const Transform* t = o.GetTransform().Parent(); t; t = t->Parent())
    path = t->Object().Name() + "/" + path;
  return path;
}

// The eight corners of a box `size` centred on `center`, in `object`'s local space, in world space.
void BoxCorners(const Transform& object, const Vec3& center, const Vec3& size, Vec3 (&out)[8]) {
  const Mat4& world = object.LocalToWorld();
  for (int i = 0; i < 8; ++i) {
    // Each bit of i picks a side: i = 5 (binary 101) gives (+0.5, -0.5, +0.5). NavGeometry::AddBox
    // expects this same corner order.
    const Vec3 sign((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    out[i] = Vec3(world * Vec4(center + sign * size, 1));
  }
}

// A NavSurface or NavObstacle: its own box, else its object's BoxCollider. False when it has neither.
template <class Marker>
bool MarkerBox(const Marker& m, Vec3 (&corners)[8], bool& flat) {
  Vec3 size = m.Size();
  Vec3 center = m.Center();
  // Only a size of zero on all three axes falls back to the collider; (4, 0, 4) is kept as a
  // plane.
  if (size == Vec3(0, 0, 0)) {
    const BoxCollider* box = m.Object().template GetComponent<BoxCollider>();
    if (!box) return false;
    size = box->Size();
    center = box->Center();
  }
  flat = size.y == 0;
  BoxCorners(m.GetTransform(), center, size, corners);
  return true;
}

// Whether `o` or an ancestor carries a T. Counts components destroyed this frame too: a collider
// leaving with its whole object still had its Rigidbody.
template <class T>
bool HasInParent(const SceneObject& o) {
  for (const Transform* t = &o.GetTransform(); t; t = t->Parent()) {
    for (const auto& c : t->Object().Components()) {
      if (dynamic_cast<const T*>(c.get())) return true;
    }
  }
  return false;
}

// True when `c`, in the world, is static level geometry the mesh should route around.
bool BlocksAsStatic(const Collider& c) {
  // A CharacterController is itself a Collider, so without this test a character would be baked as
  // a wall where it happens to stand.
  if (c.IsTrigger() || dynamic_cast<const CharacterController*>(&c)) return false;
  const SceneObject& o = c.Object();
  // Objects with a marker are left out because Build adds them in its own loops; a floor's own
  // collider would otherwise block the floor it defines.
  return !HasInParent<Rigidbody>(o) && !HasInParent<NavAgent>(o) && !o.GetComponent<NavSurface>() &&
         !o.GetComponent<NavObstacle>();
}

// What the bake takes: enabled and not destroyed this frame (its OnDisable runs at the frame's end).
bool Baked(const Component& c) {
  return c.IsActiveAndEnabled() && !c.IsDestroyed();
}

}  // namespace

NavMeshSystem::NavMeshSystem(Scene& scene) : scene_(scene) {}

NavMeshSystem::~NavMeshSystem() {
  // Agents may outlive the system, and their indices would then point into a crowd that is gone.
  for (NavAgent* a : agents_) a->crowdIndex_ = -1;
}

bool NavMeshSystem::HasNavMesh() const {
  return impl_ && impl_->crowd;
}

int NavMeshSystem::PolygonCount() const {
  return impl_ ? impl_->polygons : 0;
}

bool NavMeshSystem::Build() {
  const auto began = std::chrono::steady_clock::now();
  WatchColliders();
  // Cleared before the outcome is known, so a failing bake runs once per request rather than at
  // every query and step.
  buildDue_ = false;
  ++buildCount_;
  for (NavAgent* a : agents_) a->crowdIndex_ = -1;
  impl_.reset();
  lastError_.clear();

  // Phase 1: gather the floor and what blocks it.
  NavGeometry geometry;
  // Collected instead of returning at the first one, so a single message names every faulty
  // marker. One fault is enough to fail the whole bake.
  std::vector<std::string> faults;
  Vec3 corners[8];
  bool flat = false;
  for (NavSurface* s : scene_.FindComponents<NavSurface>()) {
    if (!Baked(*s)) continue;
    if (!MarkerBox(*s, corners, flat)) {
      faults.push_back(fmt::format("NavSurface on '{}': size is zero and the object has no BoxCollider",
                                   PathOf(s->Object())));
    } else if (flat) {
      // With zero height the top and bottom corners coincide. The order 2, 6, 7, 3 runs (-x,-z),
      // (-x,+z), (+x,+z), (+x,-z), which makes the face point up.
      geometry.AddQuad(corners[2], corners[6], corners[7], corners[3], true);
    } else {
      geometry.AddBox(corners, true);
    }
  }
  for (NavObstacle* o : scene_.FindComponents<NavObstacle>()) {
    if (!Baked(*o)) continue;
    if (!MarkerBox(*o, corners, flat)) {
      faults.push_back(fmt::format("NavObstacle on '{}': size is zero and the object has no BoxCollider",
                                   PathOf(o->Object())));
    } else {
      geometry.AddBox(corners, false);
    }
  }
  if (settings_.staticCollidersAreObstacles) {
    for (Collider* c : scene_.FindComponents<Collider>()) {
      if (!Baked(*c) || !BlocksAsStatic(*c)) continue;
      if (const auto* box = dynamic_cast<const BoxCollider*>(c)) {
        BoxCorners(c->GetTransform(), box->Center(), box->Size(), corners);
      } else {
        // Other shapes are blocked by their axis-aligned world bounds, so a round or turned
        // collider takes away more floor than its shape covers.
        const Bounds b = c->WorldBounds();
        for (int i = 0; i < 8; ++i) {
          corners[i] =
              Vec3((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
        }
      }
      geometry.AddBox(corners, false);
    }
  }

  // Phase 2: bake.
  auto made = std::make_unique<NavMeshImpl>();
  if (!faults.empty()) {
    lastError_ =
        fmt::format("navigation of scene '{}': {}", scene_.ActiveSceneName(), fmt::join(faults, "; "));
  } else if (!geometry.HasWalkable()) {
    lastError_ = fmt::format("navigation of scene '{}': nothing is walkable (no enabled NavSurface)",
                             scene_.ActiveSceneName());
  } else if (std::string error; !made->Bake(geometry, settings_, error)) {
    lastError_ = fmt::format("navigation of scene '{}': {}", scene_.ActiveSceneName(), error);
  } else {
    impl_ = std::move(made);
  }
  // Covers gathering and baking, but not putting the agents back.
  lastBuildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  if (!impl_) {
    spdlog::error("{}", lastError_);
    return false;
  }
  spdlog::debug("navigation of scene '{}': bake {} ({} polygons, {:.1f} ms)", scene_.ActiveSceneName(),
                buildCount_, impl_->polygons, lastBuildMs_);

  // Phase 3: put the enabled agents back, with their destinations.
  for (NavAgent* a : agents_) {
    PlaceAgent(*a);
    // Agents that had arrived are only placed, not sent off again. A failed bake returns before
    // this loop and leaves the destinations as they were, so the next bake that succeeds asks for
    // them again.
    if (a->hasDestination_ && !a->arrived_ && !a->RequestPath()) a->hasDestination_ = false;
  }
  return true;
}

void NavMeshSystem::WatchColliders() {
  if (watchingColliders_) return;
  watchingColliders_ = true;
  scene_.GetSystem<PhysicsWorld>().ColliderPresenceChanged().Add(Callback<Collider&, bool>::Function(
      [this](Collider& c, bool inWorld) { OnColliderPresence(c, inWorld); }, &life_));
}

void NavMeshSystem::OnColliderPresence(Collider& collider, bool /*inWorld*/) {
  // Entering and leaving both change the floor, so the direction is ignored. This only raises the
  // flag, which keeps it cheap when many colliders change at once.
  if (HasNavMesh() && settings_.staticCollidersAreObstacles && BlocksAsStatic(collider)) RequestRebuild();
}

void NavMeshSystem::BuildIfDue() {
  if (buildDue_) Build();
}

void NavMeshSystem::BeforeUpdate(float /*dt*/) {
  BuildIfDue();
}

void NavMeshSystem::OnUnload() {
  // Must come before the crowd is freed: agents removed later then see -1 and skip the crowd.
  // Raising buildDue_ below makes the next level bake at its first step, frame or query.
  for (NavAgent* a : agents_) a->crowdIndex_ = -1;
  impl_.reset();
  lastError_.clear();
  buildDue_ = true;
}

void NavMeshSystem::FixedStep(float dt) {
  BuildIfDue();
  if (!HasNavMesh()) return;
  NavCrowd& crowd = *impl_->crowd;
  // Phase 1: plan requested paths, steer, avoid, move.
  crowd.Update(dt);

  const Vec3 up(0, 1, 0);
  for (NavAgent* a : agents_) {
    // Not in the crowd: PlaceAgent found it full or found no mesh near the agent.
    if (a->crowdIndex_ < 0) continue;
    const NavCrowd::Walker& w = crowd.Get(a->crowdIndex_);
    // Phase 2: stop at the end of the path.
    if (a->hasDestination_ && !a->arrived_ && w.target == NavTargetState::Valid &&
        a->RemainingDistance() <= std::max(a->stoppingDistance_, kArrivalSlack)) {
      // Only a Valid target gets here. A failed plan resets the corridor to the walker's own
      // position, so its remaining distance would look like an arrival. The walker brakes from the
      // next Update on, and may still roll a little after arrived_ is set.
      crowd.ResetTarget(a->crowdIndex_);
      a->arrived_ = true;
    }
    // Phase 3: write the pose back.
    Transform& t = a->GetTransform();
    // The crowd's position wins: a transform moved by other code is put back here at the next
    // step.
    const Vec3 position = w.pos;
    if (t.Position() != position) t.SetPosition(position);
    if (a->updateRotation_) {
      const Vec3 v(w.vel.x, 0, w.vel.z);
      // The limit is on the squared speed, so below 0.01 m/s the agent keeps its heading instead
      // of following a direction that is mostly noise.
      if (glm::dot(v, v) > 1e-4f) {
        // The turn from where it faces towards where it walks, about the vertical.
        const Vec3 f = t.Forward();
        // Cross and dot product give the signed angle whatever the lengths of f and v. Facing
        // (0,0,1) and walking (1,0,0) gives atan2(1, 0), a turn of +90 degrees about +y.
        float turn = std::atan2(f.z * v.x - f.x * v.z, f.x * v.x + f.z * v.z);
        const float most = glm::radians(a->angularSpeed_) * dt;
        // At 120 degrees per second and a step of 0.02 s, for example, the turn is held to 2.4
        // degrees.
        turn = std::clamp(turn, -most, most);
        if (std::fabs(turn) > kFacedRadians)
          t.SetRotation(glm::normalize(glm::angleAxis(turn, up) * t.Rotation()));
      }
    }
  }
}

void NavMeshSystem::AddAgent(NavAgent& agent) {
  agents_.push_back(&agent);
  // Without a mesh the agent just waits in agents_, and the next successful Build places it.
  if (HasNavMesh()) PlaceAgent(agent);
}

void NavMeshSystem::RemoveAgent(NavAgent& agent) {
  agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
  if (agent.crowdIndex_ >= 0 && HasNavMesh()) impl_->crowd->Remove(agent.crowdIndex_);
  // The crowd hands freed slots to later walkers, so an index kept here could come to steer
  // someone else's.
  agent.crowdIndex_ = -1;
}

// Needs a mesh and an agent whose crowdIndex_ is -1; both early returns leave it at -1, so the
// agent stays registered but does not move.
void NavMeshSystem::PlaceAgent(NavAgent& agent) {
  NavCrowd& crowd = *impl_->crowd;
  const Vec3 at = agent.GetTransform().Position();
  if (crowd.Count() >= settings_.maxAgents) {
    spdlog::error("navigation: the crowd is full ({} agents); NavAgent on '{}' stays off the mesh",
                  settings_.maxAgents, PathOf(agent.Object()));
    return;
  }
  const int index = crowd.Add(at, CrowdParams(agent, settings_.maxAgentRadius));
  if (index < 0) {
    spdlog::error("navigation: NavAgent on '{}' at ({}, {}, {}) is not on the navigation mesh",
                  PathOf(agent.Object()), at.x, at.y, at.z);
    return;
  }
  agent.crowdIndex_ = index;
  // Add snaps to the mesh, so the transform is moved along at once and agrees with the walker
  // before the first step.
  agent.GetTransform().SetPosition(crowd.Get(index).pos);
}

bool NavMeshSystem::SamplePosition(const Vec3& point, float maxDistance, Vec3& out) {
  BuildIfDue();
  // Written as a negated comparison so that NaN is refused along with negative distances.
  if (!HasNavMesh() || !(maxDistance >= 0)) return false;
  Vec3 nearest;
  if (!impl_->Nearest(point, Vec3(maxDistance), nearest)) return false;
  // Nearest searches a box, whose corners lie beyond the radius: with a maxDistance of 2, a point
  // 1.5 m off in both x and z is about 2.12 m away and is refused.
  if (glm::distance(point, nearest) > maxDistance) return false;
  out = nearest;
  return true;
}

bool NavMeshSystem::CalculatePath(const Vec3& start, const Vec3& end, NavPath& out) {
  out.corners.clear();
  out.status = NavPathStatus::Invalid;
  BuildIfDue();
  if (!HasNavMesh()) return false;
  const dtNavMeshQuery& q = *impl_->query;
  Vec3 from, to;
  const dtPolyRef startRef = impl_->Nearest(start, settings_.destinationSearchExtents, from);
  const dtPolyRef endRef = impl_->Nearest(end, settings_.destinationSearchExtents, to);
  // Comparing islands first spares a search that cannot reach the end, which Detour would answer
  // with a path to the closest point it found.
  if (!startRef || !endRef || impl_->Island(startRef) != impl_->Island(endRef)) return false;

  dtPolyRef polys[kMaxPathPolys];
  int count = 0;
  const dtStatus status =
      q.findPath(startRef, endRef, &from.x, &to.x, &impl_->filter, polys, &count, kMaxPathPolys);
  if (dtStatusFailed(status) || count == 0) return false;
  bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[count - 1] != endRef;
  // Moves the end, in place, onto the last polygon reached, so the corners finish inside the
  // corridor that was found.
  if (partial) q.closestPointOnPoly(polys[count - 1], &to.x, &to.x, nullptr);

  std::vector<float> corners(static_cast<size_t>(kMaxPathPolys) * 3);
  int cornerCount = 0;
  if (dtStatusFailed(q.findStraightPath(&from.x, &to.x, polys, count, corners.data(), nullptr, nullptr,
                                        &cornerCount, kMaxPathPolys))) {
    return false;
  }
  for (int i = 0; i < cornerCount; ++i) out.corners.push_back(ToVec3(&corners[static_cast<size_t>(i) * 3]));
  out.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  return true;
}

bool NavMeshSystem::IsReachable(const Vec3& from, const Vec3& to) {
  BuildIfDue();
  if (!HasNavMesh()) return false;
  Vec3 a, b;
  const dtPolyRef fromRef = impl_->Nearest(from, settings_.destinationSearchExtents, a);
  const dtPolyRef toRef = impl_->Nearest(to, settings_.destinationSearchExtents, b);
  return fromRef && toRef && impl_->Island(fromRef) == impl_->Island(toRef);
}

bool NavMeshSystem::RandomPoint(Random& random, Vec3& out) {
  BuildIfDue();
  if (!HasNavMesh()) return false;
  drawSource = &random;
  dtPolyRef ref = 0;
  float p[3];
  const dtStatus status = impl_->query->findRandomPoint(&impl_->filter, &DrawUnit, &ref, p);
  drawSource = nullptr;
  if (dtStatusFailed(status) || !ref) return false;
  out = ToVec3(p);
  return true;
}

bool NavMeshSystem::RandomPointReachableFrom(const Vec3& from, Random& random, Vec3& out) {
  BuildIfDue();
  if (!HasNavMesh()) return false;
  Vec3 snapped;
  // Off the mesh Nearest yields 0 and Island turns that into -1, so the one test below covers
  // both.
  const int island = impl_->Island(impl_->Nearest(from, settings_.destinationSearchExtents, snapped));
  if (island < 0) return false;
  drawSource = &random;
  bool found = false;
  // Draws over the whole mesh and rejects points on other islands. It can fail on a small island
  // that does exist, and it takes a varying number of values from `random`.
  for (int i = 0; i < kReachableDraws && !found; ++i) {
    dtPolyRef ref = 0;
    float p[3];
    if (dtStatusSucceed(impl_->query->findRandomPoint(&impl_->filter, &DrawUnit, &ref, p)) &&
        impl_->Island(ref) == island) {
      out = ToVec3(p);
      found = true;
    }
  }
  drawSource = nullptr;
  return found;
}

bool NavMeshSystem::Raycast(const Vec3& start, const Vec3& end, NavRaycastHit& hit) {
  hit = NavRaycastHit{start, Vec3(0, 0, 0), 0};
  BuildIfDue();
  if (!HasNavMesh()) return false;
  Vec3 from;
  const dtPolyRef startRef = impl_->Nearest(start, settings_.destinationSearchExtents, from);
  if (!startRef) return false;
  float t = 0;
  float normal[3] = {0, 0, 0};
  dtPolyRef polys[kMaxPathPolys];
  int count = 0;
  if (dtStatusFailed(impl_->query->raycast(startRef, &from.x, &end.x, &impl_->filter, &t, normal, polys,
                                           &count, kMaxPathPolys))) {
    return false;
  }
  const bool blocked = t < std::numeric_limits<float>::max();  // Detour: FLT_MAX when the end was reached
  // t is the fraction of the way to `end`: 0.25 on an 8 m ray stops after 2 m. The unblocked case
  // must not use t, as FLT_MAX would overflow the product.
  const Vec3 stop = blocked ? from + (end - from) * t : end;
  // The ray ignores height, so the start's height stands in until the polygon below supplies the
  // real one, and remains if that lookup fails.
  hit.position = Vec3(stop.x, from.y, stop.z);
  // The height of the stopping point on the last polygon crossed.
  if (count > 0) {
    float h = 0;
    if (dtStatusSucceed(impl_->query->getPolyHeight(polys[count - 1], &hit.position.x, &h)))
      hit.position.y = h;
  }
  hit.normal = ToVec3(normal);
  // Measured from the snapped start, not from `start` as it was passed in.
  hit.distance = glm::distance(from, hit.position);
  return blocked;
}

}  // namespace engine
