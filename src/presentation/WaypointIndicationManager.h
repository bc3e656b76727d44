#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "presentation/PointType.h"

class CharacterUpgradeArea;
class Level;
class LineTowards;
class ShrinkMachineUpgradeArea;
namespace Tidewell {
struct MissionData;
}

// The waypoint: one line from the keeper to one target, plus the designer's markers switched on at the
// target while it is the waypoint. The last Enable wins; there is no stack of targets. Reaching a wild
// area's target hides the line and that area's markers; walking away shows both again (any other
// target only hides the line). One per scene; reach it through Instance() from Start onwards.
class WaypointIndicationManager : public engine::Component {
 public:
  // The scene's waypoint manager, or null when there is none.
  static WaypointIndicationManager* Instance();

  static void Describe(engine::Describer<WaypointIndicationManager>& d);

  // The waypoint of a mission by its type; None for the types without one and for a CatchAnimal whose
  // area is outside Area1..Area4.
  static PointType GetMissionPointType(const Tidewell::MissionData& mission);

  // --- settings ---
  engine::Ref<LineTowards> _lineTowards;

  // Line off, no markers remembered as on. Markers that are on stay on.
  void Init();
  // Line off; markers and the remembered types stay as they are.
  void DisablePointTowards();
  // Enable with the running mission's point type when it has ToPointTowardsTarget; otherwise nothing.
  void EnableMissionTarget();
  // Points the line at the type's target and switches the type's markers on. Ignored for None.
  void Enable(PointType pointTarget);
  // Switches off the running mission's markers (for a stack mission the ones last switched on);
  // afterwards no type counts as enabled.
  void DisableCurrentMissionIndicators();
  // Points the line at a place that has no point type of its own (a portal part lying in the level),
  // with the target's reach distance. No markers are switched, and the line no longer counts as
  // pointing at any type. Ignored for a target without a position.
  void EnableTowards(const ::PointTarget& target);
  // Whether the line is in use and aimed at `target`.
  bool IsPointingAt(const engine::SceneObject* target) const;
  // Whether the line is in use (enabled; it may be hidden at a reached target).
  bool IsLineInUse() const;

  bool IsPointTargetEnabled(PointType pointType) const { return pointType == _currentEnabledPointType; }
  bool IsDisabled() const { return _currentEnabledPointType == PointType::None; }

  // --- lookups (read the level of the level manager, the machine and the running mission) ---
  // Where the line ends for `pointType`; an empty target when the scene lacks the part.
  ::PointTarget GetPointTarget(PointType pointType) const;
  // The markers of `pointType`: the area's whole marker row for Area1..Area4, none for the rare
  // gardens, the portal and the fallback types, else the target's EnableOnPoint (one entry, maybe empty).
  std::vector<engine::Ref<engine::SceneObject>> GetObjectsToEnableOnPointTarget(PointType pointType) const;

  // --- read-only state ---
  PointType CurrentEnabledPointType() const { return _currentEnabledPointType; }
  PointType CurrentPointerTowardsPointType() const { return _currentPointerTowardsPointType; }
  bool IsTargetObjectEnabled() const { return _isTargetObjectEnabled; }
  const std::vector<engine::Ref<engine::SceneObject>>& LastTargets() const { return _lastTargets; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  PointType GetCurrentMissionPointType() const;
  void SetPointTarget(PointType pointType, bool enabled);
  void SetTargetObject(const std::vector<engine::Ref<engine::SceneObject>>& targets, PointType pointType,
                       bool enabled);
  // Only wild-area markers follow the line: off on arrival, back on walking away.
  void ToggleTargetObject(bool enabled);
  void OnReachedTarget() { ToggleTargetObject(false); }
  void OnGetAwayFromTarget() { ToggleTargetObject(true); }

  PointType _currentEnabledPointType = PointType::None;
  PointType _currentPointerTowardsPointType = PointType::None;
  bool _isTargetObjectEnabled = false;
  std::vector<engine::Ref<engine::SceneObject>> _lastTargets;
};

// The level's upgrade stations, shared by the waypoint and the cameras: the first of the kind placed
// under the level's object (inactive ones included); null without a level or a station.
CharacterUpgradeArea* LevelCharacterUpgradeArea(const Level* level);
ShrinkMachineUpgradeArea* LevelShrinkUpgradeArea(const Level* level);
