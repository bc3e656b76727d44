/*
 * Gives mission types their printable names and lists the fields of MissionData for the engine's
 * data registry. It holds no state and runs no mission logic.
 */
#include "progression/MissionData.h"

#include "engine/data/Registry.h"

namespace Tidewell {

// The returned pointers are string literals: they stay valid for the whole run and must not be
// freed.
const char* MissionTypeName(MissionType type) {
  // There is no default label, so a compiler that checks switches over enums can point out an
  // enumerator added without a name here.
  switch (type) {
    case MissionType::CatchAnimal:
      return "CatchAnimal";
    case MissionType::DropAnimal:
      return "DropAnimal";
    case MissionType::StackAnimal:
      return "StackAnimal";
    // Spelled as the enumerator is, so the printed name can be searched for in the code.
    case MissionType::PlaceAnimalInGraden:
      return "PlaceAnimalInGraden";
    case MissionType::GetAnimalPicked:
      return "GetAnimalPicked";
    case MissionType::SellAnimal:
      return "SellAnimal";
    case MissionType::CollectMoney:
      return "CollectMoney";
    case MissionType::ReachLevel:
      return "ReachLevel";
    case MissionType::UpgradeMachine:
      return "UpgradeMachine";
    case MissionType::UpgradeRopeAmount:
      return "UpgradeRopeAmount";
  }
  // Reached by values without an enumerator. The enum has a fixed int32_t base and can hold any
  // such number, for example 60 cast from stored data.
  return "MissionType(unknown)";
}

// A member added to the struct needs its own entry here to be known to the registry. Only Type and
// Value are marked Required; the rest have usable defaults in the struct, such as
// CustomersSpeedMultiple at 1. Each delay has two entries, a flag and its seconds, and the seconds
// count only when the flag is set.
void MissionData::Describe(engine::Describer<MissionData>& d) {
  d.Field("Name", &MissionData::Name)
      .Field("Type", &MissionData::Type, engine::Requirement::Required)
      .Field("Value", &MissionData::Value, engine::Requirement::Required)
      .Field("XpReward", &MissionData::XpReward)
      .Field("ContainsSlider", &MissionData::ContainsSlider)
      .Field("ToEnableMissionText", &MissionData::ToEnableMissionText)
      .Field("MissionText", &MissionData::MissionText)
      .Field("AreaType", &MissionData::AreaType)
      .Field("UsingAreaAnimal", &MissionData::UsingAreaAnimal)
      .Field("SpawnedCostumersRequestedAnimals", &MissionData::SpawnedCostumersRequestedAnimals)
      .Field("ValidateCostumersInShop", &MissionData::ValidateCostumersInShop)
      .Field("ToSetCustomersSpeed", &MissionData::ToSetCustomersSpeed)
      .Field("CustomersSpeedMultiple", &MissionData::CustomersSpeedMultiple)
      .Field("EnableCameraOnStart", &MissionData::EnableCameraOnStart)
      .Field("ToOverrideEnabledCamera", &MissionData::ToOverrideEnabledCamera)
      .Field("EnabledCameraOverride", &MissionData::EnabledCameraOverride)
      .Field("ToPointTowardsTarget", &MissionData::ToPointTowardsTarget)
      .Field("ToEnablePointerAboveTarget", &MissionData::ToEnablePointerAboveTarget)
      .Field("ShowClickIndication", &MissionData::ShowClickIndication)
      .Field("AddDelayBeforeMissionStart", &MissionData::AddDelayBeforeMissionStart)
      .Field("MissionStartDelayAddition", &MissionData::MissionStartDelayAddition)
      .Field("AddDelayBeforeEnablingPointer", &MissionData::AddDelayBeforeEnablingPointer)
      .Field("MissionPointerStartDelayAddition", &MissionData::MissionPointerStartDelayAddition)
      .Field("AddDelayBeforeDisablingCamera", &MissionData::AddDelayBeforeDisablingCamera)
      .Field("DisableCameraDelayAddition", &MissionData::DisableCameraDelayAddition)
      .Field("AddDelayBeforeMissionEnd", &MissionData::AddDelayBeforeMissionEnd)
      .Field("MissionEndDelayAddition", &MissionData::MissionEndDelayAddition)
      .Field("ToEnableCustomerSpawnLogicOnFinish", &MissionData::ToEnableCustomerSpawnLogicOnFinish)
      .Field("ToEnableAdsOnFinish", &MissionData::ToEnableAdsOnFinish)
      .Field("ShrinkedAreaIndex", &MissionData::ShrinkedAreaIndex);
}

}  // namespace Tidewell
