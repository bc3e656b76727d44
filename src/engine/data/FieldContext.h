#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class AssetDatabase;
class Diagnostics;
class ObjectBuilder;
class SceneObject;
class TypeRegistry;
struct Scope;

// Where one read of JSON into described objects stands: the file and JSON pointer being read, where
// faults go, and what the values may refer to. The two contexts (read and write) are the visitors'
// state and belong together.
struct ReadContext {
  ReadContext(TypeRegistry& typeRegistry, Diagnostics& faults, std::string fileName,
              std::string jsonPointer = {})
      : registry(typeRegistry),
        diagnostics(&faults),
        file(std::move(fileName)),
        pointer(std::move(jsonPointer)) {}

  TypeRegistry& registry;
  Diagnostics* diagnostics;
  std::string file;                  // relative to assets/
  std::string pointer;               // JSON pointer of the value being read
  AssetDatabase* assets = nullptr;   // null: asset and template references are refused
  ObjectBuilder* builder = nullptr;  // null: scene references are refused (inside data assets)
  Scope* scope = nullptr;            // the ids scene references are looked up in

  // A fault at the current pointer.
  void Error(std::string message) const;
};

// Appends one step ("/key" or "/3") to a context's pointer for its own lifetime.
class PointerStep {
 public:
  PointerStep(ReadContext& c, std::string_view key);
  PointerStep(ReadContext& c, size_t index);
  ~PointerStep() { c_.pointer.resize(size_); }
  PointerStep(const PointerStep&) = delete;
  PointerStep& operator=(const PointerStep&) = delete;

 private:
  ReadContext& c_;
  size_t size_;
};

// Appends one escaped JSON pointer step to `pointer`.
void AppendPointer(std::string& pointer, std::string_view key);

// State of one dump back to JSON.
struct WriteContext {
  explicit WriteContext(const TypeRegistry& typeRegistry) : registry(typeRegistry) {}

  const TypeRegistry& registry;
  // The id of an object of the dump; "" for objects outside it (references to them are written null).
  std::function<std::string(const SceneObject&)> objectId;
};

}  // namespace engine
