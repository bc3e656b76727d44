/*
 * Steers one walker through its slot in the Detour crowd, which it reaches through the scene's
 * navigation system. The slot is crowdIndex_; at -1 the agent is not placed, and crowd access is
 * guarded by that test. A destination is snapped to the mesh, checked for reachability and handed
 * to the crowd. The path queries then read the crowd's plan back, after hasDestination_ and
 * arrived_ have decided whether that plan counts. Setters defined here store their value and push
 * the whole parameter set again.
 */
#include "engine/nav/NavAgent.h"

#include <algorithm>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "engine/nav/NavMeshImpl.h"
#include "engine/nav/NavMeshSystem.h"

namespace engine {

namespace {

// Covers the states between a move request and a usable corridor; a failed target is not pending,
// so callers must test for a valid one separately.
bool Pending(unsigned char targetState) {
  return targetState == DT_CROWDAGENT_TARGET_REQUESTING || targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

dtCrowdAgentParams CrowdParams(const NavAgent& agent, float maxAgentRadius) {
  dtCrowdAgentParams p{};
  // The crowd is initialised for agents up to maxAgentRadius, so a larger radius is cut here while
  // the component keeps its own value. The ranges below follow the cut radius: 0.5 gives a query
  // range of 4 and an optimisation range of 15.
  p.radius = std::min(agent.Radius(), maxAgentRadius);
  p.height = agent.Height();
  p.maxAcceleration = agent.Acceleration();
  // Stopping is expressed as a top speed of zero, which leaves the move target, and so the path,
  // in place.
  p.maxSpeed = agent.IsStopped() ? 0.0f : agent.Speed();
  p.collisionQueryRange = p.radius * 8;
  p.pathOptimizationRange = p.radius * 30;
  p.separationWeight = 2;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                  DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  // Slot 0 is the avoidance set that NavMeshImpl::Bake tunes, and filter 0 below is the one it
  // restricts to walkable polygons.
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  p.userData = nullptr;
  return p;
}

void NavAgent::Describe(Describer<NavAgent>& d) {
  // Binds the fields themselves, so a value written through these pointers does not pass the
  // clamps or the crowd update of the setters.
  d.Field("speed", &NavAgent::speed_)
      .Field("acceleration", &NavAgent::acceleration_)
      .Field("angularSpeed", &NavAgent::angularSpeed_)
      .Field("stoppingDistance", &NavAgent::stoppingDistance_)
      .Field("radius", &NavAgent::radius_)
      .Field("height", &NavAgent::height_)
      .Field("updateRotation", &NavAgent::updateRotation_)
      .Field("isStopped", &NavAgent::isStopped_);
}

void NavAgent::Awake() { system_ = &GetScene().GetSystem<NavMeshSystem>(); }

void NavAgent::OnEnable() {
  // Cleared before the agent is added, so the system meets it without a destination from an
  // earlier enabling.
  hasDestination_ = false;
  arrived_ = false;
  system_->AddAgent(*this);
}

void NavAgent::OnDisable() {
  system_->RemoveAgent(*this);
  hasDestination_ = false;
  arrived_ = false;
}

bool NavAgent::SetDestination(const Vec3& point) {
  if (!system_ || !IsActiveAndEnabled()) return false;
  // Must come before the index test, since a due build can change whether the agent is placed.
  system_->BuildIfDue();
  if (crowdIndex_ < 0) return false;
  NavMeshImpl& nav = *system_->impl_;
  Vec3 snapped;
  const dtPolyRef target = nav.Nearest(point, system_->Settings().destinationSearchExtents, snapped);
  const dtCrowdAgent* ag = nav.crowd->getAgent(crowdIndex_);
  // Comparing islands refuses an unreachable point at once, without a path search. The target test
  // comes first because Island gives -1 for a null ref.
  if (!target || nav.Island(target) != nav.Island(ag->corridor.getFirstPoly())) return false;
  if (!nav.crowd->requestMoveTarget(crowdIndex_, target, &snapped.x)) return false;
  // Stored only after the crowd has accepted, so a refused request keeps the former destination.
  destination_ = snapped;
  hasDestination_ = true;
  arrived_ = false;
  return true;
}

// Repeats the snap and island test of SetDestination for the stored point, because polygon refs
// belong to one particular mesh. It leaves hasDestination_ and arrived_ alone, so the caller has
// to act on false.
bool NavAgent::RequestPath() {
  if (crowdIndex_ < 0) return false;
  NavMeshImpl& nav = *system_->impl_;
  Vec3 snapped;
  const dtPolyRef target = nav.Nearest(destination_, system_->Settings().destinationSearchExtents, snapped);
  const dtCrowdAgent* ag = nav.crowd->getAgent(crowdIndex_);
  if (!target || nav.Island(target) != nav.Island(ag->corridor.getFirstPoly())) return false;
  destination_ = snapped;
  return nav.crowd->requestMoveTarget(crowdIndex_, target, &snapped.x);
}

void NavAgent::ResetPath() {
  if (crowdIndex_ >= 0) system_->impl_->crowd->resetMoveTarget(crowdIndex_);
  hasDestination_ = false;
  arrived_ = false;
}

bool NavAgent::PathPending() const {
  if (!hasDestination_ || arrived_ || crowdIndex_ < 0) return false;
  return Pending(system_->impl_->crowd->getAgent(crowdIndex_)->targetState);
}

bool NavAgent::HasPath() const { return hasDestination_ && !arrived_; }

NavPathStatus NavAgent::PathStatus() const {
  if (!hasDestination_ || crowdIndex_ < 0) return NavPathStatus::Invalid;
  if (arrived_) return NavPathStatus::Complete;
  const dtCrowdAgent* ag = system_->impl_->crowd->getAgent(crowdIndex_);
  // A pending path reads Invalid here just as a failed one does; PathPending tells them apart.
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return NavPathStatus::Invalid;
  return ag->partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

float NavAgent::RemainingDistance() const {
  constexpr float kUnknown = std::numeric_limits<float>::infinity();
  if (!hasDestination_) return 0;
  if (crowdIndex_ < 0) return kUnknown;
  const dtCrowdAgent* ag = system_->impl_->crowd->getAgent(crowdIndex_);
  const Vec3 position = ToVec3(ag->npos);
  if (arrived_) return glm::distance(position, destination_);
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return kUnknown;  // pending or failed
  float distance = 0;
  Vec3 previous = position;
  // Adds up the legs from the agent through the known corners: legs of 3 and 4 metres make 7.
  for (int i = 0; i < ag->ncorners; ++i) {
    const Vec3 corner = ToVec3(&ag->cornerVerts[i * 3]);
    distance += glm::distance(previous, corner);
    previous = corner;
  }
  // Without the end flag the last known corner is not the goal, so the rest is taken as a straight
  // line. With 7 metres so far and the target 5 metres beyond the last corner, the result is 12.
  if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
    distance += glm::distance(previous, ToVec3(ag->corridor.getTarget()));
  }
  return distance;
}

void NavAgent::SetIsStopped(bool stopped) {
  isStopped_ = stopped;
  SyncParameters();
}

void NavAgent::SetSpeed(float metresPerSecond) {
  // With 0.0f as the first argument a NaN also ends up as 0, because std::max returns the first
  // value when the comparison is false.
  speed_ = std::max(0.0f, metresPerSecond);
  SyncParameters();
}

void NavAgent::SetAcceleration(float metresPerSecondSquared) {
  acceleration_ = std::max(0.0f, metresPerSecondSquared);
  SyncParameters();
}

void NavAgent::SetRadius(float metres) {
  radius_ = std::max(0.01f, metres);
  SyncParameters();
}

void NavAgent::SetHeight(float metres) {
  height_ = std::max(0.01f, metres);
  SyncParameters();
}

void NavAgent::SyncParameters() {
  // Returning before system_ is touched lets the setters run on an agent that has not been
  // awakened or placed.
  if (crowdIndex_ < 0) return;
  const dtCrowdAgentParams params = CrowdParams(*this, system_->Settings().maxAgentRadius);
  system_->impl_->crowd->updateAgentParameters(crowdIndex_, &params);
}

bool NavAgent::Warp(const Vec3& point) {
  if (!system_ || !IsActiveAndEnabled()) return false;
  system_->BuildIfDue();
  if (!system_->HasNavMesh()) return false;
  Vec3 snapped;
  // Looked up before anything is altered, so a point off the mesh leaves slot, path and transform
  // as they were.
  if (!system_->impl_->Nearest(point, system_->Settings().destinationSearchExtents, snapped)) return false;
  if (crowdIndex_ >= 0) system_->impl_->crowd->removeAgent(crowdIndex_);
  crowdIndex_ = -1;
  hasDestination_ = false;
  arrived_ = false;
  // The transform has to move first, because PlaceAgent places the agent by it; PlaceAgent also
  // sets the index that the return value reads.
  GetTransform().SetPosition(snapped);
  system_->PlaceAgent(*this);
  return crowdIndex_ >= 0;
}

Vec3 NavAgent::Velocity() const {
  if (crowdIndex_ < 0) return Vec3(0, 0, 0);
  return ToVec3(system_->impl_->crowd->getAgent(crowdIndex_)->vel);
}

bool NavAgent::IsOnNavMesh() const { return crowdIndex_ >= 0; }

}  // namespace engine
