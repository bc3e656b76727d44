/*
 * Turns detected creatures into chases and moves a creature onto the keeper's stack once it has
 * been chased long enough. Each scan hit reaches HandleCollision, which opens a chase record or
 * tries to finish one, and UpdateChases then drops records whose creature is gone or too far away.
 */
#include "shop/ShrinkedDetector.h"

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "framework/DelayedIndicator.h"
#include "shop/CharacterStack.h"
#include "shop/ShrinkedAnimal.h"

void ShrinkedDetector::Describe(engine::Describer<ShrinkedDetector>& d) {
  d.Field("_characterStack", &ShrinkedDetector::_characterStack, engine::Requirement::Required)
      .Field("_chaseTime", &ShrinkedDetector::_chaseTime)
      .Field("_chaseMaxRadiusDistanceMultiple", &ShrinkedDetector::_chaseMaxRadiusDistanceMultiple)
      .Field("_indicatorMaxRope", &ShrinkedDetector::_indicatorMaxRope)
      .Field("_canAddToStack", &ShrinkedDetector::_canAddToStack);
}

void ShrinkedDetector::FixedUpdate(float fixedDeltaTime) {
  Detector::FixedUpdate(fixedDeltaTime);  // scan (at most once per scan interval) and HandleCollision
  UpdateChases();
}

void ShrinkedDetector::HandleCollision(engine::Collider* collider) {
  CharacterStack* stack = _characterStack.Get();
  // A full stack stops new chases and pickups, but records already open are still checked by
  // UpdateChases.
  if (stack && stack->IsFull()) {
    if (DelayedIndicator* indicator = _indicatorMaxRope.Get()) indicator->ShowIndicatorWithDelay();
    return;
  }
  ShrinkedAnimal* animal = collider ? collider->Object().GetComponent<ShrinkedAnimal>() : nullptr;
  if (!animal || animal->IsReachingShrinkMachineGarden() || animal->IsStacked()) return;

  const double now = GetTime().Now();
  for (auto it = _chasedShrinkedAnimals.begin(); it != _chasedShrinkedAnimals.end(); ++it) {
    if (it->ShrinkedAnimal.Get() != animal) continue;
    // AddToStack comes last, so it is tried only once the time is up. With _chaseTime 2 and a
    // start at 10.0 s, the first try is at 12.0 s or later.
    if (now - it->StartTime >= static_cast<double>(_chaseTime) && _canAddToStack && stack &&
        stack->AddToStack(animal)) {
      _chasedShrinkedAnimals.erase(it);
    }
    // Refused (push cooldown, full stack): the record stays and the next scan tries again.
    return;
  }
  // Reached only when no record matched, so a creature never has two.
  _chasedShrinkedAnimals.push_back({engine::Ref<ShrinkedAnimal>(animal), now});
  animal->StartChase();
}

void ShrinkedDetector::UpdateChases() {
  // Radius 3 with multiple 1.5 gives 4.5: a creature at 4 is beyond the radius but keeps its
  // elapsed time.
  const float range = DetectionRadius() * _chaseMaxRadiusDistanceMultiple;
  const engine::Vec3 centre = GetTransform().Position();
  // The index stays put after an erase because the next record moves into that place.
  for (size_t i = 0; i < _chasedShrinkedAnimals.size();) {
    ShrinkedAnimal* animal = _chasedShrinkedAnimals[i].ShrinkedAnimal.Get();
    if (!animal) {  // destroyed while chased
      _chasedShrinkedAnimals.erase(_chasedShrinkedAnimals.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (glm::distance(animal->GetTransform().Position(), centre) > range) {
      animal->StopChase();
      // The elapsed time goes with the record; a creature found again starts from zero.
      _chasedShrinkedAnimals.erase(_chasedShrinkedAnimals.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
}
