/*
 * Lets in an item only if it is a DraggableAnimal, then adds an analytics count and mission
 * progress to the base class's arrival handling.
 */
#include "catching/AnimalDropPoint.h"

#include "catching/DraggableAnimal.h"
#include "progression/MissionType.h"
#include "progression/TwMissionsManager.h"
#include "services/AnalyticsManager.h"

void AnimalDropPoint::Describe(engine::Describer<AnimalDropPoint>& /*d*/) {}

bool AnimalDropPoint::CanDropItem(DraggableItem* item) const {
  return dynamic_cast<DraggableAnimal*>(item) != nullptr;
}

void AnimalDropPoint::OnItemReachedDropTarget(DraggableItem* item) {
  DragDropPoint::OnItemReachedDropTarget(item);
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->OnAnimalDrop();
  // The item comes typed as its base, so the cast is needed to reach AreaType(), which the mission
  // progress is filed under.
  if (const auto* animal = dynamic_cast<DraggableAnimal*>(item)) {
    if (auto* missions = Tidewell::TwMissionsManager::Instance()) {
      missions->ProceedValue(Tidewell::MissionType::DropAnimal, animal->AreaType());
    }
  }
}
