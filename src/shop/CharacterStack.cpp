/*
 * Keeps a bottom-first list of carried creatures beside a fixed column of slot markers, where list
 * index i belongs at marker i. Init creates the markers and reads the capacity, so it has to run
 * before creatures are pushed. AddToStack hangs a creature on the marker at the current count and
 * then informs the shrink machine, the missions and the waypoints. GetFromStack searches from the
 * top, and the creatures above a removed one move down a slot. Successful pushes and pops stamp
 * separate clocks, which gate the next push and pop.
 */
#include "shop/CharacterStack.h"

#include <algorithm>
#include <string>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/services/AudioSdk.h"
#include "framework/DelayedIndicator.h"
#include "presentation/PointType.h"
#include "presentation/WaypointIndicationManager.h"
#include "progression/MissionType.h"
#include "progression/TwMissionsManager.h"
#include "services/SoundManager.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkedAnimal.h"
#include "shop/ShrinkedRareArea.h"

namespace {
const engine::Vec3 kUp{0, 1, 0};

PointType RareWaypointOf(AreaType area) {
  switch (area) {
    case AreaType::Area1:
      return PointType::Area1ShrinkedRare;
    case AreaType::Area2:
      return PointType::Area2ShrinkedRare;
    case AreaType::Area3:
      return PointType::Area3ShrinkedRare;
    case AreaType::Area4:
      return PointType::Area4ShrinkedRare;
  }
  // An area value outside the four cases ends here and gets the first area's waypoint.
  return PointType::Area1ShrinkedRare;
}
}  // namespace

void CharacterStack::Describe(engine::Describer<CharacterStack>& d) {
  d.Field("_parentStack", &CharacterStack::_parentStack, engine::Requirement::Required)
      .Field("_distanceInStack", &CharacterStack::_distanceInStack)
      .Field("_posCurve", &CharacterStack::_posCurve, engine::Requirement::Required)
      .Field("_delayBetweenAddToStack", &CharacterStack::_delayBetweenAddToStack)
      .Field("_delayBetweenRemoveFromStack", &CharacterStack::_delayBetweenRemoveFromStack)
      .Field("_stackInitialCapacity", &CharacterStack::_stackInitialCapacity)
      .Field("_stackMaxSize", &CharacterStack::_stackMaxSize)
      .Field("_useAnimalsHeight", &CharacterStack::_useAnimalsHeight)
      .Field("_animator", &CharacterStack::_animator)
      .Field("_animStackBoolParam", &CharacterStack::_animStackBoolParam)
      .Field("_indicatorMaxRope", &CharacterStack::_indicatorMaxRope)
      .Field("_keySavingStackingLevel", &CharacterStack::_keySavingStackingLevel)
      .Field("_stackAmountUpgradeLevels", &CharacterStack::_stackAmountUpgradeLevels)
      .Operation("ShowStack", &CharacterStack::ShowStack)
      .Operation("HideStack", &CharacterStack::HideStack);
}

void CharacterStack::OnEnable() {
  // The second test keeps a repeated enable from subscribing twice, which would run the capacity
  // update twice per level change.
  if (_stackAmountUpgradeLevels && !_ladderSubscription) {
    _ladderSubscription = _stackAmountUpgradeLevels->UpgradeLevels.OnLevelChanged.Subscribe(
        {this, &CharacterStack::UpdateCapacityByLevel});
  }
}

void CharacterStack::OnDisable() {
  _ladderSubscription.Reset();
}

void CharacterStack::Init(bool toLoad) {
  // Drops the references without destroying the creatures; TakeLeftovers is the method that
  // destroys them.
  _currentAnimals.clear();
  _isInitialized = true;
  if (toLoad) Load();

  engine::Transform& base = _parentStack ? _parentStack->GetTransform() : GetTransform();
  const engine::Vec3 origin = base.Position();
  _stackPositions.clear();
  for (int32_t i = 0; i < _stackMaxSize; ++i) {
    engine::SceneObject& marker = GetScene().CreateObject("posStack" + std::to_string(i));
    // Marker i sits i steps above the base along the fixed axis kUp: with a distance of 0.3,
    // marker 0 is at the base and marker 3 is 0.9 above it.
    marker.GetTransform().SetPosition(origin + kUp * (_distanceInStack * static_cast<float>(i)));
    marker.GetTransform().SetParent(&base, true);
    _stackPositions.emplace_back(&marker);
  }

  RefreshAnimParameter();
  // Has to follow Load, so that the capacity comes from the restored rung. Without a ladder it
  // changes nothing, and the stack waits for SetCapacity.
  UpdateCapacityByLevel();
}

void CharacterStack::Load() {
  if (!_stackAmountUpgradeLevels) return;
  _stackAmountUpgradeLevels->UpgradeLevels.Load(GetServices().saveStore, _keySavingStackingLevel, 0);
}

void CharacterStack::Save() {
  if (!_stackAmountUpgradeLevels) return;
  _stackAmountUpgradeLevels->UpgradeLevels.Save(GetServices().saveStore, _keySavingStackingLevel);
}

// With _stackMaxSize 10, a capacity of 4 stays 4 and one of 14 becomes 10. There is no lower
// bound: zero or less makes AddToStack find the stack full. Lowering the capacity below the
// current count removes nobody; pushes are refused until enough creatures have left.
void CharacterStack::SetCapacity(int32_t capacity) {
  _currentMaxSize = std::min(_stackMaxSize, capacity);
}

void CharacterStack::UpdateCapacityByLevel() {
  if (!_stackAmountUpgradeLevels) return;
  // Truncation, not rounding: a rung of 3.9 carries 3.
  const float value = _stackAmountUpgradeLevels->UpgradeLevels.GetCurrentValue();
  SetCapacity(static_cast<int32_t>(value));
}

// Compares game time in ticks. With a delay of 0.1 and a push at 5.0 s, another is refused until
// 5.1 s. The clock starts at 0, so a push within the first 0.1 s of game time is refused as well.
bool CharacterStack::IsDelayBetweenPush() const {
  return GetTime().NowTicks() - _timeLastPush < engine::Time::ToTicks(_delayBetweenAddToStack);
}

bool CharacterStack::IsDelayBetweenPop() const {
  return GetTime().NowTicks() - _timeLastPop < engine::Time::ToTicks(_delayBetweenRemoveFromStack);
}

ShrinkedAnimal* CharacterStack::AnimalAt(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return _currentAnimals[static_cast<size_t>(index)].Get();
}

engine::SceneObject* CharacterStack::SlotMarker(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(_stackPositions.size())) return nullptr;
  return _stackPositions[static_cast<size_t>(index)].Get();
}

// The order of the checks matters. The cooldown comes first, so tries repeated within it do not
// trigger the full indicator. The capacity comes before the creature, so a full stack signals even
// when the creature is missing or not stackable.
bool CharacterStack::AddToStack(ShrinkedAnimal* shrinkedAnimal) {
  if (IsDelayBetweenPush()) return false;
  // Taken before the list grows, so the same number serves as the index of the free slot and as
  // the step of the stacking sound.
  const int32_t count = Count();
  if (count >= _currentMaxSize) {
    if (DelayedIndicator* indicator = _indicatorMaxRope.Get()) indicator->ShowIndicatorWithDelay();
    return false;
  }
  // A creature that StartStacking would ignore (flying out of the machine, already on a stack) must
  // not be listed: it would take a slot it never fills, or stand on two stacks.
  if (!shrinkedAnimal || !shrinkedAnimal->IsStackable()) return false;

  shrinkedAnimal->StartStacking(SlotMarker(count), this);
  if (_useAnimalsHeight) {
    engine::SceneObject* slot = SlotMarker(count);
    engine::SceneObject* above = SlotMarker(count + 1);
    if (slot && above) {
      // Places the next marker on top of this creature: a slot at height 1.0 and a creature 0.4
      // high put it at 1.4. Markers further up wait for their own turn, and the last slot has no
      // marker above it to move.
      above->GetTransform().SetPosition(slot->GetTransform().Position() + kUp * shrinkedAnimal->Height());
    }
  }
  _currentAnimals.emplace_back(shrinkedAnimal);

  if (ShrinkManager* machine = ShrinkManager::Instance()) machine->RemoveAnimalFromGarden(shrinkedAnimal);
  if (Tidewell::TwMissionsManager* missions = Tidewell::TwMissionsManager::Instance()) {
    missions->ProceedValue(Tidewell::MissionType::StackAnimal, shrinkedAnimal->AnimalType());
    // Asked after ProceedValue because this very creature may have completed the mission; the
    // mission target is pointed at only while there is still something to do.
    if (!missions->IsMissionEnded()) {
      if (WaypointIndicationManager* waypoint = WaypointIndicationManager::Instance()) {
        waypoint->EnableMissionTarget();
      }
    }
  }
  ReportRareWaypoint(shrinkedAnimal->AnimalType());

  RefreshAnimParameter();
  // Reached only by a successful push, so refused attempts do not prolong the cooldown.
  _timeLastPush = GetTime().NowTicks();
  engine::PlayCue(*this, SoundCues::kStack, count);  // higher as the stack grows
  return true;
}

// Points the waypoint at the area of a rare creature just picked up. Common creatures, and rare
// ones without an area, leave the waypoints as they are.
void CharacterStack::ReportRareWaypoint(AnimalType animalType) {
  DataManager* data = DataManager::Instance();
  if (!data || !data->IsRareAnimal(animalType)) return;
  if (const ShrinkedRareArea* rare = data->GetRareAnimalArea(animalType)) {
    if (WaypointIndicationManager* waypoint = WaypointIndicationManager::Instance()) {
      waypoint->Enable(RareWaypointOf(rare->AreaType()));
    }
  }
}

ShrinkedAnimal* CharacterStack::GetFromStack(AnimalType animalType) {
  if (_currentAnimals.empty() || IsDelayBetweenPop()) return nullptr;
  // Searching from the top disturbs the fewest creatures: with types A, B, A, C from the bottom, a
  // request for A takes index 2 and only C moves down. Entries whose creature is gone read as null
  // and are passed over.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    ShrinkedAnimal* animal = _currentAnimals[static_cast<size_t>(i)].Get();
    if (animal && animal->AnimalType() == animalType) {
      RemoveFromStack(i);
      return animal;
    }
  }
  return nullptr;
}

std::vector<AnimalType> CharacterStack::TakeLeftovers() {
  std::vector<AnimalType> carried;
  // Creatures already destroyed are left out, so the result can be shorter than Count() was.
  for (const engine::Ref<ShrinkedAnimal>& ref : _currentAnimals) {
    if (ShrinkedAnimal* animal = ref.Get()) {
      carried.push_back(animal->AnimalType());
      GetScene().Destroy(animal->Object());
    }
  }
  _currentAnimals.clear();
  RefreshAnimParameter();
  return carried;
}

// The index is not checked here, so the caller must pass one inside the list, as the loop in
// GetFromStack does.
void CharacterStack::RemoveFromStack(int32_t index) {
  _currentAnimals.erase(_currentAnimals.begin() + index);
  // Runs after the erase, when `index` already holds the creature that stood one above. Removing
  // index 2 of 5 moves the former 3 and 4 to markers 2 and 3.
  ReorderStack(index);
  RefreshAnimParameter();
  _timeLastPop = GetTime().NowTicks();
}

void CharacterStack::ReorderStack(int32_t start) {
  // Creatures keep hanging from the markers they were attached to; only their positions move down.
  for (int32_t i = start; i < Count(); ++i) {
    ShrinkedAnimal* animal = _currentAnimals[static_cast<size_t>(i)].Get();
    engine::SceneObject* slot = SlotMarker(i);
    if (animal && slot) animal->GetTransform().SetPosition(slot->GetTransform().Position());
  }
}

void CharacterStack::RefreshAnimParameter() {
  if (engine::Animator* animator = _animator.Get()) animator->SetBool(_animStackBoolParam, IsStacking());
}

void CharacterStack::ShowStack() {
  if (engine::SceneObject* column = _parentStack.Get()) column->SetActive(true);
  RefreshAnimParameter();
}

// Hides the column without emptying the list, so the animation parameter stays true while
// creatures are still carried.
void CharacterStack::HideStack() {
  if (engine::SceneObject* column = _parentStack.Get()) column->SetActive(false);
  RefreshAnimParameter();
}
