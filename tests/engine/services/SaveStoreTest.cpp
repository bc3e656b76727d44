/*
 * Checks key-value save stores at three levels. Contract tests run the same steps on a memory
 * store and an SQLite one, reopening the latter on its file to show what really lasts; a wrapper
 * that injects failures plays the part of read, write and commit errors. SQLite tests then build
 * damaged, foreign, busy, read-only and linked files and look at the folder afterwards, to pin
 * down which saves are moved aside, refused or used. The last tests cover how the save path is
 * chosen.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <regex>

#include "engine/services/FailingSaveStore.h"
#include "engine/services/MemorySaveStore.h"
#include "engine/services/SqliteSaveStore.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

using test_support::TempDir;

// Gives an empty string when the size cannot be read, so a missing file and an empty one look
// alike to the caller.
std::string ReadBytes(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) {
    return {};
  }
  std::string data(static_cast<size_t>(size), '\0');
  std::ifstream(file, std::ios::binary).read(data.data(), static_cast<std::streamsize>(data.size()));
  return data;
}

// Replaces the whole content. The stream is a temporary that closes at the end of the statement,
// so the bytes can be read by others once this returns; the folder must exist already.
void WriteBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The tests rely on the numbers behind these names: 0, 1 and 2 in this order.
enum class Area : int32_t { Area1, Area2, Area3 };

// Save takes the stored types exactly: no silent narrowing, no enum without SaveEnum, and a string
// literal is text (not a bool).
template <class T>
concept Saveable = requires(SaveStore& store, const T& value) {
  store.Save("key", value);
};
static_assert(Saveable<int32_t> && Saveable<bool> && Saveable<float> && Saveable<std::string> &&
              Saveable<const char*> && Saveable<SaveIntMap>);
static_assert(!Saveable<double> && !Saveable<uint32_t> && !Saveable<int64_t> && !Saveable<Area> &&
              !Saveable<std::vector<Area>>);

enum class StoreKind { Memory, Sqlite };

// The contract both stores keep. For SQLite, Reopen() starts a new store on the same file.
class SaveStoreContract : public testing::TestWithParam<StoreKind> {
 protected:
  // store_ is declared after dir_ and savePath_, so the path is set when Make runs here, and the
  // store is closed before the temporary folder goes.
  SaveStoreContract() : store_(Make()) {}

  std::unique_ptr<SaveStore> Make() {
    if (GetParam() == StoreKind::Memory) {
      return std::make_unique<MemorySaveStore>();
    }
    return std::make_unique<SqliteSaveStore>(savePath_);
  }
  // Does nothing for the memory store, which would lose its data. For SQLite the old store is
  // destroyed before the new one is made, so the new one sees only what reached the file and the
  // two never hold it together.
  void Reopen() {
    if (GetParam() != StoreKind::Sqlite) {
      return;
    }
    store_.reset();
    store_ = Make();
  }
  SaveStore& Store() { return *store_; }
  bool OnDisk() const { return GetParam() == StoreKind::Sqlite; }

  TempDir dir_;
  // The fixture does not create data/keeper, so the first save has to.
  fs::path savePath_ = dir_.Path() / "data" / "keeper" / "save.db";
  std::unique_ptr<SaveStore> store_;
};

struct ValueCase {
  const char* key;
  SaveValue value;
};

// The keys all differ, so every case can sit in one store at the same time and none overwrites
// another.
const std::vector<ValueCase>& ValueCases() {
  static const std::vector<ValueCase> cases = {
      {"int.zero", int32_t{0}},
      {"int.negative", int32_t{-123456}},
      {"int.min", std::numeric_limits<int32_t>::min()},
      {"int.max", std::numeric_limits<int32_t>::max()},
      {"bool.true", true},
      {"bool.false", false},
      {"float.fraction", 0.1f},
      {"float.negative", -2.5e-7f},
      {"float.infinity", std::numeric_limits<float>::infinity()},
      {"string.empty", std::string()},
      {"string.quotes", std::string("it's \"quoted\"; -- ' OR 1=1")},
      {"string.unicode", std::string("Größe 🦖 ключ")},
      {"string.nul", std::string("a\0b", 3)},
      {"list.empty", SaveIntList{}},
      {"list.values", SaveIntList{3, -1, 0, std::numeric_limits<int32_t>::min()}},
      {"queue.empty", SaveIntQueue{}},
      {"queue.values", SaveIntQueue{7, 7, -2}},
      {"map.empty", SaveIntMap{}},
      {"map.values", SaveIntMap{{-5, 1}, {0, -9}, {42, std::numeric_limits<int32_t>::max()}}},
  };
  return cases;
}

TEST_P(SaveStoreContract, EveryValueTypeRoundTripsAndPersists) {
  for (const ValueCase& c : ValueCases()) {
    // The visit hands over the value in its own type, so Save is called with exactly the type
    // named in the table.
    std::visit([&](const auto& v) { EXPECT_EQ(Store().Save(c.key, v), SaveResult::Ok) << c.key; }, c.value);
  }
  // The first pass reads from the store that did the writing, the second from a reopened one.
  for (int pass = 0; pass < 2; ++pass) {
    for (const ValueCase& c : ValueCases()) {
      std::visit(
          [&](const auto& expected) {
            // A zero, false or empty case would equal a fresh value even if nothing had been
            // loaded; for those the LoadResult check above the comparison is what counts.
            std::decay_t<decltype(expected)> out{};
            EXPECT_EQ(Store().Load(c.key, out), LoadResult::Value) << c.key;
            EXPECT_EQ(out, expected) << c.key;
          },
          c.value);
    }
    Reopen();
  }
  // Overwriting may change the type.
  EXPECT_EQ(Store().Save("int.zero", "now text"), SaveResult::Ok);
  EXPECT_EQ(Store().LoadOr("int.zero", "default"), "now text");
}

TEST_P(SaveStoreContract, AbsentAndFailedAreToldApart) {
  ASSERT_EQ(Store().Save("money", 120), SaveResult::Ok);
  ASSERT_EQ(Store().Save("garden", SaveIntList{1, 2}), SaveResult::Ok);

  std::string text = "untouched";
  EXPECT_EQ(Store().Load("missing", text), LoadResult::Absent);
  EXPECT_EQ(Store().Load("money", text), LoadResult::Failed);  // an int read as a string
  EXPECT_EQ(text, "untouched");
  EXPECT_THAT(Store().LastError(), HasSubstr("money"));
  // Starts with a 9 in it, so the check below can show that a failed load leaves the caller's
  // value alone.
  SaveIntQueue queue{9};
  EXPECT_EQ(Store().Load("garden", queue), LoadResult::Failed);  // a list read as a queue
  EXPECT_EQ(queue, SaveIntQueue{9});
  bool flag = false;
  EXPECT_EQ(Store().Load("money", flag), LoadResult::Failed);
  // LoadOr folds absent and failed into the default: money is an int, so asking for a float gives
  // 0.5, while asking for an int gives 120. Code that must tell the two apart has to use Load.
  EXPECT_EQ(Store().LoadOr("money", 0.5f), 0.5f);
  EXPECT_EQ(Store().LoadOr("missing", 7), 7);
  EXPECT_EQ(Store().LoadOr("money", 7), 120);

  FailingSaveStore failing(Store());  // a read error
  failing.FailLoadsOf("money");
  int32_t money = -1;
  EXPECT_EQ(failing.Load("money", money), LoadResult::Failed);
  EXPECT_EQ(money, -1);
  EXPECT_EQ(failing.LoadOr("money", 3), 3);
  // FailLoadsOf touches reads of the value only; the key is still reported as there.
  EXPECT_TRUE(failing.HasKey("money"));
}

// The checked read: absent is the default, silently; a value of another type, a failed read or one the
// check refuses is the default too, but told to the player once per key, and (on disk) the save is
// copied aside first, once, while the save itself stays as it was.
TEST_P(SaveStoreContract, CheckedReadReportsWhatItCannotUseAndKeepsABackup) {
  // Three of the four values are bad for the reads below: text where an int is wanted, -2 under a
  // limit of -1, and three entries against a capacity of two. Only money passes.
  ASSERT_EQ(Store().Save("level", "3"), SaveResult::Ok);  // a level index stored as text
  ASSERT_EQ(Store().Save("money", 247), SaveResult::Ok);
  ASSERT_EQ(Store().Save("mission", -2), SaveResult::Ok);
  ASSERT_EQ(Store().Save("pens", SaveIntList{1, 2, 3}), SaveResult::Ok);
  Reopen();

  EXPECT_EQ(Store().LoadChecked("absent", 5, SaveAtLeast{0}), 5);
  EXPECT_EQ(Store().LoadChecked("money", 0, SaveAtLeast{0}), 247);
  EXPECT_TRUE(Store().Notices().empty());

  EXPECT_EQ(Store().LoadChecked("level", 0, SaveAtLeast{0}), 0);
  ASSERT_EQ(Store().Notices().size(), 1u);
  // A copy of its own, because later reads add more notices and this first one is examined at the
  // end.
  const std::string notice = Store().Notices()[0];
  EXPECT_THAT(notice, HasSubstr("The saved level could not be used (stored as a string, not an int)"));
  EXPECT_EQ(Store().LoadChecked("mission", 0, SaveAtLeast{-1}), 0);
  EXPECT_EQ(Store().LoadChecked("mission", 0, SaveAtLeast{-1}), 0);  // once per key
  EXPECT_EQ(Store().LoadChecked("pens", SaveIntList{}, SaveSizeUpTo{2}), SaveIntList{});
  // Four bad reads but three keys: level, mission (read twice, told once) and pens.
  ASSERT_EQ(Store().Notices().size(), 3u);
  EXPECT_THAT(Store().Notices()[1], HasSubstr("The saved mission could not be used (below -1)"));
  EXPECT_THAT(Store().Notices()[2], HasSubstr("(3 entries, past the capacity 2)"));

  FailingSaveStore failing(Store());
  failing.FailLoadsOf("money");
  EXPECT_EQ(failing.LoadChecked("money", 1), 1);
  // The read went through the wrapper, yet its notice is the fourth in the wrapped store's list.
  // Code that shows notices from the inner store therefore sees these too.
  ASSERT_EQ(Store().Notices().size(), 4u);
  EXPECT_THAT(Store().Notices()[3], HasSubstr("The saved money could not be used (injected)"));

  if (OnDisk()) {
    // Captures the name of the backup file from the end of the notice, so the file itself can be
    // opened below.
    const std::regex backupNotice(R"(; your save was kept as (save\.db\.backup-\d{8}-\d{6})$)");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(notice, match, backupNotice)) << notice;
    // Holds for all four notices, the injected one included: the first bad read makes the backup
    // and later ones name it again.
    for (const std::string& n : Store().Notices()) {
      EXPECT_THAT(n, HasSubstr(match[1].str())) << "one backup in a store's life";
    }
    const fs::path backup = savePath_.parent_path() / match[1].str();
    EXPECT_EQ((fs::status(backup).permissions() & fs::perms::all),
              fs::perms::owner_read | fs::perms::owner_write);
    // The backup is a complete save that opens as a store by itself and still has the very values
    // the checked reads turned down.
    SqliteSaveStore kept(backup);
    EXPECT_EQ(kept.LoadOr("level", ""), "3");
    EXPECT_EQ(kept.LoadOr("mission", 0), -2);
  } else {
    EXPECT_THAT(notice, testing::EndsWith("(stored as a string, not an int)"));
  }
  // The save itself is untouched by the reads.
  EXPECT_EQ(Store().LoadOr("level", ""), "3");
  EXPECT_EQ(Store().LoadOr("mission", 0), -2);
}

// The injected refusal and read-only save game code is tested against.
TEST_P(SaveStoreContract, InjectedRefusalAndReadOnlySaveBehaveAsTheRealOnes) {
  ASSERT_EQ(Store().Save("money", 247), SaveResult::Ok);
  FailingSaveStore failing(Store());
  failing.Refuse("The save is held by another program.");
  EXPECT_TRUE(failing.IsRefused());
  EXPECT_EQ(failing.RefusalReason(), "The save is held by another program.");
  // Gives the default 0 and not the stored 247, and the list of notices stays empty, unlike after
  // a bad value.
  EXPECT_EQ(failing.LoadChecked("money", 0), 0);
  EXPECT_EQ(failing.Save("money", 0), SaveResult::Failed);
  EXPECT_TRUE(failing.Notices().empty()) << "a refusal is no bad value";

  // Lifts the refusal, so that reads reach 247 again and the writes below fail only because the
  // save is read-only.
  failing.ClearFailures();
  failing.MakeReadOnly(true);
  EXPECT_FALSE(failing.IsRefused());
  EXPECT_TRUE(failing.IsReadOnly());
  EXPECT_EQ(failing.LoadChecked("money", 0), 247);
  EXPECT_EQ(failing.Save("money", 0), SaveResult::Failed);
  EXPECT_EQ(failing.DeleteKey("money"), SaveResult::Failed);
  // Reads past the wrapper: neither attempt to write 0 nor the delete got through to the store.
  EXPECT_EQ(Store().LoadOr("money", 0), 247);
}

TEST_P(SaveStoreContract, CheckedEnumReadsSeeTheEnumForm) {
  ASSERT_EQ(Store().SaveEnum("area", Area::Area3), SaveResult::Ok);
  // 0 is Area1, but 7 is no Area, so the check below has one good entry and one bad one to judge.
  ASSERT_EQ(Store().Save("areas", SaveIntList{0, 7}), SaveResult::Ok);
  ASSERT_EQ(Store().Save("costs", SaveIntMap{{1, 40}}), SaveResult::Ok);
  // The text a check returns for a bad value turns up in brackets in the notice.
  const auto known = [](Area a) { return a <= Area::Area3 ? "" : "not an area"; };
  EXPECT_EQ(Store().LoadEnumChecked("area", Area::Area1, known), Area::Area3);
  EXPECT_EQ(Store().LoadEnumChecked("missing", Area::Area2, known), Area::Area2);
  // One bad entry costs the whole list: the result is the default, not the list with 7 left out.
  EXPECT_EQ(Store().LoadEnumChecked("areas", std::vector<Area>{Area::Area2},
                                    [&](const std::vector<Area>& v) {
                                      return std::all_of(v.begin(), v.end(),
                                                         [](Area a) { return a <= Area::Area3; })
                                                 ? ""
                                                 : "not an area";
                                    }),
            std::vector<Area>{Area::Area2});
  // Without a check any stored map of the right type is taken; key 1 comes back as Area2.
  EXPECT_EQ(Store().LoadEnumChecked("costs", std::map<Area, int32_t>{}),
            (std::map<Area, int32_t>{{Area::Area2, 40}}));
  EXPECT_EQ(Store().LoadEnumChecked("area", std::deque<Area>{}), std::deque<Area>{});  // an int, not a queue
  // Five reads, two notices: the absent key and the two good values are silent.
  ASSERT_EQ(Store().Notices().size(), 2u);
  EXPECT_THAT(Store().Notices()[0], HasSubstr("The saved areas could not be used (not an area)"));
  EXPECT_THAT(Store().Notices()[1],
              HasSubstr("The saved area could not be used (stored as an int, not a queue)"));
}

TEST_P(SaveStoreContract, DeleteKeyRemovesOnlyThatKey) {
  ASSERT_EQ(Store().Save("a", 1), SaveResult::Ok);
  ASSERT_EQ(Store().Save("b", 2), SaveResult::Ok);
  EXPECT_EQ(Store().DeleteKey("a"), SaveResult::Ok);
  EXPECT_EQ(Store().DeleteKey("never-there"), SaveResult::Ok);
  Reopen();
  EXPECT_FALSE(Store().HasKey("a"));
  EXPECT_TRUE(Store().KeyExists("b"));
  int32_t a = 0;
  EXPECT_EQ(Store().Load("a", a), LoadResult::Absent);
}

// Reading, looking up and deleting must leave no trace on disk, so that a file or folder there
// means something was really saved.
TEST_P(SaveStoreContract, SaveFileExistsOnlyAfterTheFirstWrite) {
  int32_t out = 0;
  EXPECT_FALSE(Store().SaveFileExists());
  EXPECT_EQ(Store().Load("money", out), LoadResult::Absent);
  EXPECT_FALSE(Store().HasKey("money"));
  // Deleting from a save that does not exist succeeds, since the key is gone either way, and
  // creates nothing.
  EXPECT_EQ(Store().DeleteKey("money"), SaveResult::Ok);
  EXPECT_FALSE(Store().SaveFileExists());
  if (OnDisk()) {
    EXPECT_FALSE(fs::exists(savePath_.parent_path())) << "reads created the save";
  }

  ASSERT_EQ(Store().Save("money", 5), SaveResult::Ok);  // creates the folders too
  EXPECT_TRUE(Store().SaveFileExists());
  if (OnDisk()) {
    EXPECT_TRUE(fs::is_regular_file(savePath_));
  }
  Reopen();
  EXPECT_TRUE(Store().SaveFileExists());
}

TEST_P(SaveStoreContract, DeleteSaveFileRemovesEverything) {
  ASSERT_EQ(Store().Save("money", 5), SaveResult::Ok);
  ASSERT_EQ(Store().Save("level", 2), SaveResult::Ok);

  // An open batch blocks the deletion, even one that has written nothing. The batch itself is
  // unharmed and still commits.
  Store().BeginBatch();
  EXPECT_EQ(Store().DeleteSaveFile(), SaveResult::Failed);  // refused inside a batch
  EXPECT_EQ(Store().CommitBatch(), SaveResult::Ok);

  EXPECT_EQ(Store().DeleteSaveFile(), SaveResult::Ok);
  EXPECT_FALSE(Store().SaveFileExists());
  EXPECT_FALSE(Store().HasKey("money"));
  if (OnDisk()) {
    // SQLite keeps its write-ahead log and shared memory in files beside the database. They belong
    // to the one save, so deleting it must take them too.
    for (const char* suffix : {"", "-wal", "-shm"}) {
      EXPECT_FALSE(fs::exists(savePath_.string() + suffix)) << suffix;
    }
  }
  Reopen();
  EXPECT_FALSE(Store().SaveFileExists());
  // Saving after a deletion starts afresh: money gets its new value, and level from the old save
  // must not come back.
  ASSERT_EQ(Store().Save("money", 6), SaveResult::Ok);  // usable again
  EXPECT_EQ(Store().LoadOr("money", 0), 6);
  EXPECT_FALSE(Store().HasKey("level"));
}

TEST_P(SaveStoreContract, EnumHelpersStoreTheIntForms) {
  EXPECT_EQ(Store().SaveEnum("area", Area::Area3), SaveResult::Ok);
  EXPECT_EQ(Store().SaveEnum("garden", std::vector<Area>{Area::Area2, Area::Area1}), SaveResult::Ok);
  EXPECT_EQ(Store().SaveEnum("queue", std::deque<Area>{Area::Area3}), SaveResult::Ok);
  EXPECT_EQ(Store().SaveEnum("yields", std::map<Area, int32_t>{{Area::Area2, 4}, {Area::Area1, -1}}),
            SaveResult::Ok);
  Reopen();

  // The stored form is the plain number, so Area3 can be read as the int 2. Renumbering an enum
  // would change what existing saves mean.
  EXPECT_EQ(Store().LoadOr("area", 0), 2);
  EXPECT_EQ(Store().LoadEnumOr("area", Area::Area1), Area::Area3);
  EXPECT_EQ(Store().LoadEnumOr("missing", Area::Area2), Area::Area2);
  // A list keeps its order: Area2 then Area1 is stored as 1 then 0.
  EXPECT_EQ(Store().LoadOr("garden", SaveIntList{}), (SaveIntList{1, 0}));
  EXPECT_EQ(Store().LoadEnumOr("garden", std::vector<Area>{}), (std::vector<Area>{Area::Area2, Area::Area1}));
  EXPECT_EQ(Store().LoadEnumOr("queue", std::deque<Area>{}), std::deque<Area>{Area::Area3});
  EXPECT_EQ(Store().LoadEnumOr("yields", std::map<Area, int32_t>{}),
            (std::map<Area, int32_t>{{Area::Area1, -1}, {Area::Area2, 4}}));
  std::vector<Area> wrongType{Area::Area1};
  // Lists and queues are stored as different types, so a queue does not load as a vector even
  // though the entries would fit.
  EXPECT_EQ(Store().LoadEnum("queue", wrongType), LoadResult::Failed);
  EXPECT_EQ(wrongType, std::vector<Area>{Area::Area1});
}

TEST_P(SaveStoreContract, BatchCommitsEveryWriteButTheFailingOne) {
  ASSERT_EQ(Store().Save("level", 1), SaveResult::Ok);
  {
    // The scope ends the wrapper before Reopen destroys the store it refers to.
    FailingSaveStore failing(Store());
    failing.FailSavesOf("level");
    failing.BeginBatch();
    EXPECT_EQ(failing.Save("money", 250), SaveResult::Ok);
    EXPECT_EQ(failing.Save("level", 2), SaveResult::Failed);
    EXPECT_THAT(failing.LastError(), HasSubstr("level"));
    EXPECT_EQ(failing.Save("weapon", "rope"), SaveResult::Ok);
    // A write that failed inside the batch does not spoil the rest: money and weapon are applied,
    // level keeps its old 1, and the commit still reports Ok. A caller that needs all or nothing
    // must look at each Save result.
    EXPECT_EQ(failing.CommitBatch(), SaveResult::Ok);
  }
  Reopen();
  EXPECT_EQ(Store().LoadOr("money", 0), 250);
  EXPECT_EQ(Store().LoadOr("level", 0), 1);
  EXPECT_EQ(Store().LoadOr("weapon", ""), "rope");
}

TEST_P(SaveStoreContract, FailedCommitAppliesNothing) {
  ASSERT_EQ(Store().Save("money", 10), SaveResult::Ok);
  ASSERT_EQ(Store().Save("level", 1), SaveResult::Ok);
  {
    FailingSaveStore failing(Store());
    failing.BeginBatch();
    EXPECT_EQ(failing.Save("money", 99), SaveResult::Ok);
    EXPECT_EQ(failing.Save("fresh", true), SaveResult::Ok);
    EXPECT_EQ(failing.DeleteKey("level"), SaveResult::Ok);
    EXPECT_EQ(failing.LoadOr("money", 0), 99);  // a batch reads its own writes
    EXPECT_FALSE(failing.HasKey("level"));
    failing.FailNextCommit();
    EXPECT_EQ(failing.CommitBatch(), SaveResult::Failed);
    // The batch is over even though its commit failed. Its writes are dropped, so a caller that
    // wants them must begin again.
    EXPECT_EQ(failing.BatchDepth(), 0);
  }
  // Asked both before and after reopening: the store in use must forget the 99 as well as the
  // file.
  EXPECT_EQ(Store().LoadOr("money", 0), 10);
  Reopen();
  EXPECT_EQ(Store().LoadOr("money", 0), 10);
  EXPECT_EQ(Store().LoadOr("level", 0), 1);
  EXPECT_FALSE(Store().HasKey("fresh"));

  // A failed first save leaves no save behind.
  ASSERT_EQ(Store().DeleteSaveFile(), SaveResult::Ok);
  {
    FailingSaveStore failing(Store());
    failing.BeginBatch();
    EXPECT_EQ(failing.Save("money", 1), SaveResult::Ok);
    failing.FailNextCommit();
    EXPECT_EQ(failing.CommitBatch(), SaveResult::Failed);
  }
  EXPECT_FALSE(Store().SaveFileExists());
  if (OnDisk()) {
    EXPECT_FALSE(fs::exists(savePath_));
  }
}

TEST_P(SaveStoreContract, NestedBatchesApplyAtTheOutermostCommit) {
  // Two begins make a depth of 2 and the first commit brings it to 1. It returns Ok, but the write
  // is still waiting for the outer batch, and cancelling that one throws it away.
  Store().BeginBatch();
  Store().BeginBatch();
  ASSERT_EQ(Store().Save("a", 1), SaveResult::Ok);
  EXPECT_EQ(Store().CommitBatch(), SaveResult::Ok);
  EXPECT_EQ(Store().BatchDepth(), 1);
  Store().CancelBatch();  // the inner commit applied nothing yet
  EXPECT_FALSE(Store().HasKey("a"));

  Store().BeginBatch();
  Store().BeginBatch();
  ASSERT_EQ(Store().Save("a", 2), SaveResult::Ok);
  EXPECT_EQ(Store().CommitBatch(), SaveResult::Ok);
  // This second commit closes the outermost batch and is the one that applies the 2.
  EXPECT_EQ(Store().CommitBatch(), SaveResult::Ok);
  EXPECT_EQ(Store().CommitBatch(), SaveResult::Failed);  // none open
  Reopen();
  EXPECT_EQ(Store().LoadOr("a", 0), 2);
}

TEST_P(SaveStoreContract, RefusesEmptyKeysAndNaN) {
  EXPECT_EQ(Store().Save("", 1), SaveResult::Failed);
  EXPECT_EQ(Store().Save("speed", std::nanf("")), SaveResult::Failed);
  EXPECT_THAT(Store().LastError(), HasSubstr("speed"));
  // A refused value must not create the save either, not even an empty one.
  EXPECT_FALSE(Store().SaveFileExists());
}

TEST_P(SaveStoreContract, SqlMetacharactersInKeysAreJustText) {
  // These keys hold characters with a meaning in SQL text or in a LIKE pattern: quotes, a comment,
  // percent, underscore and backslash. A key pasted into a statement instead of bound to it would
  // break on them or reach other rows.
  const std::vector<std::string> keys = {"'; DROP TABLE kv; --", "a%", "_", "x\" OR \"1\"=\"1",
                                         "back\\slash"};
  ASSERT_EQ(Store().Save("abc", 1), SaveResult::Ok);
  for (size_t i = 0; i < keys.size(); ++i) {
    // Every key gets its own number, 10 for the first up to 14 for the last, so keys that were
    // mixed up would show.
    ASSERT_EQ(Store().Save(keys[i], static_cast<int32_t>(10 + i)), SaveResult::Ok) << keys[i];
  }
  Reopen();
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(Store().LoadOr(keys[i], -1), static_cast<int32_t>(10 + i));
  }
  EXPECT_EQ(Store().LoadOr("abc", -1), 1);
  EXPECT_FALSE(Store().HasKey("ab%"));  // no pattern matching
  // As a pattern this would match every key; as plain text it matches none, and a% must still be
  // there.
  EXPECT_EQ(Store().DeleteKey("%"), SaveResult::Ok);
  EXPECT_TRUE(Store().HasKey("a%"));
}

INSTANTIATE_TEST_SUITE_P(SaveStore, SaveStoreContract, testing::Values(StoreKind::Memory, StoreKind::Sqlite),
                         [](const testing::TestParamInfo<StoreKind>& p) {
                           // The names replace the bare indexes 0 and 1 in the test output;
                           // GoogleTest accepts only letters, digits and underscores here.
                           return p.param == StoreKind::Memory ? "Memory" : "Sqlite";
                         });

// --- SQLite only ---------------------------------------------------------------------------------

// A real save with a few keys, closed (its journal folded into the file).
void WriteValidSave(const fs::path& file) {
  SqliteSaveStore store(file);
  ASSERT_EQ(store.Save("money", 10), SaveResult::Ok);
  ASSERT_EQ(store.Save("weapon", "rope"), SaveResult::Ok);
}

// Puts the save straight into the temporary folder, so listing that folder shows whatever a store
// has left beside it.
class SaveStoreSqlite : public testing::Test {
 protected:
  std::vector<fs::path> FilesInSaveFolder() const {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(dir_.Path())) {
      names.push_back(entry.path().filename());
    }
    // Directory order is unspecified, and tests pick files by position, so the names are sorted.
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir_;
  fs::path savePath_ = dir_.Path() / "save.db";
};

// Plain function pointers: the lambdas in the tables cannot capture anything and get the path of
// the save as their argument.
struct Corruption {
  const char* name;
  void (*make)(const fs::path& file);
};

// Overwrites `bytes.size()` bytes at `offset` of `file`.
void Patch(const fs::path& file, size_t offset, std::string_view bytes) {
  std::string data = ReadBytes(file);
  // Checked before writing, so a patch that would run past the end changes nothing. The file keeps
  // its size.
  ASSERT_LE(offset + bytes.size(), data.size());
  data.replace(offset, bytes.size(), bytes);
  WriteBytes(file, data);
}

// Runs `sql` on `file` through a connection of its own (a tool, another program).
void Exec(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  // Does not return on bad SQL, so the message is still freed and the connection closed. The
  // message may be null, and sqlite3_free accepts that.
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// Every file of `folder` (links as links) with its size and a hash of its bytes: what "left as it
// is" means.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    // Links come first because is_directory follows them: a link to a folder would otherwise be
    // recorded as the folder, and its target would go unnoticed.
    if (entry.is_symlink()) {
      files[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      files[name] = "(folder)";
    } else {
      const std::string bytes = ReadBytes(entry.path());
      // Size and hash instead of the content keep a failed comparison short enough to read.
      files[name] = fmt::format("{} bytes, {:016x}", bytes.size(), std::hash<std::string>{}(bytes));
    }
  }
  return files;
}

// A fake access(2): refuses `mode` on the files whose name ends with `suffix`.
SqliteSaveStoreOptions Denying(int mode, std::string suffix) {
  // Nothing on disk changes, so the result is the same for root, whom real permission bits would
  // not stop. R_OK with save.db refuses reading the save, but not its save.db-wal, and a request
  // for W_OK goes through.
  SqliteSaveStoreOptions options;
  options.access = [mode, suffix](const fs::path& file, int asked) {
    const std::string name = file.string();
    const bool match =
        name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    return match && asked == mode ? EACCES : 0;
  };
  return options;
}

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

mode_t ModeOf(const fs::path& file) {
  struct stat st {};
  // stat follows links, so a link reports the mode of its target. The mask drops the file type
  // bits and leaves the permissions.
  EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
  return st.st_mode & 0777;
}

TEST_F(SaveStoreSqlite, OurDamagedSaveIsMovedAsideAndTheStoreStartsEmpty) {
  const Corruption corruptions[] = {
      {"damaged table page",
       [](const fs::path& file) {
         WriteValidSave(file);
         // Pages are 4096 bytes, so the first one with the header and the application id stays
         // whole: the file is still known as a save of this game although its content is ruined.
         const size_t size = fs::file_size(file);
         Patch(file, 4096, std::string(size - 4096, '\xa5'));  // every page after the first
       }},
      {"an index that no longer matches its table (the quick check passes)",
       [](const fs::path& file) {
         // An older layout (a table with its own key index) with the key index's root swapped with
         // another index's: every page is used once, only the full check compares index and table.
         Exec(file,
              "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value BLOB);"
              "INSERT INTO kv VALUES('money', 1, 247);"
              "CREATE TABLE other(x); CREATE INDEX other_x ON other(x);"
              "PRAGMA application_id=1262830928; PRAGMA user_version=1;");
         // Tables and indexes get their root pages in order of creation: kv 2, its key index 3,
         // other 4, other_x 5. The update swaps 3 and 5, so each index now points at the other's
         // entries while no page is lost or shared.
         Exec(file,
              "PRAGMA writable_schema=ON;"
              "UPDATE sqlite_master SET rootpage = CASE name WHEN 'other_x' THEN 3 ELSE 5 END "
              "WHERE name IN ('other_x', 'sqlite_autoindex_kv_1');");
       }},
      {"our id over another table",
       [](const fs::path& file) { Exec(file, "CREATE TABLE t(a); PRAGMA application_id=1262830928;"); }},
  };
  const std::regex movedName(R"(save\.db\.corrupt-\d{8}-\d{6})");

  for (const Corruption& c : corruptions) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left, its moved file included, so the names found below belong
    // to this case alone.
    for (const fs::path& name : FilesInSaveFolder()) {
      fs::remove_all(dir_.Path() / name);
    }
    c.make(savePath_);
    const std::string original = ReadBytes(savePath_);

    SqliteSaveStore store(savePath_);
    EXPECT_TRUE(store.Prepare());
    int32_t money = 0;
    // Absent and not Failed: once the damaged file is out of the way there really is no save, and
    // new progress may be written.
    EXPECT_EQ(store.Load("money", money), LoadResult::Absent);
    EXPECT_FALSE(store.SaveFileExists());
    ASSERT_EQ(store.Notices().size(), 1u);
    EXPECT_THAT(store.Notices()[0], HasSubstr("moved to"));

    const std::vector<fs::path> files = FilesInSaveFolder();
    ASSERT_GE(files.size(), 1u);
    // Nothing has been saved since, so no new save.db exists and the moved file sorts first. Files
    // such as a -wal may follow, but only under the moved file's name with a dash after it.
    const fs::path& moved = files[0];
    EXPECT_TRUE(std::regex_match(moved.string(), movedName)) << moved;
    EXPECT_THAT(store.Notices()[0], HasSubstr(moved.string()));
    EXPECT_EQ(ReadBytes(dir_.Path() / moved), original) << "the bad file must be kept as it was";
    for (size_t i = 1; i < files.size(); ++i) {
      EXPECT_EQ(files[i].string().rfind(moved.string() + "-", 0), 0u) << files[i] << " did not follow it";
    }

    EXPECT_EQ(store.Save("money", 3), SaveResult::Ok);  // and the store works, empty
    EXPECT_FALSE(store.HasKey("weapon"));
    // The notice belongs to the store that moved the file; one opened later finds an ordinary save
    // and has nothing to report.
    SqliteSaveStore reopened(savePath_);
    EXPECT_EQ(reopened.LoadOr("money", 0), 3);
    EXPECT_TRUE(reopened.Notices().empty());
  }
}

TEST_F(SaveStoreSqlite, SecondDamagedSaveNeverReplacesTheFirstMovedAside) {
  std::vector<std::string> damaged;
  for (int i = 0; i < 2; ++i) {
    WriteValidSave(savePath_);
    // The fill is 'a' in the first round and 'b' in the second, so the two damaged files differ
    // and losing either would show.
    Patch(savePath_, 4096, std::string(fs::file_size(savePath_) - 4096, static_cast<char>('a' + i)));
    damaged.push_back(ReadBytes(savePath_));
    SqliteSaveStore store(savePath_);
    EXPECT_FALSE(store.HasKey("money"));
    EXPECT_EQ(store.Notices().size(), 1u);
  }
  std::vector<std::string> kept;
  for (const fs::path& name : FilesInSaveFolder()) {
    kept.push_back(ReadBytes(dir_.Path() / name));
  }
  // The names do not tell which file came first, so both lists are sorted by content. Equality
  // also means there is no third file in the folder.
  std::sort(kept.begin(), kept.end());
  std::sort(damaged.begin(), damaged.end());
  EXPECT_TRUE(kept == damaged) << "both damaged saves are kept as they were";
}

// A file to refuse and a part of the reason it must give. options stays at the default except
// where a case needs access to be denied.
struct Refusal {
  const char* name;
  void (*make)(const fs::path& file);
  const char* says;
  SqliteSaveStoreOptions (*options)() = [] { return SqliteSaveStoreOptions{}; };
};

// Only a file that is recognisably this game's save is ever moved aside: anything else is refused,
// every read and write fails (never "nothing saved", which the next save would overwrite), and the
// folder stays byte for byte as it was.
TEST_F(SaveStoreSqlite, WhatIsNotRecognisablyOurSaveIsRefusedAndLeftAsItIs) {
  const Refusal refusals[] = {
      {"a text file (a decoy passwd)",
       [](const fs::path& file) { WriteBytes(file, "root:x:0:0:root:/root:/bin/bash\n"); },
       "not a save of this game (not a database)"},
      {"garbage bytes with a WAL beside",
       [](const fs::path& file) {
         WriteBytes(file, std::string(3000, '\x5a') + "not a database");
         WriteBytes(file.string() + "-wal", "garbage wal");
       },
       "not a database"},
      {"another application's database",
       [](const fs::path& file) {
         WriteValidSave(file);
         Patch(file, 68, "ABCD");  // the header's application id
       },
       "another application's database"},
      {"another program's database without an id",
       [](const fs::path& file) {
         // The table is called kv like the one in a save, which must not be enough without the
         // application id.
         Exec(file, "CREATE TABLE kv(key, type, value); INSERT INTO kv VALUES(1, 2, 3);");
       },
       "not a save of this game (unknown tables)"},
      {"a save of a newer format",
       [](const fs::path& file) {
         WriteValidSave(file);
         // The header stores the number in four bytes, highest first, and hex 63 is 99. The length
         // is given because the text starts with zero bytes.
         Patch(file, 60, std::string("\0\0\0\x63", 4));  // the header's user version: 99
       },
       "newer version of the game (format 99"},
      {"a folder in the place of the save",
       [](const fs::path& file) { fs::create_directories(file / "inside"); }, "it is not a file"},
      {"a folder in the place of its -wal",
       [](const fs::path& file) {
         WriteValidSave(file);
         fs::create_directories(file.string() + "-wal");
       },
       "save.db-wal beside it is not a file"},
      {"a folder in the place of its -shm",
       [](const fs::path& file) {
         WriteValidSave(file);
         fs::create_directories(file.string() + "-shm");
       },
       "save.db-shm beside it is not a file"},
      {"a -wal of another database",
       [](const fs::path& file) {
         WriteValidSave(file);
         // Long enough for the 32 byte header of a write-ahead log, but it lacks the number such a
         // log starts with.
         WriteBytes(file.string() + "-wal", std::string(4096 + 32, '\x01'));
       },
       "its journal save.db-wal does not belong to it (it is not a journal of a save)"},
      {"a -wal of another page size",
       [](const fs::path& file) {
         WriteValidSave(file);
         const fs::path other = file.parent_path() / "other.db";
         // The page size has to be set before the first table is created, since that is when it
         // takes effect.
         Exec(other,
              "PRAGMA page_size=1024; PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
              "CREATE TABLE t(a); INSERT INTO t VALUES(1);");
         // A log left by a connection that is still open elsewhere: copy it while one is.
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
         // Puts a row into the log and keeps it there. Closing the last connection folds the log
         // into the database and deletes it, so the copy has to come before the close.
         sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0; INSERT INTO t VALUES(2);", nullptr, nullptr, nullptr);
         fs::copy_file(other.string() + "-wal", file.string() + "-wal");
         sqlite3_close(db);
         // Takes the helper database away, so that only the save and the foreign log are left for
         // the snapshot.
         for (const char* name : {"other.db", "other.db-wal", "other.db-shm"}) {
           fs::remove(file.parent_path() / name);
         }
       },
       "its pages are 1024 bytes, the save's 4096"},
      {"no permission to read it", [](const fs::path& file) { WriteValidSave(file); },
       "it cannot be read (Permission denied)", [] { return Denying(R_OK, "save.db"); }},
      {"a link to nothing",
       [](const fs::path& file) { fs::create_symlink(file.parent_path() / "elsewhere" / "save.db", file); },
       "elsewhere/save.db, which does not exist"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    for (const fs::path& name : FilesInSaveFolder()) {
      // remove_all, because some cases leave folders with something in them. On a link it removes
      // the link and not its target.
      fs::remove_all(dir_.Path() / name);
    }
    r.make(savePath_);
    // Taken before the store is constructed, so anything the opening itself creates counts as a
    // change.
    const auto before = Snapshot(dir_.Path());

    SqliteSaveStore store(savePath_, r.options());
    EXPECT_FALSE(store.Prepare());
    EXPECT_TRUE(store.IsRefused());
    EXPECT_THAT(store.RefusalReason(), HasSubstr(savePath_.string()));
    EXPECT_THAT(store.RefusalReason(), HasSubstr(r.says));
    EXPECT_THAT(store.RefusalReason(), HasSubstr("It was left as it is."));
    int32_t money = 0;
    EXPECT_EQ(store.Load("money", money), LoadResult::Failed);
    // The caller still gets its default and can run, so game code has to ask IsRefused to know
    // that nothing can be saved.
    EXPECT_EQ(store.LoadChecked("money", 5, SaveAtLeast{0}), 5);
    EXPECT_EQ(store.Save("money", 1), SaveResult::Failed);
    // A batch is no way round the refusal: the write inside it fails and so does the commit.
    store.BeginBatch();
    EXPECT_EQ(store.Save("money", 1), SaveResult::Failed);
    EXPECT_EQ(store.CommitBatch(), SaveResult::Failed);
    EXPECT_EQ(store.DeleteKey("money"), SaveResult::Failed);
    EXPECT_EQ(store.DeleteSaveFile(), SaveResult::Failed);
    // The message is built only when the check fails, and then there is a first notice to show.
    EXPECT_TRUE(store.Notices().empty()) << store.Notices()[0];
    EXPECT_EQ(Snapshot(dir_.Path()), before);
  }
}

// A save another program holds is waited for, then refused: never read as empty and overwritten.
TEST_F(SaveStoreSqlite, BusySaveIsRefusedAfterTheTimeoutAndNeverOverwritten) {
  {
    // Closed again at the end of this scope, so no connection of ours stands in the way of the
    // lock taken below.
    SqliteSaveStore store(savePath_);
    ASSERT_EQ(store.Save("level", 3), SaveResult::Ok);
    ASSERT_EQ(store.Save("money", 247), SaveResult::Ok);
  }
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(savePath_.c_str(), &holder), SQLITE_OK);
  // On a database with a write-ahead log BEGIN EXCLUSIVE alone still lets others read. The
  // exclusive locking mode shuts them out as well.
  ASSERT_EQ(
      sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
      SQLITE_OK);

  SqliteSaveStoreOptions quick;
  // The store waits this long for the lock before it gives up, so a small value keeps the test
  // quick.
  quick.busyTimeoutMs = 50;
  SqliteSaveStore store(savePath_, quick);
  EXPECT_FALSE(store.Prepare());
  EXPECT_THAT(store.RefusalReason(), HasSubstr("another program holds it"));
  // 0 is the default here; the real level 3 cannot be seen while the save is held.
  EXPECT_EQ(store.LoadChecked("level", 0, SaveAtLeast{0}), 0);
  // Ends the transaction and closes the connection, so the lock is gone before the checks below.
  sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(holder);

  // The other program is gone, but this store stays refused: the game that started over the busy
  // save believes it empty and must not write.
  EXPECT_EQ(store.Save("level", 0), SaveResult::Failed);
  EXPECT_TRUE(store.Notices().empty());
  // A new store makes its own attempt to open the file and finds both values as they were.
  SqliteSaveStore later(savePath_);
  EXPECT_EQ(later.LoadOr("level", -1), 3);
  EXPECT_EQ(later.LoadOr("money", -1), 247);
}

TEST_F(SaveStoreSqlite, ReadOnlySaveIsLoadedAndSaysItCannotSave) {
  WriteValidSave(savePath_);
  const std::string saved = ReadBytes(savePath_);
  // Access is matched by the end of the path, so the folder case uses the temporary folder's own
  // name. A folder that cannot be written counts as much as the file, because SQLite has to create
  // its journal files there.
  for (const std::string& denied : {std::string("save.db"), dir_.Path().filename().string()}) {
    SCOPED_TRACE(denied);  // the file, then its folder
    SqliteSaveStore store(savePath_, Denying(W_OK, denied));
    EXPECT_TRUE(store.Prepare());
    EXPECT_FALSE(store.IsRefused());
    EXPECT_TRUE(store.IsReadOnly());
    EXPECT_EQ(store.LoadChecked("money", 0), 10);
    EXPECT_EQ(store.LoadChecked("weapon", ""), "rope");
    // Told once, although nothing was wrong with the two values read.
    EXPECT_THAT(store.Notices(),
                testing::ElementsAre("Your save can be read but not written: progress will not be kept"));
    EXPECT_EQ(store.Save("money", 11), SaveResult::Failed);
    EXPECT_EQ(store.DeleteKey("money"), SaveResult::Failed);
    EXPECT_EQ(store.DeleteSaveFile(), SaveResult::Failed);
    EXPECT_EQ(store.LoadOr("money", 0), 10);
    // A bad value in a save nothing will write over: told, and no backup needed.
    EXPECT_EQ(store.LoadChecked("weapon", 0), 0);
    EXPECT_EQ(store.Notices().back(), "The saved weapon could not be used (stored as a string, not an int)");
    // The refused writes and the refused deletion must not have changed a byte.
    EXPECT_EQ(ReadBytes(savePath_), saved);
    for (const fs::path& name : FilesInSaveFolder()) {
      EXPECT_EQ(name.string().find("backup"), std::string::npos) << name;
    }
  }
}

// Whatever the umask: the save, its journal files and a backup are the owner's only.
TEST_F(SaveStoreSqlite, SaveFilesAreCreatedForTheOwnerOnly) {
  // A umask of 0 masks nothing, so the modes below come from the store alone.
  const mode_t old = ::umask(0);
  {
    SqliteSaveStore store(savePath_);
    ASSERT_EQ(store.Save("level", "three"), SaveResult::Ok);
    EXPECT_EQ(store.LoadChecked("level", 0), 0);  // text where a number belongs: a backup is kept
    ASSERT_EQ(store.Notices().size(), 1u);
    // Looked at while the store is open, since SQLite removes the -wal and -shm when the last
    // connection closes.
    for (const fs::path& name : FilesInSaveFolder()) {
      EXPECT_EQ(ModeOf(dir_.Path() / name), kOwnerOnly) << name;
    }
    EXPECT_EQ(FilesInSaveFolder().size(), 4u);  // save.db, its -wal and -shm, the backup
  }
  ::umask(old);
}

TEST_F(SaveStoreSqlite, LinkToAnExistingSaveKeepsWorking) {
  // The real save lies in a folder of its own, so a backup beside it can be told from one beside
  // the link.
  const fs::path real = dir_.Path() / "real" / "save.db";
  fs::create_directories(real.parent_path());
  WriteValidSave(real);
  fs::create_symlink(real, savePath_);
  {
    SqliteSaveStore store(savePath_);
    EXPECT_TRUE(store.Prepare());
    EXPECT_EQ(store.LoadOr("money", 0), 10);
    EXPECT_EQ(store.Save("money", 12), SaveResult::Ok);
    // Reading text as an int is a bad value, which makes the store keep a backup.
    EXPECT_EQ(store.LoadChecked("weapon", 0), 0);
    EXPECT_THAT(store.Notices().at(0), HasSubstr("your save was kept as save.db.backup-"));
  }
  // Saving must write through the link. Putting a new file in its place would leave the real save
  // behind with the old 10.
  EXPECT_TRUE(fs::is_symlink(savePath_));
  EXPECT_EQ(SqliteSaveStore(real).LoadOr("money", 0), 12);
  size_t backups = 0;
  for (const auto& entry : fs::directory_iterator(real.parent_path())) {
    backups += entry.path().filename().string().rfind("save.db.backup-", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(backups, 1u) << "the backup lies beside the save the link points to";
}

TEST_F(SaveStoreSqlite, EmptyFileIsAnEmptySave) {  // e.g. killed while the file was being created
  WriteBytes(savePath_, "");
  SqliteSaveStore store(savePath_);
  EXPECT_FALSE(store.HasKey("money"));
  EXPECT_EQ(store.Save("money", 4), SaveResult::Ok);
  // An empty file is taken as no save yet: it is neither moved aside as damaged nor refused as
  // foreign, so the player is told nothing.
  EXPECT_TRUE(store.Notices().empty());
  EXPECT_EQ(SqliteSaveStore(savePath_).LoadOr("money", 0), 4);
}

TEST_F(SaveStoreSqlite, BatchIsInvisibleToOtherReadersUntilCommitted) {
  SqliteSaveStore writer(savePath_);
  ASSERT_EQ(writer.Save("money", 1), SaveResult::Ok);
  writer.BeginBatch();
  ASSERT_EQ(writer.Save("money", 2), SaveResult::Ok);
  ASSERT_EQ(writer.Save("level", 5), SaveResult::Ok);

  // Opened in the middle of the writer's batch: it is not held up or refused and sees the last
  // committed state, money 1 and no level. After the commit the same store sees 2 and 5, so it
  // does not cling to what it first read.
  SqliteSaveStore reader(savePath_);
  EXPECT_EQ(reader.LoadOr("money", 0), 1);
  EXPECT_FALSE(reader.HasKey("level"));
  ASSERT_EQ(writer.CommitBatch(), SaveResult::Ok);
  EXPECT_EQ(reader.LoadOr("money", 0), 2);
  EXPECT_EQ(reader.LoadOr("level", 0), 5);
}

TEST_F(SaveStoreSqlite, KilledProcessLeavesTheLastCommittedSave) {
  // Forked before any store is opened, because an SQLite connection must not be carried over into
  // a child process.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {  // the game: one committed save, then killed in the middle of the next
    SqliteSaveStore store(savePath_);
    store.BeginBatch();
    for (int i = 0; i < 40; ++i) {
      store.Save("key" + std::to_string(i), i);
    }
    if (store.CommitBatch() != SaveResult::Ok) {
      // _exit leaves at once, without running the cleanup the child inherited from the parent. The
      // code 3 means the first commit failed; the 4 further down means the kill did not take
      // effect.
      _exit(3);
    }
    store.BeginBatch();
    for (int i = 0; i < 40; ++i) {
      // Overwrites the same keys with 40 times 5000 bytes, far more than one page. Text replaces
      // the ints, so a value that leaked out of this batch would read as -1 below.
      store.Save("key" + std::to_string(i), std::string(5000, 'x'));
    }
    store.Save("half", true);
    // SIGKILL cannot be caught, so no destructor runs and the open batch is neither committed nor
    // cancelled by the store.
    kill(getpid(), SIGKILL);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Makes sure the child really died by the signal; after a normal exit the checks below would
  // prove nothing.
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);

  SqliteSaveStore store(savePath_);
  EXPECT_TRUE(store.Notices().empty());
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(store.LoadOr("key" + std::to_string(i), -1), i);
  }
  EXPECT_FALSE(store.HasKey("half"));
}

// --- Where the save lives ------------------------------------------------------------------------

// Sets (or unsets, with nullopt) an environment variable for the scope of a test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    // The old value is copied before the change, since setenv may invalidate the pointer getenv
    // returned. If there was none, old_ stays unset and the destructor removes the variable again.
    if (const char* old = std::getenv(name)) {
      old_ = old;
    }
    Set(value);
  }
  ~ScopedEnv() { Set(old_); }
  // May be called again during a test. It leaves old_ alone, so the destructor still goes back to
  // the value from before the first change.
  void Set(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SaveStorePath, DefaultFollowsXdgDataHomeThenHome) {
  // The first folder is a data folder and gets keeper/save.db added, while a home folder gets
  // .local/share in between.
  ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
  ScopedEnv home("HOME", "/home/keeper");
  EXPECT_EQ(SqliteSaveStore::DefaultSavePath(), fs::path("/data/xdg/keeper/save.db"));
  xdg.Set("relative/dir");  // not absolute: ignored, as XDG requires
  EXPECT_EQ(SqliteSaveStore::DefaultSavePath(), fs::path("/home/keeper/.local/share/keeper/save.db"));
  xdg.Set(std::nullopt);
  EXPECT_EQ(SqliteSaveStore::DefaultSavePath(), fs::path("/home/keeper/.local/share/keeper/save.db"));
}

TEST(SaveStorePath, CommandLineBeatsEnvironmentBeatsDefault) {
  ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
  // Names the save file itself, unlike XDG_DATA_HOME, which names a folder. With both set this one
  // wins, and once it is unset the path falls back to the folder.
  ScopedEnv env("KEEPER_SAVE", "/env/save.db");
  EXPECT_EQ(SqliteSaveStore::ResolveSavePath("/cli/save.db"), fs::path("/cli/save.db"));
  EXPECT_EQ(SqliteSaveStore::ResolveSavePath(""), fs::path("/env/save.db"));
  env.Set(std::nullopt);
  EXPECT_EQ(SqliteSaveStore::ResolveSavePath(""), fs::path("/data/xdg/keeper/save.db"));
}

}  // namespace
}  // namespace engine
