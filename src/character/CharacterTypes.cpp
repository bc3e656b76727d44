#include "character/CharacterTypes.h"

#include "character/AnimatorController.h"
#include "character/CharacterDistanceLimiter.h"
#include "character/CharacterMovement.h"
#include "character/CharacterStateChannel.h"
#include "character/CharacterStateType.h"
#include "character/CharacterStates.h"
#include "character/MovementController.h"
#include "character/PickableItem.h"
#include "character/PickableWeapon.h"
#include "engine/data/Registry.h"

// The upgrade ladders (TwCharacterDataItem, TwUpgradeData) are records described by their owners'
// assets and need no registration of their own.
void RegisterCharacterTypes(engine::TypeRegistry& r) {
  // Enumerations first: the components' settings read them by name.
  r.Enum<CharacterStateType>("CharacterStateType", {{"Hunting", CharacterStateType::Hunting},
                                                    {"Shop", CharacterStateType::Shop},
                                                    {"Bike", CharacterStateType::Bike}});

  r.Asset<CharacterStateChangedEventChannelSO>("CharacterStateChangedEventChannelSO");

  r.Component<CharacterMovement>("CharacterMovement");
  r.Component<MovementController>("MovementController");
  r.Component<CharacterDistanceLimiter>("CharacterDistanceLimiter");
  r.Record<CharacterStates::CharacterState>("CharacterState");
  r.Component<CharacterStates>("CharacterStates");
  r.Component<AnimatorController>("AnimatorController");
  r.Component<PickableItem>("PickableItem");
  r.Component<PickableWeapon, PickableItem>("PickableWeapon");
}
