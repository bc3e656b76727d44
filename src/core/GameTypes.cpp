#include "core/GameTypes.h"

#include "engine/EngineTypes.h"

void RegisterGameTypes(engine::TypeRegistry& r) {
  engine::RegisterEngineTypes(r);
  RegisterCoreTypes(r);
  RegisterMissionTypes(r);
  RegisterCurrencyTypes(r);
  RegisterLevelTypes(r);
  RegisterCharacterTypes(r);
  RegisterExperienceTypes(r);
  RegisterGamePresentationTypes(r);
  RegisterServicesTypes(r);
}
