#pragma once

namespace engine {

class TypeRegistry;

// Registers every engine component and enumeration that scenes may place (UI, tweens, presentation
// models). Harmless to call more than once.
void RegisterEngineTypes(TypeRegistry& registry);

}  // namespace engine
