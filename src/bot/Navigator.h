#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/nav/NavTypes.h"

namespace engine {
class Scene;
}

namespace bot {

// Turns "walk to this point" into joystick axes. With a navigation mesh in the scene it follows a
// path planned over it (engine::NavMeshSystem::CalculatePath), planned again when the goal moves or
// every `kReplanFrames`; without one, or when no path joins the two points, it heads straight for
// the goal. Stick right is world +x, stick up world +z.
class Navigator {
 public:
  static constexpr float kArrival = 0.35f;     // metres from the goal that count as there
  static constexpr float kCornerReach = 0.4f;  // metres from a path corner that count as past it
  static constexpr float kGoalMoved = 0.75f;   // metres the goal may move before the path is redone
  static constexpr int kReplanFrames = 50;

  // The axes that take the keeper at `from` one frame closer to `goal`; zero once within `arrival`.
  engine::Vec2 Steer(engine::Scene& scene, const engine::Vec3& from, const engine::Vec3& goal,
                     float arrival = kArrival);
  // Forgets the path (a scene load, a new task).
  void Reset();
  bool HasPath() const { return havePath_; }
  // The last plan found the goal off the keeper's part of the mesh (a closed gate between them): the
  // keeper cannot get there now. False without a mesh (heading straight for the goal is all there is).
  bool Unreachable() const { return unreachable_; }

 private:
  void Plan(engine::Scene& scene, const engine::Vec3& from, const engine::Vec3& goal);

  engine::NavPath path_;
  size_t corner_ = 0;
  engine::Vec3 plannedGoal_{0, 0, 0};
  bool havePath_ = false;
  bool unreachable_ = false;
  bool planned_ = false;
  int framesSincePlan_ = 0;
};

}  // namespace bot
