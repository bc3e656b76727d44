#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

class DraggablePortalPart;
class PortalPartDropPoint;

namespace engine {
class SceneObject;
}

// Guidance for the last step of a level, after its mission list is over: the parts of the portal
// have to be caught in the level and dropped at the portal, then the keeper walks through to the
// next-level point. No mission type covers that step, so the HUD used to show no text and the
// waypoint pointed nowhere for the end of every level. This is our addition on top of the missions:
// it shows the step on the missions' text panel and the waypoint line, like a mission would:
//
// - BringParts, while the portal misses parts: "Bring the portal parts 1/2" (parts placed / slots).
//   The line leads to a part still lying in the level (the one nearest the keeper when a part has to
//   be chosen, unlocked parts first; it stays chosen until it is caught), with the part's marker on;
//   to the portal while a part is being roped or dragged, and once none is left lying (the last one
//   flying into its slot).
// - GoThroughPortal, once every part is placed (or the level has no portal): "Go through the portal",
//   and the line leads to the next-level point.
//
// It starts _delayStart seconds after the list is over (the pause between two missions) and stops as
// the level end begins. Another caller's Enable takes the line until that caller lets it go
// (DisablePointTowards); the guide then points it again. Polled every fixed step; one per scene, on
// the missions manager's object.
class LevelEndGuide : public engine::Component {
 public:
  enum class Step : int32_t { None, BringParts, GoThroughPortal };

  static void Describe(engine::Describer<LevelEndGuide>& d);

  // --- settings ---
  // "{0}" is replaced by the parts placed and "{1}" by the portal's slots.
  std::string _txtBringParts = "Bring the portal parts {0}/{1}";
  std::string _txtGoThroughPortal = "Go through the portal";
  float _delayStart = 2.0f;  // seconds of game time from the end of the list to the guidance

  // --- read-only state ---
  Step CurrentStep() const { return _step; }
  // The part the line leads to; null while the line leads to the portal or the exit.
  DraggablePortalPart* GuidedPart() const { return _guidedPart.Get(); }
  // The text the guide has put on the panel; empty while it shows none.
  const std::string& ShownText() const { return _shownText; }

  // `text` with "{0}" and "{1}" replaced by `placed` and `total` (each occurrence; other braces stay).
  static std::string FormatCount(const std::string& text, int32_t placed, int32_t total);

  void FixedUpdate(float fixedDeltaTime) override;
  void OnDisable() override;

 private:
  // Where the line should lead.
  enum class Goal : int32_t { None, Part, Portal, Exit };

  bool IsListOver() const;
  DraggablePortalPart* ChoosePart(const PortalPartDropPoint& portal) const;
  void Guide(Step step, Goal goal, DraggablePortalPart* part, const std::string& text);
  void PointLine(Goal goal, DraggablePortalPart* part);
  engine::SceneObject* GoalObject(Goal goal, DraggablePortalPart* part) const;
  void SetMarkedPart(DraggablePortalPart* part);
  void Stop();

  Step _step = Step::None;
  Goal _goal = Goal::None;
  engine::Ref<DraggablePortalPart> _guidedPart;
  engine::Ref<DraggablePortalPart> _markedPart;  // the part whose marker the guide switched on
  engine::Ref<engine::SceneObject> _pointedAt;   // what the guide last aimed the line at
  std::string _shownText;
  int64_t _listOverSinceTicks = -1;  // game clock ticks when the list was first seen over; -1: running
};
