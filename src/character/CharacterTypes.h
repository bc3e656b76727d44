#pragma once

#include "engine/data/RegistryFwd.h"

// The keeper's movement, states (with their channel), animator and pickables.
void RegisterCharacterTypes(engine::TypeRegistry& r);
