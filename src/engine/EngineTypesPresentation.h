#pragma once

namespace engine {

class TypeRegistry;

// Registers the presentation components (animation, effects, renderers, cameras, pools) and their
// enumerations, so scenes and templates can place them. Registering twice is harmless.
void RegisterPresentationTypes(TypeRegistry& registry);

}  // namespace engine
