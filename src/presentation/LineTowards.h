#pragma once

#include <cstdint>

#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class LineRenderer;
}

// The waypoint line: a two-point line on the ground from the keeper to one target, drawn at the
// keeper's height. Each fixed step while enabled and aimed it follows the keeper and hides itself once
// the keeper is within the reach distance (horizontally), showing itself again when he walks away.
// OnReachedTarget / OnGetAwayFromTarget fire only when the drawn state changes, never twice in a row.
class LineTowards : public engine::Component {
 public:
  static void Describe(engine::Describer<LineTowards>& d);

  // --- settings ---
  engine::Ref<engine::SceneObject> _centerTarget;  // the keeper; the line starts here
  engine::Ref<engine::LineRenderer> lineRenderer;  // the two-point line
  float minDistance = 5;                           // world units; reach distance when a target gives none

  engine::Event<> OnReachedTarget;
  engine::Event<> OnGetAwayFromTarget;

  // IsEnabled on, the reach distance back to minDistance, and shown.
  void Enable();
  // IsEnabled off and hidden.
  void Disable();
  // Draws the line; nothing while disabled.
  void Show();
  void Hide();
  // Aims at `target` and redraws at once. A distance other than -1 (world units) replaces the reach
  // distance in force.
  void SetTarget(engine::SceneObject* target, float distance = -1);
  // Hides, forgets the target and restores the reach distance from minDistance.
  void ResetTarget();

  // --- read-only state ---
  bool IsEnabled() const { return _isEnabled; }
  bool IsVisible() const { return _isVisible; }
  engine::SceneObject* Target() const { return target.Get(); }
  float CurrentMinDistance() const { return _currentMinDistance; }

  void Awake() override;
  void FixedUpdate(float fixedDeltaTime) override;

 private:
  void Redraw();
  void SetDrawn(bool drawn);

  engine::Ref<engine::SceneObject> target;
  float _currentMinDistance = 5;
  bool _isEnabled = true;
  bool _isVisible = false;
};
