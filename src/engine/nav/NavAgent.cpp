/*
 * Holds a walker's settings and destination and passes them to the crowd, which does the moving.
 * crowdIndex_ ties the two together: it is -1 while the agent has no place in the crowd, so
 * methods test it before they use it. hasDestination_ and arrived_ hold the state of the trip, and
 * the path queries combine them with the target state of the crowd's walker. Awake must run before
 * OnEnable, since it fetches the system that OnEnable joins.
 */
#include "engine/nav/NavAgent.h"

#include <algorithm>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/nav/detail/NavMeshImpl.h"

namespace engine {

// Only the crowd's copy of the radius is capped: a radius of 2 with a maximum of 1 goes in as 1,
// while Radius() still reports 2. Stopping is passed on as a top speed of zero, which leaves the
// target in place.
NavWalkerParams CrowdParams(const NavAgent& agent, float maxAgentRadius) {
  NavWalkerParams p;
  p.radius = std::min(agent.Radius(), maxAgentRadius);
  p.height = agent.Height();
  p.maxAcceleration = agent.Acceleration();
  p.maxSpeed = agent.IsStopped() ? 0.0f : agent.Speed();
  return p;
}

void NavAgent::Describe(Describer<NavAgent>& d) {
  d.Field("speed", &NavAgent::speed_)
      .Field("acceleration", &NavAgent::acceleration_)
      .Field("angularSpeed", &NavAgent::angularSpeed_)
      .Field("stoppingDistance", &NavAgent::stoppingDistance_)
      .Field("radius", &NavAgent::radius_)
      .Field("height", &NavAgent::height_)
      .Field("updateRotation", &NavAgent::updateRotation_)
      .Field("isStopped", &NavAgent::isStopped_);
}

void NavAgent::Awake() {
  system_ = &GetScene().GetSystem<NavMeshSystem>();
}

void NavAgent::OnEnable() {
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
  // A build that is due runs first, so the checks below see the current mesh and crowd index.
  system_->BuildIfDue();
  if (crowdIndex_ < 0) return false;
  NavMeshImpl& nav = *system_->impl_;
  Vec3 snapped;
  const dtPolyRef target = nav.Nearest(point, system_->Settings().destinationSearchExtents, snapped);
  // A zero target means no polygon lies within the search extents. Comparing islands refuses a
  // point on an unconnected part of the mesh before the crowd is asked for a path.
  if (!target || nav.Island(target) != nav.Island(nav.crowd->Poly(crowdIndex_))) return false;
  if (!nav.crowd->RequestTarget(crowdIndex_, target, snapped)) return false;
  destination_ = snapped;
  hasDestination_ = true;
  arrived_ = false;
  return true;
}

// Makes the same checks as SetDestination, but snaps the stored destination to the mesh again and
// leaves hasDestination_ and arrived_ as they are.
bool NavAgent::RequestPath() {
  if (crowdIndex_ < 0) return false;
  NavMeshImpl& nav = *system_->impl_;
  Vec3 snapped;
  const dtPolyRef target = nav.Nearest(destination_, system_->Settings().destinationSearchExtents, snapped);
  if (!target || nav.Island(target) != nav.Island(nav.crowd->Poly(crowdIndex_))) return false;
  destination_ = snapped;
  return nav.crowd->RequestTarget(crowdIndex_, target, snapped);
}

void NavAgent::ResetPath() {
  if (crowdIndex_ >= 0) system_->impl_->crowd->ResetTarget(crowdIndex_);
  hasDestination_ = false;
  arrived_ = false;
}

bool NavAgent::PathPending() const {
  if (!hasDestination_ || arrived_ || crowdIndex_ < 0) return false;
  return system_->impl_->crowd->Get(crowdIndex_).target == NavTargetState::Pending;
}

bool NavAgent::HasPath() const {
  return hasDestination_ && !arrived_;
}

NavPathStatus NavAgent::PathStatus() const {
  if (!hasDestination_ || crowdIndex_ < 0) return NavPathStatus::Invalid;
  // Tested before the walker's target, so a finished trip reads Complete whatever state that
  // target is in.
  if (arrived_) return NavPathStatus::Complete;
  const NavCrowd::Walker& w = system_->impl_->crowd->Get(crowdIndex_);
  if (w.target != NavTargetState::Valid) return NavPathStatus::Invalid;
  return w.partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

float NavAgent::RemainingDistance() const {
  constexpr float kUnknown = std::numeric_limits<float>::infinity();
  if (!hasDestination_) return 0;
  if (crowdIndex_ < 0) return kUnknown;
  const NavCrowd& crowd = *system_->impl_->crowd;
  const NavCrowd::Walker& w = crowd.Get(crowdIndex_);
  // After arrival this is the straight line to the destination, which can be above zero because
  // the agent may stop short of it.
  if (arrived_) return glm::distance(w.pos, destination_);
  if (w.target != NavTargetState::Valid) return kUnknown;  // pending or failed
  return crowd.RemainingDistance(crowdIndex_);
}

void NavAgent::SetIsStopped(bool stopped) {
  isStopped_ = stopped;
  SyncParameters();
}

void NavAgent::SetSpeed(float metresPerSecond) {
  // With the constant as first argument, std::max turns NaN into 0 as well as negative values.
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
  // Out of the crowd, a new value just stays in its field.
  if (crowdIndex_ < 0) return;
  system_->impl_->crowd->SetParams(crowdIndex_, CrowdParams(*this, system_->Settings().maxAgentRadius));
}

bool NavAgent::Warp(const Vec3& point) {
  if (!system_ || !IsActiveAndEnabled()) return false;
  system_->BuildIfDue();
  if (!system_->HasNavMesh()) return false;
  Vec3 snapped;
  // The point is looked up before anything changes, so a miss leaves the path, the crowd entry and
  // the transform alone.
  if (!system_->impl_->Nearest(point, system_->Settings().destinationSearchExtents, snapped)) return false;
  if (crowdIndex_ >= 0) system_->impl_->crowd->Remove(crowdIndex_);
  crowdIndex_ = -1;
  hasDestination_ = false;
  arrived_ = false;
  // The transform moves before PlaceAgent because placement starts from it.
  GetTransform().SetPosition(snapped);
  system_->PlaceAgent(*this);
  // The index was set to -1 above, so it is valid here only if PlaceAgent found the agent a place.
  return crowdIndex_ >= 0;
}

Vec3 NavAgent::Velocity() const {
  if (crowdIndex_ < 0) return Vec3(0, 0, 0);
  return system_->impl_->crowd->Get(crowdIndex_).vel;
}

bool NavAgent::IsOnNavMesh() const {
  return crowdIndex_ >= 0;
}

}  // namespace engine
