#include "engine/nav/detail/NavCrowd.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kMaxPathPolys = 512;
constexpr int kMaxRouteCorners = 64;
constexpr int kSteerCorners = 4;
constexpr int kCornerSteps = 5;         // a walker among others plans its next corners this often
constexpr float kCornerNear = 0.3f;     // and when it comes this near the next one
constexpr int kMaxAvoided = 3;          // neighbours a walker steers round at once
constexpr float kCatchUpMetres = 1.0f;  // a walker walking its corners lets its corridor lag this far
constexpr float kMeetSeconds = 0.3f;    // the neighbour range reaches this far ahead at full speed
constexpr float kSeparationWeight = 2.0f;
constexpr float kCellsPerReach = 2;  // neighbour grid cells across the largest reach
constexpr int kCollisionIterations = 4;
constexpr float kCollisionResolve = 0.7f;
constexpr float kAvoidSlack = 0.1f;     // metres kept between walkers passing each other
constexpr float kThreatSeconds = 0.6f;  // a walker steers round another it would touch this soon

Vec3 Flat(const Vec3& v) {
  return Vec3(v.x, 0, v.z);
}

float FlatLengthSquared(const Vec3& v) {
  return v.x * v.x + v.z * v.z;
}

}  // namespace

NavCrowd::NavCrowd(dtNavMeshQuery& query, const dtQueryFilter& filter, const Vec3& placementExtents)
    : query_(query), filter_(filter), placementExtents_(placementExtents) {
  avoidance_.init(kMaxNeighbours, 0);
  // Modest sampling: hundreds of walkers may meet in one step.
  avoidanceParams_.velBias = 0.4f;
  avoidanceParams_.weightDesVel = 2.0f;
  avoidanceParams_.weightCurVel = 0.75f;
  avoidanceParams_.weightSide = 0.75f;
  avoidanceParams_.weightToi = 2.5f;
  avoidanceParams_.horizTime = 2.5f;
  avoidanceParams_.gridSize = 33;
  avoidanceParams_.adaptiveDivs = 5;
  avoidanceParams_.adaptiveRings = 2;
  avoidanceParams_.adaptiveDepth = 1;
  pathScratch_.resize(kMaxPathPolys);
  cornerScratch_.resize(static_cast<size_t>(kMaxRouteCorners) * 3);
  flagScratch_.resize(kMaxRouteCorners);
}

int NavCrowd::Add(const Vec3& pos, const NavWalkerParams& params) {
  dtPolyRef ref = 0;
  float nearest[3] = {pos.x, pos.y, pos.z};
  if (dtStatusFailed(query_.findNearestPoly(&pos.x, &placementExtents_.x, &filter_, &ref, nearest)) || !ref) {
    return -1;
  }
  int slot = -1;
  if (!free_.empty()) {
    auto lowest = std::min_element(free_.begin(), free_.end());
    slot = *lowest;
    free_.erase(lowest);
  } else {
    slot = static_cast<int>(walkers_.size());
    walkers_.emplace_back();
  }
  auto w = std::make_unique<Walker>();
  w->params = params;
  w->corridor.init(kMaxPathPolys);
  w->pos = Vec3(nearest[0], nearest[1], nearest[2]);
  w->corridor.reset(ref, &w->pos.x);
  w->corridorPos = w->pos;
  walkers_[static_cast<size_t>(slot)] = std::move(w);
  active_.insert(std::upper_bound(active_.begin(), active_.end(), slot), slot);
  return slot;
}

void NavCrowd::Remove(int slot) {
  if (!Holds(slot)) return;
  walkers_[static_cast<size_t>(slot)].reset();
  free_.push_back(slot);
  active_.erase(std::lower_bound(active_.begin(), active_.end(), slot));
}

void NavCrowd::SetParams(int slot, const NavWalkerParams& params) {
  Edit(slot).params = params;
}

bool NavCrowd::RequestTarget(int slot, dtPolyRef ref, const Vec3& pos) {
  if (!ref) return false;
  Walker& w = Edit(slot);
  w.targetRef = ref;
  w.targetPos = pos;
  w.target = NavTargetState::Pending;
  w.partial = false;
  return true;
}

void NavCrowd::ResetTarget(int slot) {
  Walker& w = Edit(slot);
  w.target = NavTargetState::None;
  w.targetRef = 0;
  w.partial = false;
  // It brakes along the corners it was walking.
}

dtPolyRef NavCrowd::Poly(int slot) const {
  return Get(slot).corridor.getFirstPoly();
}

float NavCrowd::RemainingDistance(int slot) const {
  const Walker& w = Get(slot);
  float distance = 0;
  Vec3 last = w.pos;
  if (w.next < w.route.size()) {
    distance = glm::distance(w.pos, w.route[w.next]) + w.routeTail[w.next];
    last = w.route.back();
  }
  if (!w.routeReachesEnd) {
    const float* target = w.corridor.getTarget();
    distance += glm::distance(last, Vec3(target[0], target[1], target[2]));
  }
  return distance;
}

float NavCrowd::Range(const Walker& w) const {
  return std::max(4 * w.params.radius, 2 * w.params.radius + w.params.maxSpeed * kMeetSeconds);
}

void NavCrowd::CatchUp(Walker& w) {
  if (w.pos == w.corridorPos) return;
  w.corridor.movePosition(&w.pos.x, &query_, &filter_);
  const float* p = w.corridor.getPos();
  w.pos = Vec3(p[0], p[1], p[2]);
  w.corridorPos = w.pos;
}

void NavCrowd::MeasureRoute(Walker& w) {
  w.routeTail.assign(w.route.size(), 0.0f);
  for (size_t i = w.route.size(); i-- > 1;)
    w.routeTail[i - 1] = w.routeTail[i] + glm::distance(w.route[i - 1], w.route[i]);
}

void NavCrowd::ClearRoute(Walker& w) {
  w.route.clear();
  w.routeTail.clear();
  w.next = 0;
  w.routeReachesEnd = true;
  w.routeStale = false;
}

void NavCrowd::Plan(Walker& w) {
  CatchUp(w);
  ClearRoute(w);
  const dtPolyRef start = w.corridor.getFirstPoly();
  int count = 0;
  const dtStatus status = query_.findPath(start, w.targetRef, &w.pos.x, &w.targetPos.x, &filter_,
                                          pathScratch_.data(), &count, kMaxPathPolys);
  if (!start || dtStatusFailed(status) || count == 0) {
    w.target = NavTargetState::Failed;
    w.corridor.reset(start, &w.pos.x);
    return;
  }
  Vec3 end = w.targetPos;
  w.partial = dtStatusDetail(status, DT_PARTIAL_RESULT) ||
              pathScratch_[static_cast<size_t>(count - 1)] != w.targetRef;
  if (w.partial)
    query_.closestPointOnPoly(pathScratch_[static_cast<size_t>(count - 1)], &w.targetPos.x, &end.x, nullptr);
  w.corridor.setCorridor(&end.x, pathScratch_.data(), count);
  w.target = NavTargetState::Valid;
  BuildRoute(w);
}

void NavCrowd::BuildRoute(Walker& w) {
  CatchUp(w);
  ClearRoute(w);
  int count = 0;
  if (dtStatusFailed(query_.findStraightPath(
          w.corridor.getPos(), w.corridor.getTarget(), w.corridor.getPath(), w.corridor.getPathCount(),
          cornerScratch_.data(), flagScratch_.data(), nullptr, &count, kMaxRouteCorners))) {
    count = 0;
  }
  // The first point is where the walker stands.
  for (int i = 1; i < count; ++i)
    w.route.push_back(Vec3(cornerScratch_[i * 3], cornerScratch_[i * 3 + 1], cornerScratch_[i * 3 + 2]));
  w.routeReachesEnd = count == 0 || (flagScratch_[static_cast<size_t>(count - 1)] & DT_STRAIGHTPATH_END) != 0;
  MeasureRoute(w);
}

void NavCrowd::FindNeighbours() {
  if (active_.empty()) return;
  // A grid over the crowd's extent with cells half the largest reach, the walkers' positions and
  // reaches sorted by cell: a search reads a few runs of memory in order, row by row.
  float largest = 0.1f;
  float minX = At(active_[0]).pos.x, maxX = minX, minZ = At(active_[0]).pos.z, maxZ = minZ;
  for (int s : active_) {
    const Walker& w = At(s);
    largest = std::max(largest, Range(w));
    minX = std::min(minX, w.pos.x);
    maxX = std::max(maxX, w.pos.x);
    minZ = std::min(minZ, w.pos.z);
    maxZ = std::max(maxZ, w.pos.z);
  }
  float cell = largest / kCellsPerReach;
  const auto cellsFor = [&](float size) {
    return (static_cast<size_t>((maxX - minX) / size) + 1) * (static_cast<size_t>((maxZ - minZ) / size) + 1);
  };
  // A crowd spread far and thin gets coarser cells rather than a huge grid.
  const size_t most = 8 * active_.size() + 4096;
  while (cellsFor(cell) > most) cell *= 2;
  const int reachCells = static_cast<int>(std::ceil(largest / cell));
  const float inverseCell = 1.0f / cell;
  const int cols = static_cast<int>((maxX - minX) * inverseCell) + 1;
  const int rows = static_cast<int>((maxZ - minZ) * inverseCell) + 1;
  const auto colOf = [&](float x) { return std::min(cols - 1, static_cast<int>((x - minX) * inverseCell)); };
  const auto rowOf = [&](float z) { return std::min(rows - 1, static_cast<int>((z - minZ) * inverseCell)); };
  const size_t cells = static_cast<size_t>(cols) * static_cast<size_t>(rows);
  bucketStart_.assign(cells + 1, 0);
  bucketOf_.resize(active_.size());
  for (size_t i = 0; i < active_.size(); ++i) {
    const Walker& w = At(active_[i]);
    bucketOf_[i] = static_cast<uint32_t>(rowOf(w.pos.z) * cols + colOf(w.pos.x));
    ++bucketStart_[bucketOf_[i] + 1];
  }
  for (size_t b = 0; b < cells; ++b) bucketStart_[b + 1] += bucketStart_[b];
  probes_.resize(active_.size());
  fill_.assign(bucketStart_.begin(), bucketStart_.end() - 1);
  for (size_t i = 0; i < active_.size(); ++i) {
    Walker& w = At(active_[i]);
    w.neighbourCount = 0;
    w.meeting = false;
    probes_[static_cast<size_t>(fill_[bucketOf_[i]]++)] =
        Probe{w.pos.x, w.pos.y, w.pos.z, Range(w), 0.5f * w.params.height, active_[i]};
  }
  // Each pair once, from its lower slot; both keep the other. The lists come out the same whatever
  // the order the pairs are found in: nearest first, ties by slot.
  for (size_t i = 0; i < active_.size(); ++i) {
    const int s = active_[i];
    const Walker& w = At(s);
    const Probe me{w.pos.x, w.pos.y, w.pos.z, Range(w), 0.5f * w.params.height, s};
    const int cx = colOf(me.x);
    const int cz = rowOf(me.z);
    const int c0 = std::max(0, cx - reachCells);
    const int c1 = std::min(cols - 1, cx + reachCells);
    for (int row = std::max(0, cz - reachCells); row <= std::min(rows - 1, cz + reachCells); ++row) {
      const Probe* end = probes_.data() + bucketStart_[static_cast<size_t>(row * cols + c1 + 1)];
      for (const Probe* other = probes_.data() + bucketStart_[static_cast<size_t>(row * cols + c0)];
           other != end; ++other) {
        if (other->slot <= s) continue;
        const float reach = std::max(me.reach, other->reach);
        const float ddx = other->x - me.x;
        const float ddz = other->z - me.z;
        const float d2 = ddx * ddx + ddz * ddz;
        if (d2 >= reach * reach) continue;
        if (std::fabs(other->y - me.y) >= me.halfHeight + other->halfHeight) continue;
        Walker& a = At(s);
        Walker& b = At(other->slot);
        a.meeting = b.meeting = true;
        Keep(a, other->slot, d2);
        Keep(b, s, d2);
      }
    }
  }
}

void NavCrowd::Keep(Walker& w, int other, float d2) {
  int at = w.neighbourCount;
  while (at > 0 &&
         (w.neighbourD2[at - 1] > d2 || (w.neighbourD2[at - 1] == d2 && w.neighbours[at - 1] > other)))
    --at;
  if (at >= kMaxNeighbours) return;
  const int last = std::min(w.neighbourCount, kMaxNeighbours - 1);
  for (int i = last; i > at; --i) {
    w.neighbourD2[i] = w.neighbourD2[i - 1];
    w.neighbours[i] = w.neighbours[i - 1];
  }
  w.neighbourD2[at] = d2;
  w.neighbours[at] = other;
  w.neighbourCount = std::min(w.neighbourCount + 1, kMaxNeighbours);
}

void NavCrowd::WalkRoute(Walker& w, float dt) {
  if (w.routeStale) {
    BuildRoute(w);
    w.speed = std::sqrt(FlatLengthSquared(w.vel));
  }
  const Vec3 from = w.pos;
  float wish = w.target == NavTargetState::Valid ? w.params.maxSpeed : 0.0f;
  if (w.target == NavTargetState::Valid && w.routeReachesEnd && !w.route.empty()) {
    // Slows down over the last two radii, as it closes in on the end.
    const float slowDown = 2 * w.params.radius;
    const float toEnd = std::sqrt(FlatLengthSquared(w.route.back() - w.pos));
    if (toEnd < slowDown) wish *= toEnd / slowDown;
  }
  const float most = w.params.maxAcceleration * dt;
  w.speed += std::clamp(wish - w.speed, -most, most);
  float step = w.speed * dt;
  while (step > 0 && w.next < w.route.size()) {
    const Vec3 to = w.route[w.next] - w.pos;
    const float d = glm::length(to);
    if (d <= step) {
      w.pos = w.route[w.next];
      step -= d;
      ++w.next;
    } else {
      w.pos += to * (step / d);
      step = 0;
    }
  }
  if (w.next >= w.route.size()) {
    if (w.routeReachesEnd || w.target != NavTargetState::Valid) {
      w.speed = 0;
    } else {
      w.routeStale = true;  // the corners planned so far are walked: the next ones at the next step
    }
  }
  w.vel = Flat(w.pos - from) / dt;
  if (FlatLengthSquared(w.pos - w.corridorPos) > kCatchUpMetres * kCatchUpMetres) CatchUp(w);
}

void NavCrowd::Steer(Walker& w) {
  CatchUp(w);
  w.routeStale = true;
  w.desired = Vec3(0);
  if (w.target != NavTargetState::Valid) return;
  // The corners ahead, planned again every few steps and as the next one comes near.
  if (w.cornerAge <= 0 || w.next >= w.route.size() ||
      FlatLengthSquared(w.route[w.next] - w.pos) < kCornerNear * kCornerNear) {
    float verts[kSteerCorners * 3];
    unsigned char flags[kSteerCorners];
    dtPolyRef polys[kSteerCorners];
    const int found = w.corridor.findCorners(verts, flags, polys, kSteerCorners, &query_, &filter_);
    w.route.clear();
    for (int i = 0; i < found; ++i) w.route.push_back(Vec3(verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]));
    w.next = 0;
    w.routeReachesEnd = found > 0 && (flags[found - 1] & DT_STRAIGHTPATH_END) != 0;
    MeasureRoute(w);
    w.cornerAge = kCornerSteps;
  }
  --w.cornerAge;
  const size_t count = w.route.size() - w.next;
  if (count == 0) return;
  Vec3 dir = Flat(w.route[w.next] - w.pos);
  const float len = std::sqrt(FlatLengthSquared(dir));
  if (len < 1e-4f) return;
  dir /= len;
  float speed = w.params.maxSpeed;
  if (w.routeReachesEnd) {
    const float slowDown = 2 * w.params.radius;
    const float toEnd = std::sqrt(FlatLengthSquared(w.route.back() - w.pos));
    if (toEnd < slowDown) speed *= toEnd / slowDown;
  }
  w.desired = dir * speed;
  // Keeps clear of the neighbours: a push away from each, stronger the closer it is.
  const float separation = Range(w);
  Vec3 away(0);
  float weights = 0;
  for (int i = 0; i < w.neighbourCount; ++i) {
    const Vec3 diff = Flat(w.pos - At(w.neighbours[i]).pos);
    const float d2 = FlatLengthSquared(diff);
    if (d2 < 1e-5f || d2 > separation * separation) continue;
    const float d = std::sqrt(d2);
    away += diff * (kSeparationWeight * (1 - d2 / (separation * separation)) / d);
    weights += 1;
  }
  if (weights > 0) {
    w.desired += away / weights;
    const float s = std::sqrt(FlatLengthSquared(w.desired));
    if (s > speed && s > 0) w.desired *= speed / s;
  }
}

// Whether `w`, walking as it wishes, and `other`, walking as it does, come within touching distance
// (and a little) within the avoidance horizon.
bool NavCrowd::OnCollisionCourse(const Walker& w, const Walker& other) const {
  const Vec3 offset = Flat(other.pos - w.pos);
  const Vec3 closing = Flat(w.desired - other.vel);
  const float clear = w.params.radius + other.params.radius + kAvoidSlack;
  const float c = FlatLengthSquared(offset) - clear * clear;
  if (c <= 0) return true;  // touching already
  const float a = FlatLengthSquared(closing);
  if (a < 1e-8f) return false;
  const float t = glm::dot(offset, closing) / a;  // the moment of closest approach
  if (t <= 0) return false;                       // moving apart
  const float soonest = std::min(t, kThreatSeconds);
  const Vec3 gap = offset - closing * soonest;
  return FlatLengthSquared(gap) < clear * clear;
}

void NavCrowd::Avoid(Walker& w, int slot) {
  w.chosen = w.desired;
  if (w.target != NavTargetState::Valid || w.params.maxSpeed <= 0) {
    w.avoidSampled = false;
    return;
  }
  // Velocity sampling only against the neighbours it would run into; the others the separation and
  // the pushes keep clear.
  int threats[kMaxAvoided];
  int count = 0;
  for (int i = 0; i < w.neighbourCount && count < kMaxAvoided; ++i) {
    if (OnCollisionCourse(w, At(w.neighbours[i]))) threats[count++] = w.neighbours[i];
  }
  if (count == 0) {
    w.avoidSampled = false;
    return;
  }
  // Sampled every other step (walkers take turns by slot); in between, the turn away from the wished
  // velocity that the last sample chose is kept.
  if (w.avoidSampled && ((steps_ + static_cast<uint64_t>(slot)) & 1u) != 0) {
    w.chosen = w.desired + w.avoidTurn;
    const float speed = glm::length(w.chosen);
    if (speed > w.params.maxSpeed) w.chosen *= w.params.maxSpeed / speed;
    return;
  }
  avoidance_.reset();
  for (int i = 0; i < count; ++i) {
    const Walker& other = At(threats[i]);
    avoidance_.addCircle(&other.pos.x, other.params.radius, &other.vel.x, &other.desired.x);
  }
  avoidance_.sampleVelocityAdaptive(&w.pos.x, w.params.radius, w.params.maxSpeed, &w.vel.x, &w.desired.x,
                                    &w.chosen.x, &avoidanceParams_, nullptr);
  w.avoidTurn = w.chosen - w.desired;
  w.avoidSampled = true;
}

void NavCrowd::Update(float dt) {
  if (!(dt > 0)) return;
  ++steps_;
  // 1. The paths asked for since the last step.
  for (int s : active_) {
    Walker& w = At(s);
    if (w.target == NavTargetState::Pending) Plan(w);
  }
  // 2. Who meets whom.
  FindNeighbours();
  meetingScratch_.clear();
  for (int s : active_) {
    if (At(s).meeting) meetingScratch_.push_back(s);
  }
  // 3. Walkers that meet others steer round them; the others walk their corners.
  for (int s : meetingScratch_) Steer(At(s));
  for (int s : meetingScratch_) Avoid(At(s), s);
  for (int s : active_) {
    Walker& w = At(s);
    if (!w.meeting) {
      WalkRoute(w, dt);
      continue;
    }
    const Vec3 change = w.chosen - w.vel;
    const float most = w.params.maxAcceleration * dt;
    const float size = glm::length(change);
    w.vel += size > most ? change * (most / size) : change;
    if (glm::length(w.vel) > 1e-4f) {
      w.pos += w.vel * dt;
    } else {
      w.vel = Vec3(0);
    }
  }
  // 4. Walkers pushed out of each other.
  for (int iteration = 0; iteration < kCollisionIterations; ++iteration) {
    for (int s : meetingScratch_) {
      Walker& w = At(s);
      w.push = Vec3(0);
      float weights = 0;
      for (int i = 0; i < w.neighbourCount; ++i) {
        const Walker& other = At(w.neighbours[i]);
        Vec3 diff = Flat(w.pos - other.pos);
        const float contact = w.params.radius + other.params.radius;
        float d2 = FlatLengthSquared(diff);
        if (d2 > contact * contact) continue;
        const float d = std::sqrt(d2);
        float amount = 0;
        if (d < 1e-4f) {
          // On top of each other: opposite sideways pushes, by slot.
          diff =
              s > w.neighbours[i] ? Vec3(-w.desired.z, 0, w.desired.x) : Vec3(w.desired.z, 0, -w.desired.x);
          amount = 0.01f;
        } else {
          amount = (1.0f / d) * ((contact - d) * 0.5f) * kCollisionResolve;
        }
        w.push += diff * amount;
        weights += 1;
      }
      if (weights > 0) w.push /= weights;
    }
    for (int s : meetingScratch_) {
      Walker& w = At(s);
      w.pos += w.push;
    }
  }
  // 5. Back onto the mesh, through the corridor.
  for (int s : meetingScratch_) {
    Walker& w = At(s);
    CatchUp(w);
    if (w.target != NavTargetState::Valid && w.target != NavTargetState::Pending) {
      w.corridor.reset(w.corridor.getFirstPoly(), &w.pos.x);
    }
  }
}

}  // namespace engine
