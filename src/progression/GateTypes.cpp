/*
 * Registers the gate, portal, next-level and loading components with the type registry under their
 * class names.
 */
#include "catching/DragDropPoint.h"
#include "catching/DraggableItem.h"
#include "engine/data/Registry.h"
#include "progression/DraggablePortalPart.h"
#include "progression/Gate.h"
#include "progression/LoadingSceneManager.h"
#include "progression/NextLevelPoint.h"
#include "progression/PortalPartDropPoint.h"
#include "progression/ProgressionTypes.h"

void RegisterGateTypes(engine::TypeRegistry& r) {
  r.Component<Gate>("Gate");
  // The second template argument, here and in the next entry, names the component's base class.
  r.Component<DraggablePortalPart, DraggableItem>("DraggablePortalPart");
  r.Component<PortalPartDropPoint, DragDropPoint>("PortalPartDropPoint");
  r.Component<NextLevelPoint>("NextLevelPoint");
  r.Component<LoadingSceneManager>("LoadingSceneManager");
}
