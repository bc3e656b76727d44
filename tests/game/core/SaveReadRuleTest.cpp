/*
 * Checks how progress is read from the save, kept within range and written back. Malformed values
 * must give the default and a notice, sums must stop at the top of int32, the central save must
 * keep its thirty-second rhythm, and a purchase must be committed together with its money.
 * Components use whatever store the scene's services point to, so a test that swaps the store does
 * so before spawning them. The pad tests use an SQLite file and look at it through a second
 * connection.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "character/TwCharacterDataItem.h"
#include "core/EventChannels.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/TwGameCurrency.h"
#include "engine/services/SqliteSaveStore.h"
#include "game/support/GameFixture.h"
#include "progression/ExperienceSystem.h"
#include "progression/ProgressionTypes.h"
#include "progression/PurchasableArea.h"
#include "progression/TwMissionsManager.h"
#include "services/AnalyticsManager.h"
#include "support/TempDir.h"

namespace game::test {
namespace {

// 2147483647; adding even 1 to it in int32_t would be undefined behaviour, so the modules have to
// clamp before they add.
constexpr int32_t kTop = std::numeric_limits<int32_t>::max();

// Looks for the key anywhere in a notice, so the rest of the wording may change freely.
bool NoticeNames(const std::vector<std::string>& notices, const std::string& key) {
  for (const std::string& notice : notices) {
    if (notice.find(key) != std::string::npos) return true;
  }
  return false;
}

// --- reading: one rule for every module ---

class SaveReadRuleTest : public GameFixture {};

// Each case: what is stored under the key, what the module then holds, and whether it was reported.
TEST_F(SaveReadRuleTest, MalformedValuesAreReportedWithTheirKeyAndTheDefaultIsUsed) {
  struct Case {
    const char* what;
    const char* key;
    engine::SaveValue stored;
    int32_t expected;
    bool reported;
  };
  // Text and negative numbers are reported, except mission -1, which is a legal state. Large
  // numbers are accepted: level 99 is kept as it is, and mission 500 moves on to 501. Money falls
  // back to the initial amount of 7 set below, which tells the default apart from a plain zero.
  const Case cases[] = {
      {"level index as text", "levelIndex", std::string("3"), 0, true},
      {"level index -1", "levelIndex", int32_t{-1}, 0, true},
      {"level index 99 (the counter grows)", "levelIndex", int32_t{99}, 99, false},
      {"mission -2", "missionIndex", int32_t{-2}, -1, true},
      {"mission -1 (none started)", "missionIndex", int32_t{-1}, -1, false},
      {"mission 500 (the missions are over; the next one starts)", "missionIndex", int32_t{500}, 501, false},
      {"money as text", "money", std::string("247"), 7, true},
      {"money -1", "money", int32_t{-1}, 7, true},
      {"experience -5", "xp", int32_t{-5}, 0, true},
      {"play time -1", "playtimeSec", int32_t{-1}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene.Unload();
    savedData.DeleteSaveFile();
    engine::MemorySaveStore fresh;  // notices are told once per key in a store's life
    // The value is written straight to the inner store and read through this wrapper, so the
    // notices collected here come from the module's read.
    engine::FailingSaveStore reader{fresh};
    scene.MutableServices().saveStore = &reader;
    ASSERT_EQ(fresh.Write(c.key, c.stored), engine::SaveResult::Ok);

    int32_t held = 0;
    const std::string key = c.key;
    // Each module loads through its own entry point, Init or Load, and is then asked for the value
    // it holds.
    if (key == "levelIndex") {
      LevelManager& levels = Spawn<LevelManager>("Levels");
      levels.Init();
      held = levels.CurrentLevelIndex();
    } else if (key == "missionIndex") {
      auto& missions = Spawn<Tidewell::TwMissionsManager>("Missions");
      missions.Init(nullptr);
      held = missions.CurrentMissionIndex();
    } else if (key == "money") {
      auto& money = Spawn<Tidewell::TwGameCurrency>("Money", [](Tidewell::TwGameCurrency& m) {
        m.savingKey = "money";
        m.initialAmount = 7;
      });
      money.Load();
      held = money.CurrentAmount();
    } else if (key == "xp") {
      ExperienceSystem& xp = Spawn<ExperienceSystem>("Xp");
      xp.Init();
      held = xp.CurrentXp();
    } else {
      AnalyticsManager& analyticsManager = Spawn<AnalyticsManager>("Analytics");
      analyticsManager.Init();
      held = analyticsManager.PlaytimeSec();
    }
    EXPECT_EQ(held, c.expected);
    EXPECT_EQ(NoticeNames(reader.Notices(), c.key), c.reported);
    // Both stores are locals of this pass. The scene must be emptied and the service pointer put
    // back on the fixture's store before they are destroyed.
    scene.Unload();
    scene.MutableServices().saveStore = &store;
  }
}

// --- arithmetic on saved values ---

TEST_F(SaveReadRuleTest, CountersSavedAtTheTopOfTheRangeStayThere) {
  savedData.Save("levelIndex", kTop);
  savedData.Save("playtimeSec", kTop);
  // Three below the top, so the five seconds played further down would carry the level time past
  // it: 2147483644 + 5.
  savedData.Save("levelTimeSec", kTop - 3);
  savedData.Save("xp", kTop - 1);
  LevelManager& levels = Spawn<LevelManager>("Levels");
  AnalyticsManager& analyticsManager = Spawn<AnalyticsManager>("Analytics");
  ExperienceSystem& xp = Spawn<ExperienceSystem>("Xp");
  levels.Init();
  analyticsManager.Init();
  xp.Init();

  scene.AdvanceSeconds(5.0);
  EXPECT_EQ(analyticsManager.PlaytimeSec(), kTop);
  EXPECT_EQ(analyticsManager.CurrentLevel(), kTop) << "level index + 1";
  analyticsManager.OnLevelCompleted();
  const std::vector<std::string> designs = analytics.DesignEventNames();
  auto has = [&designs](const std::string& name) {
    for (const std::string& d : designs) {
      if (d == name) return true;
    }
    return false;
  };
  EXPECT_TRUE(has("level2147483647:playtimeSec:2147483640")) << "the level time rounds to the last ten";
  EXPECT_TRUE(has("LevelReached:2147483647"));

  // Only 1 of the 10 still fits: 2147483646 becomes 2147483647.
  xp.AddXp(10);
  EXPECT_EQ(xp.CurrentXp(), kTop);
}

// The one-second delay keeps both additions pending at first. The full amount, which counts
// pending money, must saturate before they land, and the current amount must do so afterwards.
TEST_F(SaveReadRuleTest, PendingAdditionsPastTheTopSaturate) {
  auto& money = Spawn<Tidewell::TwGameCurrency>("Money", [](Tidewell::TwGameCurrency& m) {
    m.savingKey = "money";
    m.delayAddition = 1.0f;
  });
  scene.AdvanceFixedSteps(1);
  money.Load();
  money.AddToCurrency(kTop, false);
  money.AddToCurrency(kTop, false);
  EXPECT_EQ(money.CurrentFullAmount(), kTop);
  scene.AdvanceSeconds(1.5);
  EXPECT_EQ(money.CurrentAmount(), kTop);
  EXPECT_EQ(money.CurrentFullAmount(), kTop);
}

// --- the checkpoint ---

class CheckpointTest : public GameFixture {
 protected:
  GameManager& SpawnGameManager() { return Spawn<GameManager>("GameManager"); }
  // The central save writes the version, so this text shows whether it has run; "" means not yet.
  std::string SavedVersion() { return savedData.LoadOr("version", std::string()); }
};

// Changing the version between steps shows which save ran last. The checks fall at 29.98, 30.02,
// 59.92 and 60.12 seconds, so the second save is due thirty seconds after the first.
TEST_F(CheckpointTest, TheCentralSaveRunsEveryThirtySecondsOfGameTime) {
  SpawnGameManager();
  application.version = "first";
  scene.AdvanceSeconds(29.98);
  EXPECT_EQ(SavedVersion(), "");
  scene.AdvanceSeconds(0.04);
  EXPECT_EQ(SavedVersion(), "first");
  application.version = "second";
  scene.AdvanceSeconds(29.9);
  EXPECT_EQ(SavedVersion(), "first");
  scene.AdvanceSeconds(0.2);
  EXPECT_EQ(SavedVersion(), "second");
}

// 61 seconds leave room for two of the thirty-second saves.
TEST_F(CheckpointTest, ASaveThatCannotBeWrittenIsNotTriedEveryThirtySeconds) {
  SpawnGameManager();
  store.MakeReadOnly(true);
  scene.AdvanceSeconds(61);
  EXPECT_EQ(SavedVersion(), "");
  EXPECT_TRUE(analytics.Errors().empty()) << "no \"Unable to save\" for a save the player knows is read-only";
}

// Every purchase is committed at once, inside the cooldown too: a pad's keys and the money it took are
// written together, and an upgrade bought just before must not land later than that money.
TEST_F(CheckpointTest, APurchaseSavesAtOnceEvenInsideTheCooldown) {
  GameManager& gm = SpawnGameManager();
  application.version = "upgrade";
  scene.AdvanceSeconds(10.0);
  // The ladder is a plain object outside the scene, and only 10 seconds have passed, so a saved
  // "upgrade" cannot come from the thirty-second save.
  Tidewell::TwCharacterDataItem<float> ladder;
  ladder.levels = {{1, 0, 1.0f, false, 0}, {2, 10, 2.0f, false, 0}};
  ladder.Upgrade();  // a bought rung asks for the checkpoint
  EXPECT_EQ(SavedVersion(), "upgrade");

  application.version = "yield";
  // At 12 seconds, two after the save the upgrade caused and still well before the timed one.
  scene.AdvanceSeconds(2.0);
  EXPECT_TRUE(gm.Checkpoint()) << "within the cooldown";
  EXPECT_EQ(SavedVersion(), "yield");
}

// --- a pad and the money it took: one batch ---

// The scene's save is an SQLite file; a second connection reads what is committed, the way the next
// run would after a kill.
class PadBatchTest : public GameFixture {
 protected:
  PadBatchTest() {
    RegisterAreaTypes(engine::TypeRegistry::Global());
    Reopen("first.db");
  }
  // Members of this class are destroyed before those of GameFixture, so the scene has to be
  // emptied here, while sqlite still exists for its components.
  void TearDown() override { scene.Unload(); }

  void SpawnGame(int32_t amount) {
    money = &Spawn<Tidewell::TwGameCurrency>("Money", [&](Tidewell::TwGameCurrency& m) {
      m.savingKey = "money";
      m.initialAmount = amount;
    });
    // The manager gets the same money object that the pads are paid from, so the central save can
    // write its amount.
    Spawn<GameManager>("Game", [&](GameManager& g) { g.money.Reset(money); });
    scene.AdvanceFixedSteps(1);
  }

  // The share is the part of the price taken per payment: 1.0 pays a price of 40 at once, 0.1
  // takes 10 of 100. The saving id and the suffixes form the keys read back below, garden2_state
  // and garden2_price.
  PurchasableArea& SpawnPad(int32_t price, float share) {
    return Spawn<PurchasableArea>("Pad", [&](PurchasableArea& area) {
      area._price = price;
      area._paymentPrecentageOfPrice = share;
      area._startsDisabled = false;
      area._trashChannel = &trash;
      area._keySavingId = "garden2";
      area._keySavingRemainingPrice = "_price";
      area._keySavingState = "_state";
    });
  }

  // Assigning the new store destroys the old one, so a scene that used the old one must be
  // unloaded first.
  void Reopen(const std::string& name) {
    file = dir.Path() / name;
    sqlite = std::make_unique<engine::SqliteSaveStore>(file);
    scene.MutableServices().saveStore = sqlite.get();
  }

  // What a run started now would read.
  int32_t Committed(const std::string& key, int32_t absent) {
    // A fresh connection sees no uncommitted writes. For a key that is not there it returns
    // `absent`, for which callers pass a value they can recognise, such as -1.
    engine::SqliteSaveStore next(file);
    return next.LoadOr(key, absent);
  }

  // Declared before the store and so destroyed after it: the database file is closed before its
  // directory goes.
  test_support::TempDir dir{"keeper-padbatch"};
  std::filesystem::path file;
  std::unique_ptr<engine::SqliteSaveStore> sqlite;
  SceneObjectEventChannelSO& trash = MakeAsset<SceneObjectEventChannelSO>();
  Tidewell::TwGameCurrency* money = nullptr;
};

TEST_F(PadBatchTest, ABoughtPadIsCommittedWithTheMoneyPaidWithinAndAfterTheCooldown) {
  for (double at : {1.0, 6.0}) {  // the checkpoint refused by the cooldown, and run
    SCOPED_TRACE(at);
    scene.Unload();
    // A separate file per pass, so the second does not find the pad already bought.
    Reopen(at < 5 ? "within.db" : "after.db");
    SpawnGame(100);
    PurchasableArea& pad = SpawnPad(40, 1.0f);
    pad.Init();
    scene.AdvanceSeconds(at);
    pad.StartPayToArea();
    scene.AdvanceFixedSteps(1);
    ASSERT_EQ(pad.CurrentState(), PurchableAreaState::Purchased);
    EXPECT_EQ(Committed("garden2_state", -1), static_cast<int32_t>(PurchableAreaState::Purchased));
    // 100 to start with, less the pad's price of 40.
    EXPECT_EQ(Committed("money", -1), 60) << "the pad without its money would be free after a crash";
  }
}

TEST_F(PadBatchTest, APadPaidInPartGoesWithTheMoneyIntoEveryCentralSave) {
  SpawnGame(1000);
  PurchasableArea& pad = SpawnPad(100, 0.1f);  // 10 per step, every 0.05 s
  pad.Init();
  // Payment starts at 29.9 seconds and runs to 30.1. At 10 per 0.05 s that is about 40 of 100, so
  // the save falls on a pad that is still unfinished.
  scene.AdvanceSeconds(29.9);
  pad.StartPayToArea();
  scene.AdvanceSeconds(0.2);  // the 30-second checkpoint falls while the keeper pays
  ASSERT_GT(pad.RemainingPrice(), 0);
  const int32_t savedMoney = Committed("money", -1);
  // With no key saved, the full price of 100 is still owed.
  const int32_t savedRemaining = Committed("garden2_price", 100);
  ASSERT_NE(savedMoney, -1) << "the checkpoint ran";
  EXPECT_LT(savedMoney, 1000);
  // Money and pad must come from the same moment. After two payments, for example, 980 + (100 -
  // 80) = 1000; a save that held only one side would break the sum.
  EXPECT_EQ(savedMoney + (100 - savedRemaining), 1000) << "every coin paid is on the pad";
}

}  // namespace
}  // namespace game::test
