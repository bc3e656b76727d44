#pragma once

#include <cstdint>

namespace Tidewell {

// What a mission counts. Stored and saved as its integer value; the values are not consecutive and
// never change.
enum class MissionType : int32_t {
  CatchAnimal = 10,          // a creature of the mission's wild area starts being dragged
  DropAnimal = 20,           // a creature of the mission's wild area is dropped at the machine
  StackAnimal = 30,          // a shrunk creature is added to the keeper's stack
  PlaceAnimalInGraden = 35,  // a shrunk creature arrives in a garden
  GetAnimalPicked = 37,      // a customer is given a creature from a garden
  SellAnimal = 40,           // a customer's purchase succeeds
  CollectMoney = 50,         // a coin is picked up; the count starts at the player's money
  ReachLevel = 90,           // the level-up popup is closed; the count starts at the player level
  UpgradeMachine = 150,      // the machine's yield for a creature type is upgraded
  UpgradeRopeAmount = 200,   // the keeper's rope amount is upgraded
};

// The enumerator's name ("CatchAnimal"), or "MissionType(unknown)" for a value outside the list.
const char* MissionTypeName(MissionType type);

}  // namespace Tidewell
