#pragma once

#include "engine/data/RegistryFwd.h"

// Registers the framework's components (widgets, movers, billboards), so scenes and templates can
// place them. Harmless to call more than once.
void RegisterFrameworkTypes(engine::TypeRegistry& r);
