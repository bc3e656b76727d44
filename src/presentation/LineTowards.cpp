/*
 * Draws a level line from a center object to a target and reports when the target is reached or
 * left. SetTarget aims it, and FixedUpdate then compares the horizontal distance with the reach
 * distance, flips visibility and redraws. _isEnabled gates showing, while _isVisible remembers the
 * drawn state so that events fire on changes alone.
 */
#include "presentation/LineTowards.h"

#include <glm/geometric.hpp>

#include "engine/data/Registry.h"
#include "engine/visual/LineRenderer.h"

void LineTowards::Describe(engine::Describer<LineTowards>& d) {
  d.Field("_centerTarget", &LineTowards::_centerTarget, engine::Requirement::Required)
      .Field("lineRenderer", &LineTowards::lineRenderer, engine::Requirement::Required)
      .Field("minDistance", &LineTowards::minDistance)
      .Operation("Enable", &LineTowards::Enable)
      .Operation("Disable", &LineTowards::Disable)
      .Operation("Show", &LineTowards::Show)
      .Operation("Hide", &LineTowards::Hide)
      .Operation("ResetTarget", &LineTowards::ResetTarget);
}

void LineTowards::Awake() {
  _currentMinDistance = minDistance;
  SetDrawn(_isVisible);
}

void LineTowards::Enable() {
  _isEnabled = true;
  _currentMinDistance = minDistance;
  Show();
}

void LineTowards::Disable() {
  _isEnabled = false;
  Hide();
}

void LineTowards::Show() {
  if (!_isEnabled) return;
  _isVisible = true;
  SetDrawn(true);
}

void LineTowards::Hide() {
  _isVisible = false;
  SetDrawn(false);
}

void LineTowards::SetTarget(engine::SceneObject* newTarget, float distance) {
  target.Reset(newTarget);
  // Exactly -1 means no distance was given, and the one in force stays, even if it came from an
  // earlier target. A distance of 0 is a real value and replaces it.
  if (distance != -1) _currentMinDistance = distance;
  // Moves the points without showing the line; the next fixed step decides on visibility.
  Redraw();
}

void LineTowards::ResetTarget() {
  Hide();
  target.Reset();
  _currentMinDistance = minDistance;
}

void LineTowards::FixedUpdate(float /*fixedDeltaTime*/) {
  engine::SceneObject* aim = target.Get();
  if (!_isEnabled || !aim) return;

  // Phase: follow the keeper.
  if (engine::SceneObject* center = _centerTarget.Get())
    GetTransform().SetPosition(center->GetTransform().Position());

  // Phase: reached or away, on the ground plane.
  engine::Vec3 direction = aim->GetTransform().Position() - GetTransform().Position();
  // Height does not count: a target 4 units across and 4 up is 4 away, within a reach of 5.
  direction.y = 0;
  if (glm::length(direction) <= _currentMinDistance) {
    // A line already hidden when its target is within reach raises no event.
    if (_isVisible) {
      Hide();
      OnReachedTarget.Raise();
    }
    return;
  }
  // While enabled and aimed out of reach, a line hidden through Hide comes back on the next fixed
  // step. Disable or ResetTarget keeps it hidden.
  if (!_isVisible) {
    Show();
    OnGetAwayFromTarget.Raise();
  }
  Redraw();
}

void LineTowards::Redraw() {
  engine::LineRenderer* line = lineRenderer.Get();
  engine::SceneObject* aim = target.Get();
  if (!line || !aim) return;
  const engine::SceneObject* center = _centerTarget.Get();
  const engine::Vec3 start = center ? center->GetTransform().Position() : GetTransform().Position();
  engine::Vec3 end = aim->GetTransform().Position();
  end.y = start.y;
  if (line->PositionCount() < 2) line->SetPositionCount(2);
  const engine::Transform& space = line->GetTransform();
  // A renderer that does not use world space takes points in its own local space, so both ends are
  // converted.
  line->SetPosition(0, line->useWorldSpace ? start : space.InverseTransformPoint(start));
  line->SetPosition(1, line->useWorldSpace ? end : space.InverseTransformPoint(end));
}

void LineTowards::SetDrawn(bool drawn) {
  if (engine::LineRenderer* line = lineRenderer.Get()) line->SetEnabled(drawn);
}
