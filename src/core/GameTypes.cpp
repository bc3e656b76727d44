#include "core/GameTypes.h"

#include "catching/CatchingTypes.h"
#include "character/CharacterTypes.h"
#include "engine/EngineTypes.h"
#include "framework/FrameworkTypes.h"
#include "presentation/PresentationTypes.h"
#include "progression/ProgressionTypes.h"
#include "services/ServicesTypes.h"
#include "shop/ShopTypes.h"

void RegisterGameTypes(engine::TypeRegistry& r) {
  engine::RegisterEngineTypes(r);
  RegisterFrameworkTypes(r);  // before the game folders: it registers the trash-bin interface
  RegisterCoreTypes(r);
  RegisterMissionTypes(r);
  RegisterCurrencyTypes(r);
  RegisterLevelTypes(r);
  RegisterCharacterTypes(r);
  RegisterExperienceTypes(r);
  RegisterHudTypes(r);   // before areas: a locked area shows a RopeDisplay
  RegisterAreaTypes(r);  // after experience: the level-locked area shows a LevelDisplay
  RegisterZoneTypes(r);
  RegisterGamePresentationTypes(r);
  RegisterServicesTypes(r);
  RegisterCatchingTypes(r);
  RegisterWeaponTypes(r);
  RegisterShopTypes(r);
  RegisterShrinkTypes(r);
  RegisterStackTypes(r);     // after catching: the shrunk-creature sensor derives from its Detector
  RegisterUpgradeTypes(r);   // stations, menus, buttons, and the interaction point they stand on
  RegisterGateTypes(r);      // after catching: the portal and its parts derive from its drop point and item
  RegisterCustomerTypes(r);  // after the stack, upgrade and character types it builds on
}
