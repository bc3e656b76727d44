/*
 * Enters the PointType names and a group of components in the registry passed in, each under a
 * string name. The function keeps no state of its own; its whole effect is on that registry. Each
 * component's header is included here because the registration is a template over the class, so
 * adding a component takes both an include and a registration line.
 */
#include "presentation/PresentationTypes.h"

#include "engine/data/Registry.h"
#include "presentation/CameraDistance.h"
#include "presentation/CameraManager.h"
#include "presentation/CoinUIHandler.h"
#include "presentation/CoinUIManager.h"
#include "presentation/IconUIController.h"
#include "presentation/LevelStartBanner.h"
#include "presentation/LineTowards.h"
#include "presentation/PointType.h"
#include "presentation/TargetGroupEventListener.h"
#include "presentation/TargetGroupItem.h"
#include "presentation/TargetGroupZoom.h"
#include "presentation/TwPointTowards.h"
#include "presentation/WaypointIndicationManager.h"

// The enum strings are literals, not derived from the enumerators: renaming an enumerator leaves
// its registered name as it was, and a new one stays unregistered until it gets a pair here. The
// pairs follow the numeric order, from DropPoint (0) to None (25).
void RegisterGamePresentationTypes(engine::TypeRegistry& r) {
  r.Enum<PointType>("PointType", {{"DropPoint", PointType::DropPoint},
                                  {"Shop", PointType::Shop},
                                  {"Area1", PointType::Area1},
                                  {"Area2", PointType::Area2},
                                  {"Area3", PointType::Area3},
                                  {"Area4", PointType::Area4},
                                  {"NextLevel", PointType::NextLevel},
                                  {"PickableRope", PointType::PickableRope},
                                  {"PickableWeapon", PointType::PickableWeapon},
                                  {"StackPoint", PointType::StackPoint},
                                  {"FirstGarden", PointType::FirstGarden},
                                  {"Reception", PointType::Reception},
                                  {"Enterance", PointType::Enterance},
                                  {"ShrinkUpgrade", PointType::ShrinkUpgrade},
                                  {"Garden", PointType::Garden},
                                  {"Area1ShrinkedRare", PointType::Area1ShrinkedRare},
                                  {"Area2ShrinkedRare", PointType::Area2ShrinkedRare},
                                  {"Area3ShrinkedRare", PointType::Area3ShrinkedRare},
                                  {"Area4ShrinkedRare", PointType::Area4ShrinkedRare},
                                  {"Zone1", PointType::Zone1},
                                  {"Zone2", PointType::Zone2},
                                  {"Zone3", PointType::Zone3},
                                  {"Zone4", PointType::Zone4},
                                  {"PortalDropPoint", PointType::PortalDropPoint},
                                  {"FirstZoneDisplay", PointType::FirstZoneDisplay},
                                  {"None", PointType::None}});
  // Waypoint and cameras.
  r.Component<LineTowards>("LineTowards");
  // The registered name leaves out the Tidewell namespace, so it shares one flat set of names with
  // the global classes below.
  r.Component<Tidewell::TwPointTowards>("TwPointTowards");
  r.Component<WaypointIndicationManager>("WaypointIndicationManager");
  r.Component<CameraManager>("CameraManager");
  // TargetGroupItem and TargetGroupEventListener never refer to each other; they meet through
  // TargetGroupEvent, so an item has an effect on the framing when a listener is there to hear it.
  r.Component<TargetGroupItem>("TargetGroupItem");
  r.Component<TargetGroupEventListener>("TargetGroupEventListener");
  r.Component<TargetGroupZoom>("TargetGroupZoom");
  r.Component<CameraDistance>("CameraDistance");
  // HUD coins.
  r.Component<CoinUIManager>("CoinUIManager");
  r.Component<IconUIController>("IconUIController");
  // The second type argument ties CoinUIHandler to IconUIController, which has its own
  // registration on the line above.
  r.Component<CoinUIHandler, IconUIController>("CoinUIHandler");
  // Between levels.
  r.Component<LevelStartBanner>("LevelStartBanner");
}
