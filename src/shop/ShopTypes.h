#pragma once

namespace engine {
class TypeRegistry;
}

// Registers the shop's components. Harmless to call more than once.
void RegisterShopTypes(engine::TypeRegistry& r);
