#include "engine/EngineTypes.h"

#include "engine/EngineTypesPresentation.h"

void RegisterUiTypes(engine::TypeRegistry& r);

namespace engine {

void RegisterEngineTypes(TypeRegistry& registry) {
  ::RegisterUiTypes(registry);
  RegisterPresentationTypes(registry);
}

}  // namespace engine
