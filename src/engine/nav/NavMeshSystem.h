#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavTypes.h"

namespace engine {

class Collider;
class NavAgent;
class Random;
struct NavMeshImpl;

// The scene's navigation: scene.GetSystem<NavMeshSystem>() (NavSurface, NavObstacle and NavAgent make
// sure it exists). Owns the Detour navigation mesh, its queries and the crowd that moves the NavAgents.
//
// The mesh is baked from the enabled NavSurfaces (walkable floor) and the enabled NavObstacles plus,
// unless the settings say otherwise, the static colliders (blocked: solid, not a CharacterController,
// no Rigidbody on the object or above it, kinematic or not, no NavAgent above it, not on a NavSurface
// or NavObstacle object). It is baked by Build(), or on its own once per level: at the first fixed
// step, frame or query after the scene was created or loaded.
// A failed bake (nothing walkable, bad surfaces) is logged once, names the scene and the objects, and
// leaves no mesh: queries fail and agents stand still until a Build() succeeds.
//
// Once baked, the mesh follows what it is baked from: a NavSurface or NavObstacle enabled or disabled,
// or a static collider entering or leaving the physics world (its component enabled or disabled, its
// object or a parent activated or deactivated, created, destroyed (seen at the end of that frame),
// turned into a trigger or back), asks for a bake again (RequestRebuild: any number of changes bake once,
// before the next step, frame or query). Static colliders count only while a mesh exists, so a level that
// failed to bake is not baked again for every collider. Nothing is asked while the scene loads or unloads
// (the first bake is due anyway), nor for triggers, moving bodies or agents. Moving, turning or resizing what
// the mesh is baked from, or adding or removing a Rigidbody, is not seen: call RequestRebuild.
//
// Each fixed step (0.02 s, after FixedUpdate and the routines waiting for the step):
//   1. the crowd plans the paths requested since the last step (pathPending ends there) and moves
//      every agent (steering, avoidance, collisions between agents);
//   2. agents within their stopping distance of the end of their path stop there;
//   3. positions (and, for agents that turn themselves, rotations) are written to the transforms.
// Same seed and same calls in the same order give the same run.
class NavMeshSystem final : public SceneSystem {
 public:
  explicit NavMeshSystem(Scene& scene);
  ~NavMeshSystem() override;
  NavMeshSystem(const NavMeshSystem&) = delete;
  NavMeshSystem& operator=(const NavMeshSystem&) = delete;

  Scene& GetScene() const { return scene_; }

  // Settings used by the next build.
  const NavMeshSettings& Settings() const { return settings_; }
  void SetSettings(const NavMeshSettings& settings) { settings_ = settings; }

  // Bakes the mesh now from the scene as it stands, replacing the old one; enabled agents are placed
  // again at their transforms and their destinations are asked again. False (and LastError) when
  // nothing walkable came out or the scene's navigation data is faulty.
  bool Build();
  // Bakes the mesh again before the next step: for a change of the scene's walkable floor or static
  // blockers (a door opened, a wall taken away) once the level has loaded.
  void RequestRebuild() { buildDue_ = true; }
  // Bakes now when a bake is due (a level just loaded, a change asked for one); nothing otherwise.
  void BuildIfDue();
  bool HasNavMesh() const;
  // Why the last build failed ("" after a success).
  const std::string& LastError() const { return lastError_; }
  // Milliseconds of wall time the last build took.
  double LastBuildMilliseconds() const { return lastBuildMs_; }
  // Bakes run since the system was made (first bakes, rebuilds and Build() calls; failed ones too).
  int BuildCount() const { return buildCount_; }
  int PolygonCount() const;

  // --- queries (each bakes the level's mesh first when it is still due) ---
  // The nearest mesh point within `maxDistance` metres of `point`; false when there is none.
  bool SamplePosition(const Vec3& point, float maxDistance, Vec3& out);
  // Plans a path between the mesh points nearest to `start` and `end` (within the destination search
  // box). False (status Invalid, no corners) when either is off the mesh or they are not connected.
  bool CalculatePath(const Vec3& start, const Vec3& end, NavPath& out);
  // Whether an agent standing at `from` can walk to `to` (both snapped to the mesh).
  bool IsReachable(const Vec3& from, const Vec3& to);
  // A uniformly random point on the mesh (by area), drawn from `random`. False without a mesh.
  bool RandomPoint(Random& random, Vec3& out);
  // The same, limited to the part of the mesh an agent at `from` can walk to.
  bool RandomPointReachableFrom(const Vec3& from, Random& random, Vec3& out);
  // Walks a straight line on the mesh from `start` towards `end`. True when a wall cut it short;
  // `hit` tells where it stopped either way. False (hit at start) also when `start` is off the mesh.
  bool Raycast(const Vec3& start, const Vec3& end, NavRaycastHit& hit);

  int AgentCount() const { return static_cast<int>(agents_.size()); }

  void FixedStep(float dt) override;
  void BeforeUpdate(float dt) override;
  void OnUnload() override;

 private:
  friend class NavAgent;
  friend class NavObstacle;
  friend class NavSurface;
  // Called by NavAgent on enable / disable.
  void AddAgent(NavAgent& agent);
  void RemoveAgent(NavAgent& agent);
  // Called by NavSurface and NavObstacle on enable / disable.
  void MarkerChanged() { RequestRebuild(); }
  // The physics world's announcement of a collider entering (true) or leaving it.
  void OnColliderPresence(Collider& collider, bool inWorld);
  void WatchColliders();
  // Places `agent` in the crowd at its transform (mesh present).
  void PlaceAgent(NavAgent& agent);
  void ReportOnce(const std::string& message);

  Scene& scene_;
  NavMeshSettings settings_;
  std::unique_ptr<NavMeshImpl> impl_;
  std::vector<NavAgent*> agents_;  // enabled agents, in order of enabling
  std::string lastError_;
  double lastBuildMs_ = 0;
  int buildCount_ = 0;
  bool buildDue_ = true;
  bool watchingColliders_ = false;
  Trackable life_;  // the physics world's call back to this system dies with it
};

}  // namespace engine
