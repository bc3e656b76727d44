/*
 * Holds the checks and reporting shared by the save stores, while reading and writing the data is
 * left to virtual methods. Writes are screened here before they reach WriteValue. A checked load
 * that finds an unusable value comes to ReportBadValue, directly or through ReportReadFailure,
 * which asks for a backup and then queues one notice per key. The small check structs at the end
 * supply the reasons quoted in those notices, an empty string meaning the value is accepted.
 */
#include "engine/services/SaveStore.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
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

namespace {

// "an int", "a string", ...
std::string WithArticle(SaveType type) {
  return fmt::format("{} {}", type == SaveType::Int ? "an" : "a", SaveTypeName(type));
}

}  // namespace

SaveResult SaveStore::Write(std::string_view key, const SaveValue& value) {
  if (key.empty()) {
    SetError("save refused: empty key");
    return SaveResult::Failed;
  }
  // get_if gives null for the other types, so only floats are tested; infinities pass.
  if (const float* f = std::get_if<float>(&value); f && std::isnan(*f)) {
    SetError(fmt::format("save of '{}' refused: the float is NaN", key));
    return SaveResult::Failed;
  }
  return WriteValue(key, value);
}

void SaveStore::AddNotice(std::string message) {
  spdlog::warn("{}", message);
  // Copies the message, so it must come before the move below.
  SetError(message);
  notices_.push_back(std::move(message));
}

void SaveStore::ReportBadValue(std::string_view key, std::string_view reason) {
  if (std::find(reportedKeys_.begin(), reportedKeys_.end(), key) != reportedKeys_.end()) {
    return;
  }
  // Recorded before the backup is tried, so a failed backup is not reported again for the same
  // key.
  reportedKeys_.emplace_back(key);
  std::string backup;
  std::string error;
  if (!KeepBackup(backup, error)) {
    AddNotice(fmt::format("The saved {} could not be used ({}); a backup of your save could not be made ({})",
                          key, reason, error));
  } else if (backup.empty()) {
    AddNotice(fmt::format("The saved {} could not be used ({})", key, reason));
  } else {
    AddNotice(
        fmt::format("The saved {} could not be used ({}); your save was kept as {}", key, reason, backup));
  }
}

void SaveStore::ReportReadFailure(std::string_view key) {
  if (IsRefused()) {
    return;  // the refusal is the report: nothing was read, nothing will be written
  }
  // Read failures read "load of '<key>' failed: <why>" (or "... failed (<why>)"); the notice wants <why>.
  const std::string error = LastError();
  // A view into the local copy, which must outlive the ReportBadValue call below because that call
  // replaces the stored error.
  std::string_view reason = error;
  const std::string prefix = fmt::format("load of '{}' failed", key);
  // For key 'coins', "load of 'coins' failed (injected)" leaves " (injected)", which is trimmed to
  // "injected". Text without this prefix is used whole.
  if (reason.substr(0, prefix.size()) == prefix) {
    reason.remove_prefix(prefix.size());
    while (!reason.empty() && (reason.front() == ':' || reason.front() == ' ' || reason.front() == '(')) {
      reason.remove_prefix(1);
    }
    if (!reason.empty() && reason.back() == ')') {
      reason.remove_suffix(1);
    }
  }
  ReportBadValue(key, reason.empty() ? std::string_view("it could not be read") : reason);
}

std::string SaveStore::TypeMismatchReason(SaveType stored, SaveType wanted) {
  return fmt::format("stored as {}, not {}", WithArticle(stored), WithArticle(wanted));
}

std::string SaveAtLeast::operator()(int32_t value) const {
  return value < min ? fmt::format("below {}", min) : std::string();
}

// Both ends are allowed: with 0 and 3, the values 0 and 3 pass, -1 gives "below 0" and 4 gives
// "above 3".
std::string SaveInRange::operator()(int32_t value) const {
  if (value < min) {
    return fmt::format("below {}", min);
  }
  return value > max ? fmt::format("above {}", max) : std::string();
}

std::string SaveCountUpTo::operator()(int32_t value) const {
  if (value < 0) {
    return "below 0";
  }
  return value > capacity ? fmt::format("past the capacity {}", capacity) : std::string();
}

std::string SaveSizeUpTo::Check(size_t size) const {
  return size > capacity ? fmt::format("{} entries, past the capacity {}", size, capacity) : std::string();
}

// Used by plain Load: it sets the error only, with no backup or notice.
void SaveStore::NoteTypeMismatch(std::string_view key, SaveType stored, SaveType wanted) {
  SetError(
      fmt::format("load of '{}' failed: it holds {}, not {}", key, WithArticle(stored), WithArticle(wanted)));
}

}  // namespace engine
