#include "progression/LevelEndGuide.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "character/CharacterMovement.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "presentation/WaypointIndicationManager.h"
#include "progression/DraggablePortalPart.h"
#include "progression/PortalPartDropPoint.h"
#include "progression/TwMissionsManager.h"

using Tidewell::TwMissionsManager;

namespace {

bool Contains(const std::vector<int32_t>& list, int32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// A part still lying in the level, waiting to be caught.
bool IsLyingInLevel(const DraggablePortalPart* part, const std::vector<int32_t>& placed) {
  if (!part || !part->Object().ActiveInHierarchy() || Contains(placed, part->Index())) return false;
  const DraggableState state = part->CurrentState();
  return state == DraggableState::Initialized || state == DraggableState::NonInitialized;
}

// A part being roped or dragged (not yet flying into its slot).
bool IsCarried(const DraggablePortalPart* part) {
  if (!part || !part->Object().ActiveInHierarchy()) return false;
  const DraggableState state = part->CurrentState();
  return state == DraggableState::Attaching || state == DraggableState::Dragged;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

}  // namespace

void LevelEndGuide::Describe(engine::Describer<LevelEndGuide>& d) {
  d.Field("_txtBringParts", &LevelEndGuide::_txtBringParts)
      .Field("_txtGoThroughPortal", &LevelEndGuide::_txtGoThroughPortal)
      .Field("_delayStart", &LevelEndGuide::_delayStart);
}

std::string LevelEndGuide::FormatCount(const std::string& text, int32_t placed, int32_t total) {
  std::string result = text;
  ReplaceAll(result, "{0}", std::to_string(placed));
  ReplaceAll(result, "{1}", std::to_string(total));
  return result;
}

// --- every fixed step ---

bool LevelEndGuide::IsListOver() const {
  const LevelManager* levelManager = LevelManager::Instance();
  const TwMissionsManager* missions = TwMissionsManager::Instance();
  return levelManager && levelManager->CurrentLevel() && !levelManager->IsLoadingLevel() && missions &&
         missions->IsMissionsOver();
}

void LevelEndGuide::FixedUpdate(float /*fixedDeltaTime*/) {
  if (!IsListOver()) {
    _listOverSinceTicks = -1;
    Stop();
    return;
  }
  const int64_t now = GetTime().NowTicks();
  if (_listOverSinceTicks < 0) _listOverSinceTicks = now;
  if (now - _listOverSinceTicks < engine::Time::ToTicks(_delayStart)) return;

  Level* level = LevelManager::LevelInPlay();
  PortalPartDropPoint* portal = level->Portal();
  if (!portal || portal->IsCompleted()) {
    Guide(Step::GoThroughPortal, level->NextLevelPoint() ? Goal::Exit : Goal::None, nullptr,
          _txtGoThroughPortal);
    return;
  }

  // A part being roped or dragged goes to the portal. Otherwise the line leads to a part lying in the
  // level, and to the portal when none is left (the last one is flying into its slot).
  const bool carrying =
      std::any_of(portal->_portalPartsInLevel.begin(), portal->_portalPartsInLevel.end(),
                  [](const engine::Ref<DraggablePortalPart>& p) { return IsCarried(p.Get()); });
  DraggablePortalPart* next = carrying ? nullptr : ChoosePart(*portal);
  const Goal goal = next ? Goal::Part : Goal::Portal;
  const auto placed = static_cast<int32_t>(portal->CollectedPartsIndexes().size());
  const auto slots = static_cast<int32_t>(portal->_portalStaticParts.size());
  Guide(Step::BringParts, goal, next, FormatCount(_txtBringParts, placed, slots));
}

// The part chosen before, while it still lies in the level (unless it is locked and an unlocked one
// lies there too); otherwise the one nearest the keeper, unlocked parts first, the portal's order
// breaking ties and standing in for the distance without a keeper.
DraggablePortalPart* LevelEndGuide::ChoosePart(const PortalPartDropPoint& portal) const {
  const std::vector<int32_t>& placed = portal.CollectedPartsIndexes();
  bool anyUnlocked = false;
  for (const engine::Ref<DraggablePortalPart>& ref : portal._portalPartsInLevel) {
    const DraggablePortalPart* part = ref.Get();
    if (IsLyingInLevel(part, placed) && !part->IsLevelLocked()) anyUnlocked = true;
  }
  DraggablePortalPart* chosen = _guidedPart.Get();
  if (IsLyingInLevel(chosen, placed) && (!chosen->IsLevelLocked() || !anyUnlocked)) return chosen;

  const GameManager* game = GameManager::Instance();
  const CharacterMovement* keeper = game ? game->CharacterMovement() : nullptr;
  DraggablePortalPart* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const engine::Ref<DraggablePortalPart>& ref : portal._portalPartsInLevel) {
    DraggablePortalPart* part = ref.Get();
    if (!IsLyingInLevel(part, placed) || (anyUnlocked && part->IsLevelLocked())) continue;
    float distance = 0.0f;
    if (keeper) {
      const engine::Vec3 from = keeper->Object().GetTransform().Position();
      const engine::SceneObject* body = part->GetBodyTransform();
      const engine::Vec3 to = (body ? *body : part->Object()).GetTransform().Position();
      distance = std::hypot(to.x - from.x, to.z - from.z);
    }
    if (!best || distance < bestDistance) {
      best = part;
      bestDistance = distance;
    }
  }
  return best;
}

// --- showing the step ---

void LevelEndGuide::Guide(Step step, Goal goal, DraggablePortalPart* part, const std::string& text) {
  _step = step;
  if (text != _shownText) {
    if (TwMissionsManager* missions = TwMissionsManager::Instance()) missions->ShowMissionText(text);
    _shownText = text;
  }
  _guidedPart.Reset(goal == Goal::Part ? part : nullptr);
  SetMarkedPart(goal == Goal::Part ? part : nullptr);
  PointLine(goal, part);
}

// Aims the line when the goal changed, or when nobody holds the line; an Enable by another caller
// (a rare creature's garden) keeps it until that caller lets go.
void LevelEndGuide::PointLine(Goal goal, DraggablePortalPart* part) {
  WaypointIndicationManager* waypoint = WaypointIndicationManager::Instance();
  if (!waypoint) return;
  engine::SceneObject* object = GoalObject(goal, part);
  if (!object) {
    if (waypoint->IsPointingAt(_pointedAt.Get())) waypoint->DisablePointTowards();
    _goal = Goal::None;
    _pointedAt.Reset();
    return;
  }
  if (waypoint->IsPointingAt(object)) {
    _goal = goal;
    _pointedAt.Reset(object);
    return;
  }
  const bool changed = goal != _goal || object != _pointedAt.Get();
  if (!changed && waypoint->IsLineInUse()) return;
  switch (goal) {
    case Goal::Part: {
      ::PointTarget target = part->PointTarget();
      target.Target.Reset(object);
      waypoint->EnableTowards(target);
      break;
    }
    case Goal::Portal:
      waypoint->Enable(PointType::PortalDropPoint);
      break;
    case Goal::Exit:
      waypoint->Enable(PointType::NextLevel);
      break;
    case Goal::None:
      break;
  }
  _goal = goal;
  _pointedAt.Reset(object);
}

engine::SceneObject* LevelEndGuide::GoalObject(Goal goal, DraggablePortalPart* part) const {
  const WaypointIndicationManager* waypoint = WaypointIndicationManager::Instance();
  switch (goal) {
    case Goal::Part: {
      if (!part) return nullptr;
      if (engine::SceneObject* target = part->PointTarget().Target.Get()) return target;
      engine::SceneObject* body = part->GetBodyTransform();
      return body ? body : &part->Object();
    }
    case Goal::Portal:
      return waypoint ? waypoint->GetPointTarget(PointType::PortalDropPoint).Target.Get() : nullptr;
    case Goal::Exit:
      return waypoint ? waypoint->GetPointTarget(PointType::NextLevel).Target.Get() : nullptr;
    case Goal::None:
      break;
  }
  return nullptr;
}

void LevelEndGuide::SetMarkedPart(DraggablePortalPart* part) {
  DraggablePortalPart* marked = _markedPart.Get();
  if (marked == part) return;
  if (engine::SceneObject* marker = marked ? marked->ToEnableOnPointTarget() : nullptr)
    marker->SetActive(false);
  if (engine::SceneObject* marker = part ? part->ToEnableOnPointTarget() : nullptr) marker->SetActive(true);
  _markedPart.Reset(part);
}

// Takes back what the guide put up: its text, its marker and the line, if still aimed by it.
void LevelEndGuide::Stop() {
  if (_step == Step::None) return;
  if (TwMissionsManager* missions = TwMissionsManager::Instance(); missions && !_shownText.empty()) {
    missions->HideMissionText();
  }
  SetMarkedPart(nullptr);
  if (WaypointIndicationManager* waypoint = WaypointIndicationManager::Instance();
      waypoint && waypoint->IsPointingAt(_pointedAt.Get())) {
    waypoint->DisablePointTowards();
  }
  _step = Step::None;
  _goal = Goal::None;
  _guidedPart.Reset();
  _pointedAt.Reset();
  _shownText.clear();
}

void LevelEndGuide::OnDisable() {
  Stop();
}
