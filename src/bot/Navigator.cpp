#include "bot/Navigator.h"

#include <cmath>

#include "bot/WorldView.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshSystem.h"

namespace bot {

namespace {

engine::Vec2 Towards(const engine::Vec3& from, const engine::Vec3& to) {
  const float dx = to.x - from.x;
  const float dz = to.z - from.z;
  const float length = std::hypot(dx, dz);
  if (!(length > 1e-4f)) return {0, 0};
  return {dx / length, dz / length};
}

}  // namespace

void Navigator::Reset() {
  path_ = {};
  corner_ = 0;
  havePath_ = false;
  unreachable_ = false;
  planned_ = false;
  framesSincePlan_ = 0;
}

void Navigator::Plan(engine::Scene& scene, const engine::Vec3& from, const engine::Vec3& goal) {
  planned_ = true;
  plannedGoal_ = goal;
  framesSincePlan_ = 0;
  corner_ = 0;
  havePath_ = false;
  unreachable_ = false;
  // Only a scene that has navigation: asking for the system would make one and bake an empty mesh.
  engine::NavMeshSystem* nav = scene.FindSystem<engine::NavMeshSystem>();
  if (!nav) return;
  if (!nav->CalculatePath(from, goal, path_)) {
    unreachable_ = nav->HasNavMesh();  // a mesh without a way there; none at all: head straight on
    return;
  }
  havePath_ = !path_.corners.empty();
}

engine::Vec2 Navigator::Steer(engine::Scene& scene, const engine::Vec3& from, const engine::Vec3& goal,
                              float arrival) {
  if (FlatDistance(from, goal) <= arrival) return {0, 0};
  ++framesSincePlan_;
  if (!planned_ || FlatDistance(goal, plannedGoal_) > kGoalMoved || framesSincePlan_ >= kReplanFrames) {
    Plan(scene, from, goal);
  }
  if (havePath_) {
    while (corner_ < path_.corners.size() && FlatDistance(from, path_.corners[corner_]) <= kCornerReach)
      ++corner_;
    // Past the last corner (the mesh point nearest the goal): the rest is a straight line.
    if (corner_ < path_.corners.size()) return Towards(from, path_.corners[corner_]);
  }
  return Towards(from, goal);
}

}  // namespace bot
