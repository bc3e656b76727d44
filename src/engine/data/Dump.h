#pragma once

#include <nlohmann/json.hpp>

#include "engine/data/Registry.h"

namespace engine {

class DataAsset;
class Scene;
class SceneObject;

// Writes live objects and assets back to JSON through the same Describe that reads them, in the file
// formats the loader reads (so a dump loads back to the same state). Objects get ids "o1", "o2"...
// in depth-first order; references to objects outside the dump, and components of unregistered types,
// are left out (written null / skipped). Assets with a path are written "@path"; others inline.
nlohmann::json DumpAsset(const DataAsset& asset, const TypeRegistry& registry = TypeRegistry::Global());
// One OBJECT and its subtree.
nlohmann::json DumpObject(const SceneObject& root, const TypeRegistry& registry = TypeRegistry::Global());
// {"$scene": <active scene name>, "objects": [...]} of every root object (persistent ones too).
nlohmann::json DumpScene(const Scene& scene, const TypeRegistry& registry = TypeRegistry::Global());

}  // namespace engine
