/*
 * Resolves a point type, usually taken from the running mission, into a place for the line and a
 * set of marker objects. Enable sends the place to the line and the markers through SetPointTarget
 * to SetTargetObject, which remembers them. The line's reached and walked-away events come back to
 * ToggleTargetObject, which switches wild-area markers. Two remembered types steer this:
 * _currentEnabledPointType belongs to the markers, _currentPointerTowardsPointType to the line,
 * and they can differ. Places are looked up again on each request, and a part that the scene lacks
 * gives an empty target.
 */
#include "presentation/WaypointIndicationManager.h"

#include <cstddef>
#include <cstdint>

#include "catching/AnimalDropPoint.h"
#include "catching/Area.h"
#include "catching/DraggableAnimal.h"
#include "core/DataManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/core/InstanceSlot.h"
#include "engine/data/Registry.h"
#include "presentation/LineTowards.h"
#include "progression/MilestoneDisplay.h"
#include "progression/MissionData.h"
#include "progression/NextLevelPoint.h"
#include "progression/PortalPartDropPoint.h"
#include "progression/TwMissionsManager.h"
#include "progression/Zone.h"
#include "shop/CharacterUpgradeArea.h"
#include "shop/Reception.h"
#include "shop/ShrinkMachineUpgradeArea.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkedAnimal.h"
#include "shop/ShrinkedArea.h"
#include "shop/ShrinkedRareArea.h"

using Tidewell::MissionData;
using Tidewell::MissionType;
using Tidewell::TwMissionsManager;

namespace {
constinit engine::InstanceSlot<WaypointIndicationManager> s_instance;

const MissionData* CurrentMission() {
  const TwMissionsManager* missions = TwMissionsManager::Instance();
  return missions ? missions->CurrentMission() : nullptr;
}

bool IsWildArea(PointType type) {
  return type == PointType::Area1 || type == PointType::Area2 || type == PointType::Area3 ||
         type == PointType::Area4;
}

// Area1..Area4 (and the rare-garden types, by their offset from Area1ShrinkedRare) to AreaType.
AreaType AreaOf(PointType type, PointType first) {
  // Relies on the four types being consecutive and in the same order as AreaType. When Area3 lies
  // two above Area1, AreaOf(Area3, Area1) gives the AreaType with value 2. Inserting a type
  // between them would shift the result.
  return static_cast<AreaType>(static_cast<int32_t>(type) - static_cast<int32_t>(first));
}

template <class T>
T* At(const std::vector<engine::Ref<T>>& list, int32_t index) {
  // With two entries, indexes 0 and 1 pass, while -1 and 2 give null. Mission data supplies some
  // of these indexes, so they are checked here and not by the callers.
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)].Get()
                                                                : nullptr;
}

::PointTarget DropPointTarget() {
  const ShrinkManager* machine = ShrinkManager::Instance();
  const AnimalDropPoint* dropPoint = machine ? machine->AnimalDropPoint() : nullptr;
  return dropPoint ? dropPoint->PointTarget() : ::PointTarget{};
}

// The first shrunk creature waiting at the machine whose type is the creature of the running mission's
// wild area; the machine's own stack point when there is none.
::PointTarget StackPointTarget() {
  const ShrinkManager* machine = ShrinkManager::Instance();
  if (!machine) return {};
  const MissionData* mission = CurrentMission();
  const DataManager* data = DataManager::Instance();
  if (mission && data) {
    // The area comes from the running mission whatever its type. Without a mission, without the
    // data manager or without a matching creature, control falls through to the machine's own
    // point.
    if (const ShrinkedAnimal* animal = machine->GetAnimalOfType(data->GetAreaAnimalType(mission->AreaType))) {
      return animal->PointTarget();
    }
  }
  return machine->StackPointPointTarget();
}

::PointTarget WildAreaTarget(const Level* level, PointType type) {
  const Area* area = level ? level->GetArea(AreaOf(type, PointType::Area1)) : nullptr;
  if (!area) return {};
  // The pick can differ from call to call, so the result is a snapshot and not a lasting choice.
  // The markers do not depend on it, because GetObjectsToEnableOnPointTarget takes them from the
  // area itself.
  if (const DraggableAnimal* idle = area->GetRandomActiveItem()) return idle->PointTarget();
  return area->PointTarget();
}

::PointTarget RareGardenTarget(const Level* level, PointType type) {
  if (!level) return {};
  const AreaType wanted = AreaOf(type, PointType::Area1ShrinkedRare);
  for (const engine::Ref<ShrinkedRareArea>& ref : level->ShrinkedRareAreas()) {
    if (const ShrinkedRareArea* rare = ref.Get(); rare && rare->AreaType() == wanted)
      return rare->PointTarget();
  }
  // No garden matches the wanted area, so the first in the list stands in. An empty list or an
  // empty first entry gives an empty target.
  const ShrinkedRareArea* first = At(level->ShrinkedRareAreas(), 0);
  return first ? first->PointTarget() : ::PointTarget{};
}
}  // namespace

CharacterUpgradeArea* LevelCharacterUpgradeArea(const Level* level) {
  return level ? level->CharacterUpgradeStation() : nullptr;
}

ShrinkMachineUpgradeArea* LevelShrinkUpgradeArea(const Level* level) {
  return level ? level->ShrinkUpgradeStation() : nullptr;
}

WaypointIndicationManager* WaypointIndicationManager::Instance() {
  return s_instance.Get();
}

void WaypointIndicationManager::Describe(engine::Describer<WaypointIndicationManager>& d) {
  d.Field("_lineTowards", &WaypointIndicationManager::_lineTowards, engine::Requirement::Required)
      .Operation("Init", &WaypointIndicationManager::Init)
      .Operation("DisablePointTowards", &WaypointIndicationManager::DisablePointTowards)
      .Operation("EnableMissionTarget", &WaypointIndicationManager::EnableMissionTarget)
      .Operation("DisableCurrentMissionIndicators",
                 &WaypointIndicationManager::DisableCurrentMissionIndicators);
}

PointType WaypointIndicationManager::GetMissionPointType(const MissionData& mission) {
  // There is no default case, so a compiler can warn when a new mission type is not handled. The
  // return below the switch covers values outside the enum. Types mapped to None make Enable
  // return before it touches the line.
  switch (mission.Type) {
    case MissionType::CatchAnimal:
      return DataManager::GetWildAreaPointType(mission.AreaType);
    case MissionType::DropAnimal:
      return PointType::DropPoint;
    case MissionType::StackAnimal:
      return PointType::StackPoint;
    case MissionType::PlaceAnimalInGraden:
      return PointType::Garden;
    case MissionType::GetAnimalPicked:
      return PointType::None;
    case MissionType::SellAnimal:
      return PointType::Reception;
    case MissionType::CollectMoney:
      return PointType::None;
    case MissionType::ReachLevel:
      return PointType::FirstZoneDisplay;
    case MissionType::UpgradeMachine:
      return PointType::ShrinkUpgrade;
    case MissionType::UpgradeRopeAmount:
      return PointType::Shop;
  }
  return PointType::None;
}

// --- lifecycle ---

void WaypointIndicationManager::Awake() {
  s_instance.Claim(this);
}

void WaypointIndicationManager::Start() {
  if (LineTowards* line = _lineTowards.Get()) {
    line->OnReachedTarget.Add({this, &WaypointIndicationManager::OnReachedTarget});
    line->OnGetAwayFromTarget.Add({this, &WaypointIndicationManager::OnGetAwayFromTarget});
  }
}

void WaypointIndicationManager::OnDestroy() {
  if (LineTowards* line = _lineTowards.Get()) {
    // Removal names the same object and method pair as Start. Without it the line would keep a
    // callback into a destroyed component.
    line->OnReachedTarget.Remove({this, &WaypointIndicationManager::OnReachedTarget});
    line->OnGetAwayFromTarget.Remove({this, &WaypointIndicationManager::OnGetAwayFromTarget});
  }
  s_instance.Release(this);
}

// --- operations ---

void WaypointIndicationManager::Init() {
  if (LineTowards* line = _lineTowards.Get()) line->Disable();
  // With None here ToggleTargetObject stops at its first test, so a late event from the line
  // switches nothing. _lastTargets and the line's own type keep their values.
  _currentEnabledPointType = PointType::None;
  _isTargetObjectEnabled = false;
}

void WaypointIndicationManager::DisablePointTowards() {
  if (LineTowards* line = _lineTowards.Get()) line->Disable();
}

void WaypointIndicationManager::EnableMissionTarget() {
  const MissionData* mission = CurrentMission();
  if (mission && mission->ToPointTowardsTarget) Enable(GetMissionPointType(*mission));
}

void WaypointIndicationManager::Enable(PointType pointTarget) {
  // None has to be stopped here, because GetPointTarget would answer it with the drop point.
  if (pointTarget == PointType::None) return;
  LineTowards* line = _lineTowards.Get();
  if (line) line->Enable();
  // Set together with the marker type that SetPointTarget records below; ToggleTargetObject acts
  // only while the two agree. Markers of an earlier waypoint are not switched off here.
  _currentPointerTowardsPointType = pointTarget;
  const ::PointTarget target = GetPointTarget(pointTarget);
  if (line) line->SetTarget(target.Target.Get(), static_cast<float>(target.MinDistanceToTarget));
  SetPointTarget(pointTarget, true);
}

void WaypointIndicationManager::DisableCurrentMissionIndicators() {
  // Reads the mission that is current at the time of the call, so this has to run before the
  // mission manager moves on if the old mission's markers are to go off.
  const MissionData* mission = CurrentMission();
  if (mission && mission->ToPointTowardsTarget) {
    // The stack target follows whichever shrunk creature is found at the moment, so a new lookup
    // may name another creature than the one marked earlier. The remembered list leads back to the
    // objects handled last; when it is empty, the ordinary lookup is used.
    if (mission->Type == MissionType::StackAnimal && !_lastTargets.empty()) {
      // A copy, because SetTargetObject assigns _lastTargets while it still reads its argument.
      const std::vector<engine::Ref<engine::SceneObject>> last = _lastTargets;
      SetTargetObject(last, PointType::StackPoint, false);
    } else {
      SetPointTarget(GetCurrentMissionPointType(), false);
    }
  }
  // SetTargetObject records the type even when it switches markers off. After a Garden mission the
  // field would still say Garden, and IsDisabled would return false.
  _currentEnabledPointType = PointType::None;
}

void WaypointIndicationManager::EnableTowards(const ::PointTarget& target) {
  engine::SceneObject* position = target.Target.Get();
  if (!position) return;
  LineTowards* line = _lineTowards.Get();
  if (line) line->Enable();
  // None differs from every wild area, so arriving at this place leaves area markers alone. If
  // Area2 was enabled before, ToggleTargetObject finds Area2 against None and returns.
  _currentPointerTowardsPointType = PointType::None;
  if (line) line->SetTarget(position, static_cast<float>(target.MinDistanceToTarget));
}

bool WaypointIndicationManager::IsPointingAt(const engine::SceneObject* target) const {
  const LineTowards* line = _lineTowards.Get();
  // The null test comes first so that a null argument does not match a line that has no target.
  return target && line && line->IsEnabled() && line->Target() == target;
}

bool WaypointIndicationManager::IsLineInUse() const {
  const LineTowards* line = _lineTowards.Get();
  return line && line->IsEnabled();
}

PointType WaypointIndicationManager::GetCurrentMissionPointType() const {
  const MissionData* mission = CurrentMission();
  return mission ? GetMissionPointType(*mission) : PointType::None;
}

// --- markers ---

void WaypointIndicationManager::SetPointTarget(PointType pointType, bool enabled) {
  if (pointType == PointType::None) return;
  SetTargetObject(GetObjectsToEnableOnPointTarget(pointType), pointType, enabled);
}

void WaypointIndicationManager::SetTargetObject(const std::vector<engine::Ref<engine::SceneObject>>& targets,
                                                PointType pointType, bool enabled) {
  // List and type are recorded before the empty check, so a type without markers still counts as
  // the enabled one. In that case _isTargetObjectEnabled keeps its earlier value. A list holding
  // one empty reference is not empty and does update the flag.
  _lastTargets = targets;
  _currentEnabledPointType = pointType;
  if (targets.empty()) return;
  _isTargetObjectEnabled = enabled;
  for (const engine::Ref<engine::SceneObject>& marker : targets) {
    if (engine::SceneObject* object = marker.Get()) object->SetActive(enabled);
  }
}

void WaypointIndicationManager::ToggleTargetObject(bool enabled) {
  // After Enable(Area1) with markers, both types are Area1 and the flag is true. Arrival passes
  // false, which switches the markers off but leaves the type at Area1, so walking away passes all
  // three tests and switches them on again. A repeated event stops at the flag test.
  if (!IsWildArea(_currentEnabledPointType)) return;
  if (_isTargetObjectEnabled == enabled) return;
  if (_currentEnabledPointType != _currentPointerTowardsPointType) return;
  SetPointTarget(_currentEnabledPointType, enabled);
}

// --- lookups ---

::PointTarget WaypointIndicationManager::GetPointTarget(PointType pointType) const {
  // Read on each call and not kept, so the lookup follows a change of level. It may be null, which
  // the cases below have to allow for.
  const Level* level = LevelManager::LevelInPlay();
  switch (pointType) {
    case PointType::DropPoint:
      return DropPointTarget();
    case PointType::Shop: {
      const CharacterUpgradeArea* station = LevelCharacterUpgradeArea(level);
      return station ? station->PointTarget() : ::PointTarget{};
    }
    case PointType::Area1:
    case PointType::Area2:
    case PointType::Area3:
    case PointType::Area4:
      return WildAreaTarget(level, pointType);
    case PointType::NextLevel: {
      const NextLevelPoint* point = level ? level->NextLevelPoint() : nullptr;
      return point ? point->PointTarget() : ::PointTarget{};
    }
    case PointType::StackPoint:
      return StackPointTarget();
    case PointType::FirstGarden: {
      const ShrinkedArea* garden = level ? At(level->ShrinkedAreas(), 0) : nullptr;
      return garden ? garden->PointTarget() : ::PointTarget{};
    }
    case PointType::Reception: {
      const Reception* reception = Reception::Instance();
      return reception ? reception->PointTarget() : ::PointTarget{};
    }
    case PointType::ShrinkUpgrade: {
      const ShrinkMachineUpgradeArea* station = LevelShrinkUpgradeArea(level);
      return station ? station->PointTarget() : ::PointTarget{};
    }
    case PointType::Garden: {
      const MissionData* mission = CurrentMission();
      // The index is the running mission's, so the same point type can lead to different gardens.
      // No mission or an index outside the list gives an empty target.
      const ShrinkedArea* garden =
          level && mission ? At(level->ShrinkedAreas(), mission->ShrinkedAreaIndex) : nullptr;
      return garden ? garden->PointTarget() : ::PointTarget{};
    }
    case PointType::Area1ShrinkedRare:
    case PointType::Area2ShrinkedRare:
    case PointType::Area3ShrinkedRare:
    case PointType::Area4ShrinkedRare:
      return RareGardenTarget(level, pointType);
    case PointType::PortalDropPoint: {
      const PortalPartDropPoint* portal = level ? level->Portal() : nullptr;
      return portal ? portal->PointTarget() : ::PointTarget{};
    }
    case PointType::FirstZoneDisplay: {
      const Zone* zone = level ? At(level->Zones(), 0) : nullptr;
      const MilestoneDisplay* display = zone ? zone->MilestoneDisplay() : nullptr;
      return display ? display->PointTarget() : ::PointTarget{};
    }
    // Unlisted types, None among them, lead to the drop point, whereas the marker lookup below
    // gives them no markers. A new point type needs a case in both switches.
    default:
      return DropPointTarget();
  }
}

std::vector<engine::Ref<engine::SceneObject>> WaypointIndicationManager::GetObjectsToEnableOnPointTarget(
    PointType pointType) const {
  switch (pointType) {
    case PointType::Area1:
    case PointType::Area2:
    case PointType::Area3:
    case PointType::Area4: {
      const Level* level = LevelManager::LevelInPlay();
      const Area* area = level ? level->GetArea(AreaOf(pointType, PointType::Area1)) : nullptr;
      return area ? area->ToEnableOnPointTarget() : std::vector<engine::Ref<engine::SceneObject>>{};
    }
    case PointType::DropPoint:
    case PointType::Shop:
    case PointType::NextLevel:
    case PointType::StackPoint:
    case PointType::FirstGarden:
    case PointType::Reception:
    case PointType::ShrinkUpgrade:
    case PointType::Garden:
    case PointType::FirstZoneDisplay:
      // Resolves the target anew, so the marker belongs to whatever the type leads to now. The
      // list has one entry even when that reference is empty.
      return {GetPointTarget(pointType).EnableOnPoint};
    default:
      return {};
  }
}
