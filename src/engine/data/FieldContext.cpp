/*
 * Keeps the JSON pointer of a read context in step with the value being read, so that a fault
 * names its exact place.
 */
#include "engine/data/FieldContext.h"

#include "engine/data/Diagnostics.h"

namespace engine {

void ReadContext::Error(std::string message) const {
  diagnostics->Error(file, pointer, std::move(message));
}

void AppendPointer(std::string& pointer, std::string_view key) {
  pointer += '/';
  for (const char ch : key) {
    // A key "a/b" becomes the single step "/a~1b"; unescaped it would read as two.
    if (ch == '~') {
      pointer += "~0";
    } else if (ch == '/') {
      pointer += "~1";
    } else {
      pointer += ch;
    }
  }
}

PointerStep::PointerStep(ReadContext& c, std::string_view key) : c_(c), size_(c.pointer.size()) {
  AppendPointer(c.pointer, key);
}

PointerStep::PointerStep(ReadContext& c, size_t index) : c_(c), size_(c.pointer.size()) {
  c.pointer += '/';
  c.pointer += std::to_string(index);
}

}  // namespace engine
