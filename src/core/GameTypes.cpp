#include "core/GameTypes.h"

void RegisterGameTypes(engine::TypeRegistry& r) {
  RegisterCoreTypes(r);
  RegisterCharacterTypes(r);
  RegisterPresentationTypes(r);
}
