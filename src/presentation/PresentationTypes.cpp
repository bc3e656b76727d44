#include "core/GameTypes.h"
#include "engine/data/Registry.h"
#include "presentation/PointType.h"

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
}
