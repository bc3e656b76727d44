/*
 * Tests the analytics sinks by sending them one fixed series of calls and comparing what comes
 * out. The recording sink keeps records in memory, the JSON sink appends one object per line to a
 * file, and the tee passes calls on to two others. File tests read the log back from a temporary
 * folder, in one case while the sink is still open, to show that lines are flushed as they are
 * written.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/services/AnalyticsSdk.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

using test_support::TempDir;

class AnalyticsSdkTest : public testing::Test {
 protected:
  // One call of every kind.
  static void CallEveryKind(AnalyticsSdk& sdk) {
    // Order and number matter here: the JSON test finds its lines by index in this series of nine
    // calls.
    sdk.GameplayStarted();
    sdk.LevelStarted(1);
    sdk.DesignEvent("level1:start", 0);
    sdk.TutorialStepStarted(0);
    sdk.ErrorEvent(ErrorSeverity::Error, "Unable to save money");
    sdk.TutorialStepCompleted(0);
    sdk.DesignEvent("zone0:milestoneFinished:2", 1.5f);
    sdk.LevelCompleted(1);
    sdk.ErrorEvent(ErrorSeverity::Critical, "boom");
  }

  // With exceptions off, a line that does not parse becomes a discarded value and still takes its
  // place in the list, so counts and indexes stay true and the is_object check catches it. A file
  // that cannot be opened gives an empty list.
  static std::vector<nlohmann::json> ReadLines(const fs::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      lines.push_back(nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false));
    }
    return lines;
  }

  TempDir temp_;
};

AnalyticsRecord Progress(AnalyticsKind kind, int number = 0) {
  AnalyticsRecord r;
  r.kind = kind;
  r.number = number;
  return r;
}
// Leaves kind alone, so the comparisons rely on a fresh AnalyticsRecord being a design event.
AnalyticsRecord Design(std::string name, float value = 0) {
  AnalyticsRecord r;
  r.text = std::move(name);
  r.value = value;
  return r;
}
AnalyticsRecord Error(ErrorSeverity severity, std::string message) {
  AnalyticsRecord r;
  r.kind = AnalyticsKind::Error;
  r.text = std::move(message);
  r.severity = severity;
  return r;
}

TEST_F(AnalyticsSdkTest, RecordingKeepsEveryCallInOrder) {
  RecordingAnalytics sdk;
  CallEveryKind(sdk);
  EXPECT_THAT(
      sdk.Records(),
      ElementsAre(Progress(AnalyticsKind::GameplayStarted), Progress(AnalyticsKind::LevelStarted, 1),
                  Design("level1:start"), Progress(AnalyticsKind::TutorialStepStarted, 0),
                  Error(ErrorSeverity::Error, "Unable to save money"),
                  Progress(AnalyticsKind::TutorialStepCompleted, 0),
                  Design("zone0:milestoneFinished:2", 1.5f), Progress(AnalyticsKind::LevelCompleted, 1),
                  Error(ErrorSeverity::Critical, "boom")));
  EXPECT_THAT(sdk.DesignEventNames(), ElementsAre("level1:start", "zone0:milestoneFinished:2"));
  EXPECT_THAT(sdk.ErrorMessages(), ElementsAre("Unable to save money", "boom"));
  ASSERT_EQ(sdk.Errors().size(), 2u);
  EXPECT_EQ(sdk.Errors()[1].severity, ErrorSeverity::Critical);
  EXPECT_EQ(sdk.OfKind(AnalyticsKind::LevelCompleted).size(), 1u);
  sdk.Clear();
  EXPECT_TRUE(sdk.Records().empty());
}

TEST_F(AnalyticsSdkTest, JsonLinesWritesOneFlushedObjectPerCall) {
  const fs::path file = temp_.Path() / "data" / "analytics.jsonl";  // the folder does not exist yet
  double gameTime = 2.5;
  // The clock captures gameTime by reference, so the change to 4 below shows in the tenth line
  // while the first still says 2.5.
  JsonLinesAnalytics sdk(file, [&] { return gameTime; });
  CallEveryKind(sdk);
  gameTime = 4;
  sdk.DesignEvent("bad \xff utf-8", 0);  // replaced, not thrown

  // Read while the sink is alive: every line is already on disk.
  const std::vector<nlohmann::json> lines = ReadLines(file);
  // Nine lines from the series and one from the extra design event.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_TRUE(sdk.Healthy());
  EXPECT_EQ(sdk.Written(), 10);
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_TRUE(lines[i].is_object()) << "line " << i;
    EXPECT_EQ(lines[i]["seq"], i + 1);
  }
  // Compares the whole object, so a field that does not belong to this kind would fail the test.
  EXPECT_EQ(lines[0], (nlohmann::json{{"seq", 1}, {"time", 2.5}, {"kind", "gameplayStarted"}}));
  EXPECT_EQ(lines[1]["kind"], "levelStarted");
  EXPECT_EQ(lines[1]["level"], 1);
  EXPECT_EQ(lines[2]["name"], "level1:start");
  EXPECT_EQ(lines[2]["value"], 0.0);
  EXPECT_EQ(lines[3]["step"], 0);
  EXPECT_EQ(lines[4]["severity"], "Error");
  EXPECT_EQ(lines[4]["message"], "Unable to save money");
  EXPECT_EQ(lines[6]["value"], 1.5);
  EXPECT_EQ(lines[9]["time"], 4.0);
  // The lone byte ff is not valid UTF-8 and comes back as U+FFFD, which is ef bf bd in UTF-8.
  EXPECT_EQ(lines[9]["name"], "bad \xef\xbf\xbd utf-8");
}

TEST_F(AnalyticsSdkTest, JsonLinesAppendsAcrossRuns) {
  const fs::path file = temp_.Path() / "analytics.jsonl";
  for (int run = 0; run < 2; ++run) {
    JsonLinesAnalytics sdk(file);
    sdk.GameplayStarted();
    sdk.LevelStarted(run + 1);
  }
  const std::vector<nlohmann::json> lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 4u);
  // Each run writes two lines, so index 2 is the first line of the second run.
  EXPECT_EQ(lines[2]["seq"], 1);  // a new run starts counting again
  EXPECT_EQ(lines[3]["level"], 2);
  EXPECT_FALSE(lines[3].contains("time"));  // no clock given
}

TEST_F(AnalyticsSdkTest, JsonLinesLogIsTheOwnersOnlyWhateverTheUmask) {
  const fs::path file = temp_.Path() / "analytics.jsonl";
  // With a umask of 0 the system takes no permission bits away, so the mode seen below is the one
  // the sink chose. The umask belongs to the whole process and is put back before the checks.
  const mode_t old = ::umask(0);
  {
    JsonLinesAnalytics sdk(file);
    sdk.GameplayStarted();
  }
  ::umask(old);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadLines(file).size(), 1u);
}

TEST_F(AnalyticsSdkTest, JsonLinesDropsEventsWhenTheFileCannotBeOpened) {
  const fs::path blocker = temp_.Path() / "not-a-folder";
  // A plain file where the log's folder should be makes opening fail for every user, root
  // included, which permission bits would not.
  std::ofstream(blocker) << "a file";
  JsonLinesAnalytics sdk(blocker / "analytics.jsonl");
  CallEveryKind(sdk);
  EXPECT_FALSE(sdk.Healthy());
  EXPECT_THAT(sdk.LastError(), testing::HasSubstr("analytics.jsonl"));
  EXPECT_EQ(sdk.Written(), 0);
}

TEST_F(AnalyticsSdkTest, TeeForwardsEveryCallToBothSinks) {
  RecordingAnalytics first;
  RecordingAnalytics second;
  TeeAnalytics tee(first, second);
  CallEveryKind(tee);
  RecordingAnalytics direct;
  CallEveryKind(direct);
  // The direct recorder gives the expected series, so this test need not change when CallEveryKind
  // does.
  EXPECT_EQ(first.Records(), direct.Records());
  EXPECT_EQ(second.Records(), direct.Records());
}

}  // namespace
}  // namespace engine
