/*
 * Registers the catching types with the engine's type registry under text names: one enum, two
 * event channel assets, then the components. Nothing is kept here; every result goes into the
 * registry passed in.
 */
#include "catching/AnimalDropPoint.h"
#include "catching/AnimalMovementController.h"
#include "catching/Area.h"
#include "catching/CatchingChannels.h"
#include "catching/ChaseController.h"
#include "catching/Detector.h"
#include "catching/DragDropPoint.h"
#include "catching/DraggableAnimal.h"
#include "catching/DraggableDetector.h"
#include "catching/DraggableDropAnimator.h"
#include "catching/DraggableItem.h"
#include "catching/DraggableItemEventListener.h"
#include "engine/data/Registry.h"

// Catchable objects, sensors and drop points, wild creatures and wild areas.
void RegisterCatchingTypes(engine::TypeRegistry& r) {
  // Names and enumerators are paired by hand, so a state added to DraggableState needs its own
  // entry here before the registry has a name for it.
  r.Enum<DraggableState>("DraggableState", {{"NonInitialized", DraggableState::NonInitialized},
                                            {"Initialized", DraggableState::Initialized},
                                            {"Attaching", DraggableState::Attaching},
                                            {"Dragged", DraggableState::Dragged},
                                            {"AnimatingToTarget", DraggableState::AnimatingToTarget},
                                            {"Disabled", DraggableState::Disabled}});

  r.Asset<DraggableItemEventChannelSO>("DraggableItemEventChannelSO");
  r.Asset<DropPointEventChannelSO>("DropPointEventChannelSO");
  r.Component<DraggableItemEventListener>("DraggableItemEventListener");

  r.Component<DraggableItem>("DraggableItem");
  // The second template argument names the parent type. DraggableItem is registered just before it
  // is named here, and Detector and DragDropPoint likewise come before DraggableDetector and
  // AnimalDropPoint.
  r.Component<DraggableAnimal, DraggableItem>("DraggableAnimal");
  r.Component<Detector>("Detector");
  r.Component<DraggableDetector, Detector>("DraggableDetector");
  r.Component<DragDropPoint>("DragDropPoint");
  r.Component<AnimalDropPoint, DragDropPoint>("AnimalDropPoint");
  r.Component<DraggableDropAnimator>("DraggableDropAnimator");
  r.Component<ChaseController>("ChaseController");
  r.Component<AnimalMovementController>("AnimalMovementController");
  r.Component<Area>("Area");
}
