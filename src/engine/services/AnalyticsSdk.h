#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ErrorSeverity : int32_t { Debug, Info, Warning, Error, Critical };
std::string_view ToString(ErrorSeverity severity);

// The publisher's analytics SDK, a platform service: the game calls it; what happens next is the
// SDK's business. Calls never fail and never throw. Main thread only.
class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;

  virtual void DesignEvent(std::string_view name, float value) = 0;
  virtual void ErrorEvent(ErrorSeverity severity, std::string_view message) = 0;
  // The standard progress notifications.
  virtual void GameplayStarted() = 0;
  virtual void LevelStarted(int level) = 0;
  virtual void LevelCompleted(int level) = 0;
  virtual void TutorialStepStarted(int step) = 0;
  virtual void TutorialStepCompleted(int step) = 0;
};

enum class AnalyticsKind : int32_t {
  Design,
  Error,
  GameplayStarted,
  LevelStarted,
  LevelCompleted,
  TutorialStepStarted,
  TutorialStepCompleted,
};
std::string_view ToString(AnalyticsKind kind);

// One call to the SDK. Fields a kind does not use keep their defaults.
struct AnalyticsRecord {
  AnalyticsKind kind = AnalyticsKind::Design;
  std::string text;                               // the design event's name or the error's message
  float value = 0;                                // design events
  ErrorSeverity severity = ErrorSeverity::Error;  // error events
  int number = 0;                                 // the level or step of a progress notification

  bool operator==(const AnalyticsRecord&) const = default;
};
std::ostream& operator<<(std::ostream& out, const AnalyticsRecord& record);  // for test messages

// Keeps every call, in order, for tests to read.
class RecordingAnalytics final : public AnalyticsSdk {
 public:
  void DesignEvent(std::string_view name, float value) override;
  void ErrorEvent(ErrorSeverity severity, std::string_view message) override;
  void GameplayStarted() override;
  void LevelStarted(int level) override;
  void LevelCompleted(int level) override;
  void TutorialStepStarted(int step) override;
  void TutorialStepCompleted(int step) override;

  const std::vector<AnalyticsRecord>& Records() const { return records_; }
  std::vector<AnalyticsRecord> OfKind(AnalyticsKind kind) const;
  std::vector<AnalyticsRecord> Errors() const { return OfKind(AnalyticsKind::Error); }
  std::vector<std::string> ErrorMessages() const;
  std::vector<std::string> DesignEventNames() const;
  void Clear() { records_.clear(); }

 private:
  std::vector<AnalyticsRecord> records_;
};

// Appends one JSON object per call to a file, flushed line by line, e.g.
//   {"seq":3,"time":12.5,"kind":"design","name":"level1:start","value":0.0}
//   {"seq":4,"time":12.5,"kind":"error","severity":"Error","message":"Unable to save money"}
//   {"seq":5,"time":13.0,"kind":"levelStarted","level":1}
// `seq` counts calls from 1 in each run (so seq 1 marks a new run in an appended file); `time` is
// present when a game clock is given. The file and its folder are created at the first call. When
// the file cannot be opened or written, that is logged once and later events are dropped.
class JsonLinesAnalytics final : public AnalyticsSdk {
 public:
  // `gameTime`: seconds of game time, read at each call; may be empty.
  explicit JsonLinesAnalytics(std::filesystem::path file, std::function<double()> gameTime = {});
  ~JsonLinesAnalytics() override;
  JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
  JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

  void DesignEvent(std::string_view name, float value) override;
  void ErrorEvent(ErrorSeverity severity, std::string_view message) override;
  void GameplayStarted() override;
  void LevelStarted(int level) override;
  void LevelCompleted(int level) override;
  void TutorialStepStarted(int step) override;
  void TutorialStepCompleted(int step) override;

  const std::filesystem::path& Path() const { return path_; }
  // False once opening or writing the file failed (events are being dropped).
  bool Healthy() const { return !failed_; }
  // Why events are being dropped; empty while healthy.
  const std::string& LastError() const { return lastError_; }
  // Calls written so far.
  int64_t Written() const { return written_; }

 private:
  void Append(const AnalyticsRecord& record);
  void Fail(std::string message);

  std::filesystem::path path_;
  std::function<double()> gameTime_;
  std::FILE* file_ = nullptr;
  int64_t sequence_ = 0;
  int64_t written_ = 0;
  bool failed_ = false;
  std::string lastError_;
};

// Forwards every call to two SDKs, first then second (e.g. the JSON lines file and a recorder).
// Both must outlive it.
class TeeAnalytics final : public AnalyticsSdk {
 public:
  TeeAnalytics(AnalyticsSdk& first, AnalyticsSdk& second) : first_(first), second_(second) {}

  void DesignEvent(std::string_view name, float value) override;
  void ErrorEvent(ErrorSeverity severity, std::string_view message) override;
  void GameplayStarted() override;
  void LevelStarted(int level) override;
  void LevelCompleted(int level) override;
  void TutorialStepStarted(int step) override;
  void TutorialStepCompleted(int step) override;

 private:
  AnalyticsSdk& first_;
  AnalyticsSdk& second_;
};

}  // namespace engine
