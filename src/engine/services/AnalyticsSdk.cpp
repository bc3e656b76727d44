/*
 * Turns analytics calls into records and keeps them in memory, writes them to a file as JSON
 * lines, or passes the calls on to two other SDKs. The recorder and the file writer build their
 * records with the same small helpers, so both hold the same data for the same call. In the file
 * writer every call goes through Append, which opens the file when first needed, writes and
 * flushes one line, and on an error hands over to Fail. After that the writer stays failed and
 * does no more file work.
 */
#include "engine/services/AnalyticsSdk.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <ostream>
#include <system_error>

namespace engine {

std::string_view ToString(ErrorSeverity severity) {
  switch (severity) {
    case ErrorSeverity::Debug:
      return "Debug";
    case ErrorSeverity::Info:
      return "Info";
    case ErrorSeverity::Warning:
      return "Warning";
    case ErrorSeverity::Error:
      return "Error";
    case ErrorSeverity::Critical:
      return "Critical";
  }
  // Reached only by a value that is no enumerator, such as one cast from an integer. With no
  // default case in the switch, compilers can warn when a new enumerator has no name here.
  return "Unknown";
}

// These strings become the "kind" value of the JSON lines, so changing one changes the log format
// for whatever reads it.
std::string_view ToString(AnalyticsKind kind) {
  switch (kind) {
    case AnalyticsKind::Design:
      return "design";
    case AnalyticsKind::Error:
      return "error";
    case AnalyticsKind::GameplayStarted:
      return "gameplayStarted";
    case AnalyticsKind::LevelStarted:
      return "levelStarted";
    case AnalyticsKind::LevelCompleted:
      return "levelCompleted";
    case AnalyticsKind::TutorialStepStarted:
      return "tutorialStepStarted";
    case AnalyticsKind::TutorialStepCompleted:
      return "tutorialStepCompleted";
  }
  return "unknown";
}

namespace {

AnalyticsRecord Design(std::string_view name, float value) {
  AnalyticsRecord r;
  r.kind = AnalyticsKind::Design;
  r.text = name;
  r.value = value;
  return r;
}
AnalyticsRecord Error(ErrorSeverity severity, std::string_view message) {
  AnalyticsRecord r;
  r.kind = AnalyticsKind::Error;
  r.text = message;
  r.severity = severity;
  return r;
}
// GameplayStarted passes no number and gets 0, the record's own default, so it compares equal to a
// record where only the kind was set.
AnalyticsRecord Progress(AnalyticsKind kind, int number = 0) {
  AnalyticsRecord r;
  r.kind = kind;
  r.number = number;
  return r;
}

// The ordered variant keeps keys in the order they are inserted; the plain json type would sort
// them by name. Only the fields that the kind uses are written.
nlohmann::ordered_json ToJson(const AnalyticsRecord& record) {
  nlohmann::ordered_json j;
  j["kind"] = ToString(record.kind);
  switch (record.kind) {
    case AnalyticsKind::Design:
      j["name"] = record.text;
      // The float is widened to double here, so 0.1f is written as 0.10000000149011612, while 0.5f
      // stays 0.5.
      j["value"] = record.value;
      break;
    case AnalyticsKind::Error:
      j["severity"] = ToString(record.severity);
      j["message"] = record.text;
      break;
    case AnalyticsKind::GameplayStarted:
      break;
    case AnalyticsKind::LevelStarted:
    case AnalyticsKind::LevelCompleted:
      j["level"] = record.number;
      break;
    case AnalyticsKind::TutorialStepStarted:
    case AnalyticsKind::TutorialStepCompleted:
      j["step"] = record.number;
      break;
  }
  return j;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const AnalyticsRecord& record) {
  // An indent of -1 puts everything on one line, and invalid UTF-8 is replaced, so printing a
  // record with broken text does not throw.
  return out << ToJson(record).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// --- RecordingAnalytics --------------------------------------------------------------------------

void RecordingAnalytics::DesignEvent(std::string_view name, float value) {
  records_.push_back(Design(name, value));
}
void RecordingAnalytics::ErrorEvent(ErrorSeverity severity, std::string_view message) {
  records_.push_back(Error(severity, message));
}
void RecordingAnalytics::GameplayStarted() {
  records_.push_back(Progress(AnalyticsKind::GameplayStarted));
}
void RecordingAnalytics::LevelStarted(int level) {
  records_.push_back(Progress(AnalyticsKind::LevelStarted, level));
}
void RecordingAnalytics::LevelCompleted(int level) {
  records_.push_back(Progress(AnalyticsKind::LevelCompleted, level));
}
void RecordingAnalytics::TutorialStepStarted(int step) {
  records_.push_back(Progress(AnalyticsKind::TutorialStepStarted, step));
}
void RecordingAnalytics::TutorialStepCompleted(int step) {
  records_.push_back(Progress(AnalyticsKind::TutorialStepCompleted, step));
}

// Returns copies in call order, so the result stays valid after Clear or further calls.
std::vector<AnalyticsRecord> RecordingAnalytics::OfKind(AnalyticsKind kind) const {
  std::vector<AnalyticsRecord> result;
  for (const AnalyticsRecord& r : records_) {
    if (r.kind == kind) {
      result.push_back(r);
    }
  }
  return result;
}

std::vector<std::string> RecordingAnalytics::ErrorMessages() const {
  std::vector<std::string> result;
  for (const AnalyticsRecord& r : records_) {
    if (r.kind == AnalyticsKind::Error) {
      result.push_back(r.text);
    }
  }
  return result;
}

std::vector<std::string> RecordingAnalytics::DesignEventNames() const {
  std::vector<std::string> result;
  for (const AnalyticsRecord& r : records_) {
    if (r.kind == AnalyticsKind::Design) {
      result.push_back(r.text);
    }
  }
  return result;
}

// --- JsonLinesAnalytics --------------------------------------------------------------------------

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file, std::function<double()> gameTime)
    : path_(std::move(file)), gameTime_(std::move(gameTime)) {}

JsonLinesAnalytics::~JsonLinesAnalytics() {
  if (file_) {
    std::fclose(file_);
  }
}

// Final for this object: nothing resets failed_, so the warning is logged once. Setting file_ to
// null keeps the destructor from closing the file a second time.
void JsonLinesAnalytics::Fail(std::string message) {
  failed_ = true;
  lastError_ = std::move(message);
  spdlog::warn("analytics: {}; events are dropped from now on", lastError_);
  if (file_) {
    std::fclose(file_);
  }
  file_ = nullptr;
}

void JsonLinesAnalytics::Append(const AnalyticsRecord& record) {
  // Counted before the failure check, so dropped calls use up numbers too. If the third call fails
  // to write, sequence_ goes on to 4 and 5 while written_ stays at 2.
  ++sequence_;
  if (failed_) {
    return;
  }
  if (!file_) {
    // The error code is there to keep create_directories from throwing. It is not read: if the
    // folder is missing, the open below fails and reports the reason.
    std::error_code ec;
    if (path_.has_parent_path()) {
      std::filesystem::create_directories(path_.parent_path(), ec);
    }
    // The log is the player's own: created readable and writable by the owner only, whatever the
    // umask (an existing log keeps its permissions).
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    struct stat st {};
    // Only an empty file is adjusted. Under a umask of 0277 a new file would start as 0400 and is
    // set to 0600 here; a log that already has lines is left as it is.
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size == 0 && (st.st_mode & 0777) != (S_IRUSR | S_IWUSR)) {
      ::fchmod(fd, S_IRUSR | S_IWUSR);  // a file just made, its mode cut by the umask or left wide
    }
    // On success the stream owns the descriptor, and fclose closes both. Only when fdopen fails
    // must the descriptor be closed by hand.
    file_ = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
    if (!file_) {
      // Saved first because close may overwrite errno before the message is built.
      const int error = errno;
      if (fd >= 0) {
        ::close(fd);
      }
      Fail(fmt::format("cannot open {}: {}", path_.string(), std::strerror(error)));
      return;
    }
  }
  nlohmann::ordered_json line = {{"seq", sequence_}};
  // Calling an empty std::function would throw, so without a clock the key is left out.
  if (gameTime_) {
    line["time"] = gameTime_();
  }
  // Adds the record's keys after seq and time, which gives each line its fixed key order.
  line.update(ToJson(record));
  // Replace invalid UTF-8 rather than throw: a message may carry any bytes.
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  text += '\n';
  // fwrite may only fill the stream's buffer, so an error such as a full disk can first show up in
  // fflush. Flushing each line also means that lines already written survive a crash of the game.
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
    Fail(fmt::format("cannot write {}: {}", path_.string(), std::strerror(errno)));
    return;
  }
  ++written_;
}

void JsonLinesAnalytics::DesignEvent(std::string_view name, float value) {
  Append(Design(name, value));
}
void JsonLinesAnalytics::ErrorEvent(ErrorSeverity severity, std::string_view message) {
  Append(Error(severity, message));
}
void JsonLinesAnalytics::GameplayStarted() {
  Append(Progress(AnalyticsKind::GameplayStarted));
}
void JsonLinesAnalytics::LevelStarted(int level) {
  Append(Progress(AnalyticsKind::LevelStarted, level));
}
void JsonLinesAnalytics::LevelCompleted(int level) {
  Append(Progress(AnalyticsKind::LevelCompleted, level));
}
void JsonLinesAnalytics::TutorialStepStarted(int step) {
  Append(Progress(AnalyticsKind::TutorialStepStarted, step));
}
void JsonLinesAnalytics::TutorialStepCompleted(int step) {
  Append(Progress(AnalyticsKind::TutorialStepCompleted, step));
}

// --- TeeAnalytics --------------------------------------------------------------------------------

void TeeAnalytics::DesignEvent(std::string_view name, float value) {
  // Nothing is checked between the two calls, so a first SDK that drops its events does not keep
  // them from the second.
  first_.DesignEvent(name, value);
  second_.DesignEvent(name, value);
}
void TeeAnalytics::ErrorEvent(ErrorSeverity severity, std::string_view message) {
  first_.ErrorEvent(severity, message);
  second_.ErrorEvent(severity, message);
}
void TeeAnalytics::GameplayStarted() {
  first_.GameplayStarted();
  second_.GameplayStarted();
}
void TeeAnalytics::LevelStarted(int level) {
  first_.LevelStarted(level);
  second_.LevelStarted(level);
}
void TeeAnalytics::LevelCompleted(int level) {
  first_.LevelCompleted(level);
  second_.LevelCompleted(level);
}
void TeeAnalytics::TutorialStepStarted(int step) {
  first_.TutorialStepStarted(step);
  second_.TutorialStepStarted(step);
}
void TeeAnalytics::TutorialStepCompleted(int step) {
  first_.TutorialStepCompleted(step);
  second_.TutorialStepCompleted(step);
}

}  // namespace engine
