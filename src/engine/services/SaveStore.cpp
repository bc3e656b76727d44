/*
 * Holds what save stores share: type names for messages, checks on a key and value before they are
 * stored, and the recording of notices and load errors.
 */
#include "engine/services/SaveStore.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <cmath>

namespace engine {

std::string_view SaveTypeName(SaveType type) {
  switch (type) {
    case SaveType::Int:
      return "int";
    case SaveType::Bool:
      return "bool";
    case SaveType::Float:
      return "float";
    case SaveType::String:
      return "string";
    case SaveType::IntList:
      return "list";
    case SaveType::IntQueue:
      return "queue";
    case SaveType::IntMap:
      return "map";
  }
  return "unknown";
}

SaveResult SaveStore::Write(std::string_view key, const SaveValue& value) {
  if (key.empty()) {
    SetError("save refused: empty key");
    return SaveResult::Failed;
  }
  // Only NaN is refused here; infinities and values of other types go on to WriteValue.
  if (const float* f = std::get_if<float>(&value); f && std::isnan(*f)) {
    SetError(fmt::format("save of '{}' refused: the float is NaN", key));
    return SaveResult::Failed;
  }
  return WriteValue(key, value);
}

// The move comes last because the log and SetError need `message` first.
void SaveStore::AddNotice(std::string message) {
  spdlog::warn("{}", message);
  SetError(message);
  notices_.push_back(std::move(message));
}

// Only sets the error text, such as "load of 'coins' failed: it holds a string, not a list";
// returning a result is left to the caller.
void SaveStore::NoteTypeMismatch(std::string_view key, SaveType stored, SaveType wanted) {
  SetError(fmt::format("load of '{}' failed: it holds a {}, not a {}", key, SaveTypeName(stored),
                       SaveTypeName(wanted)));
}

}  // namespace engine
