#pragma once

namespace engine {
class TypeRegistry;
}

// The keeper's movement, states (with their channel), animator and pickables.
void RegisterCharacterTypes(engine::TypeRegistry& r);
