#pragma once

#include "engine/core/Object.h"
#include "engine/nav/NavTypes.h"

namespace engine {

template <class T>
class Describer;
class NavMeshSystem;

// A walker on the navigation mesh, moved by the scene's crowd (NavMeshSystem) each fixed step; it
// writes its position (and, with updateRotation, its rotation about the vertical axis) to its
// transform. Enabled and active: in the crowd, placed at the mesh point nearest to its transform;
// disabled: out of it, its path forgotten. Move it elsewhere with Warp (writing the transform while it
// is enabled is overwritten at the next step).
//
// Speeds are in metres per second of game time (a speed of v metres per fixed step is v / 0.02).
class NavAgent final : public Component {
 public:
  static void Describe(Describer<NavAgent>& d);

  // Asks for a path to the mesh point nearest `point`. False, and nothing changes, when the agent is
  // not on the mesh, the point is off it, or the agent cannot walk there. On success the old path is
  // dropped and PathPending() holds until the crowd has planned the new one (the next fixed step for
  // most paths), so RemainingDistance() never reports the old path.
  bool SetDestination(const Vec3& point);
  // The mesh point last accepted by SetDestination.
  Vec3 Destination() const { return destination_; }
  // Forgets the destination; the agent slows to a halt.
  void ResetPath();

  // From an accepted SetDestination until its path is planned.
  bool PathPending() const;
  // A destination is set (planned or pending) and not yet reached.
  bool HasPath() const;
  NavPathStatus PathStatus() const;
  // Metres left along the path: infinity while the path is pending, 0 without a destination. Exact
  // within the last four corners of the path, a lower bound before that (straight from the fourth).
  float RemainingDistance() const;

  // A stopped agent keeps its path but slows to a halt (with its acceleration); it walks on when
  // unstopped.
  bool IsStopped() const { return isStopped_; }
  void SetIsStopped(bool stopped);

  // Metres per second.
  float Speed() const { return speed_; }
  void SetSpeed(float metresPerSecond);
  // Metres per second squared.
  float Acceleration() const { return acceleration_; }
  void SetAcceleration(float metresPerSecondSquared);
  // Degrees per second of self-turning.
  float AngularSpeed() const { return angularSpeed_; }
  void SetAngularSpeed(float degreesPerSecond) { angularSpeed_ = degreesPerSecond; }
  // The agent stops once its remaining distance is at most this (metres; at least 0.05).
  float StoppingDistance() const { return stoppingDistance_; }
  void SetStoppingDistance(float metres) { stoppingDistance_ = metres < 0 ? 0 : metres; }
  // Metres; the crowd keeps agents this far apart (up to the settings' maxAgentRadius).
  float Radius() const { return radius_; }
  void SetRadius(float metres);
  float Height() const { return height_; }
  void SetHeight(float metres);
  // Turns the transform towards its walking direction itself.
  bool UpdateRotation() const { return updateRotation_; }
  void SetUpdateRotation(bool turn) { updateRotation_ = turn; }

  // Moves the agent to the mesh point nearest `point` at once (transform included) and drops its path.
  // False when the point is off the mesh (the agent stays).
  bool Warp(const Vec3& point);
  // Metres per second, as the crowd moved it in the last step (zero out of the crowd).
  Vec3 Velocity() const;
  // In the crowd, on the mesh.
  bool IsOnNavMesh() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavMeshSystem;
  // Pushes speed, acceleration, radius and the stopped flag to the crowd.
  void SyncParameters();
  // Asks the crowd for the path to destination_ (after placement or a rebuild).
  bool RequestPath();

  float speed_ = 3.5f;
  float acceleration_ = 8.0f;
  float angularSpeed_ = 120.0f;
  float stoppingDistance_ = 0.0f;
  float radius_ = 0.5f;
  float height_ = 1.8f;
  bool updateRotation_ = true;
  bool isStopped_ = false;

  NavMeshSystem* system_ = nullptr;
  int crowdIndex_ = -1;  // index in the crowd; -1 when not placed
  Vec3 destination_{0, 0, 0};
  bool hasDestination_ = false;
  bool arrived_ = false;  // reached its destination (within the stopping distance) and stopped
};

}  // namespace engine
