/*
 * Registers the mission enumeration, the plain records and the scene components with the type
 * registry in one call. Each type is tied here to the string by which data and scene files refer
 * to it, so those files depend on these strings and not on the C++ identifiers.
 */
#include "engine/data/Registry.h"
#include "progression/AnimalsMissionIcon.h"
#include "progression/LevelEndGuide.h"
#include "progression/MissionData.h"
#include "progression/MissionType.h"
#include "progression/ProgressionTypes.h"
#include "progression/TwMissionButton.h"
#include "progression/TwMissionsManager.h"

// The missions' enumeration, records and components (with the guide to a level's end), by the names
// data and scene files use.
// Harmless to call more than once.
void RegisterMissionTypes(engine::TypeRegistry& r) {
  using Tidewell::MissionType;
  // Every pair repeats its enumerator's exact spelling, "PlaceAnimalInGraden" included. Changing a
  // string here would stop data that uses the old one from matching.
  r.Enum<MissionType>("MissionType", {{"CatchAnimal", MissionType::CatchAnimal},
                                      {"DropAnimal", MissionType::DropAnimal},
                                      {"StackAnimal", MissionType::StackAnimal},
                                      {"PlaceAnimalInGraden", MissionType::PlaceAnimalInGraden},
                                      {"GetAnimalPicked", MissionType::GetAnimalPicked},
                                      {"SellAnimal", MissionType::SellAnimal},
                                      {"CollectMoney", MissionType::CollectMoney},
                                      {"ReachLevel", MissionType::ReachLevel},
                                      {"UpgradeMachine", MissionType::UpgradeMachine},
                                      {"UpgradeRopeAmount", MissionType::UpgradeRopeAmount}});
  // Registered names leave out the namespace, so the string alone does not tell a Tidewell type
  // from a global one such as AnimalObject.
  r.Record<Tidewell::MissionData>("MissionData");
  r.Component<Tidewell::TwMissionsManager>("TwMissionsManager");
  r.Component<Tidewell::TwMissionButton>("TwMissionButton");
  r.Record<AnimalObject>("AnimalObject");
  r.Component<AnimalsMissionIcon>("AnimalsMissionIcon");
  r.Component<LevelEndGuide>("LevelEndGuide");
}
