#pragma once

namespace engine {
class TypeRegistry;
}

// Registers the shrunk creatures, their sensor, the stack, gardens and rare gardens, and the garden
// channel. Harmless to call more than once.
void RegisterStackTypes(engine::TypeRegistry& r);
