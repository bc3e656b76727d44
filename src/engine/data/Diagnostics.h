#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

// One fault in the data: the file (relative to assets/), the JSON pointer inside it ("" for the whole
// file) and what was expected there.
struct Diagnostic {
  std::string file;
  std::string pointer;
  std::string message;
};

// The faults found by one or more loads. Loading goes on after a fault where it can, so one pass
// reports every fault; a repeat of an identical fault is kept once.
class Diagnostics {
 public:
  void Error(std::string file, std::string pointer, std::string message);
  void Append(const std::vector<Diagnostic>& faults);

  bool Ok() const { return all_.empty(); }
  size_t Count() const { return all_.size(); }
  const std::vector<Diagnostic>& All() const { return all_; }

  // "file:pointer: message", one line each (a fault of the whole file reads "file: message").
  std::string Format() const;
  static std::string Format(const Diagnostic& d);

 private:
  std::vector<Diagnostic> all_;
  std::unordered_set<std::string> seen_;
};

}  // namespace engine
