/*
 * Collects faults in the order they are first reported and turns them into text, with the
 * formatted line serving as the identity of a fault.
 */
#include "engine/data/Diagnostics.h"

namespace engine {

void Diagnostics::Error(std::string file, std::string pointer, std::string message) {
  Diagnostic d{std::move(file), std::move(pointer), std::move(message)};
  // Must run before d is moved from, since the key is built from its strings.
  if (!seen_.insert(Format(d)).second) return;
  all_.push_back(std::move(d));
}

void Diagnostics::Append(const std::vector<Diagnostic>& faults) {
  for (const Diagnostic& d : faults) Error(d.file, d.pointer, d.message);
}

std::string Diagnostics::Format(const Diagnostic& d) {
  if (d.pointer.empty()) return d.file + ": " + d.message;
  return d.file + ":" + d.pointer + ": " + d.message;
}

std::string Diagnostics::Format() const {
  std::string out;
  for (const Diagnostic& d : all_) {
    out += Format(d);
    out += '\n';
  }
  return out;
}

}  // namespace engine
