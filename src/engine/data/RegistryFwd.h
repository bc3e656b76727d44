#pragma once

// What a header needs to declare a type's `static void Describe(engine::Describer<T>& d)` or a
// `Register...Types(engine::TypeRegistry& r)`, without the registry and the JSON library; the .cpp that
// defines them includes engine/data/Registry.h.

namespace engine {

class TypeRegistry;
template <class T>
class Describer;

}  // namespace engine
