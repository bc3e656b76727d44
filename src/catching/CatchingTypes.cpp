/*
 * Makes the catching enum, the channel assets and the scene components known to the engine's type
 * registry under string names. One function does this in a single pass and keeps no state of its
 * own. The names are literals, separate from the C++ identifiers, so renaming a class leaves its
 * registered name as it was.
 */
#include "catching/CatchingTypes.h"

#include "catching/AnimalDropPoint.h"
#include "catching/AnimalMovementController.h"
#include "catching/Area.h"
#include "catching/BikeArea.h"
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
#include "presentation/IInteractable.h"

// Catchable objects, sensors and drop points, wild creatures and wild areas, the bike station.
void RegisterCatchingTypes(engine::TypeRegistry& r) {
  // The pairs are listed by hand, so a state added to DraggableState needs its own entry here to
  // be known by name.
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
  // The second template argument names the base. Each base is registered on an earlier line than
  // the types that name it, here DraggableItem; keep that order when adding a derived type.
  r.Component<DraggableAnimal, DraggableItem>("DraggableAnimal");
  r.Component<Detector>("Detector");
  r.Component<DraggableDetector, Detector>("DraggableDetector");
  r.Component<DragDropPoint>("DragDropPoint");
  r.Component<AnimalDropPoint, DragDropPoint>("AnimalDropPoint");
  r.Component<DraggableDropAnimator>("DraggableDropAnimator");
  r.Component<ChaseController>("ChaseController");
  r.Component<AnimalMovementController>("AnimalMovementController");
  r.Component<Area>("Area");
  r.Interface<IInteractable>("IInteractable");  // a second registration is a no-op
  r.Component<BikeArea, IInteractable>("BikeArea");
}
