#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/services/AdsSdk.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/FailingSaveStore.h"
#include "engine/services/MemorySaveStore.h"
#include "engine/services/ServiceSet.h"
#include "engine/services/SqliteSaveStore.h"
#include "support/TempDir.h"

namespace engine {
namespace {

using test_support::TempDir;

// What each kind of run has. The game behaves differently with or without ads, input and a scene
// loader (a level end loads the next scene only with one), so the fixtures and the checks must keep
// having none of them, and keeper-sim must keep paying every ad at once.
TEST(ServiceSet, EachKindOfRunHasItsOwnServices) {
  struct Case {
    const char* name;
    ServiceSetup setup;
    bool onDisk, recorded, ads, input, sceneLoader;
    ScriptedAdsMode adsMode;
  };
  TempDir dir("keeper-services");
  const std::filesystem::path save = dir.Path() / "save.db";
  const Case cases[] = {
      {"window",
       {.kind = RunKind::Window, .savePath = save},
       true,
       false,
       true,
       true,
       true,
       ScriptedAdsMode::Manual},
      {"window, measured",
       {.kind = RunKind::Window, .savePath = save, .adsAtOnce = true},
       true,
       false,
       true,
       true,
       true,
       ScriptedAdsMode::RewardAtOnce},
      {"headless",
       {.kind = RunKind::Headless, .savePath = save},
       true,
       true,
       true,
       true,
       true,
       ScriptedAdsMode::RewardAtOnce},
      {"test", {.kind = RunKind::Test}, false, true, false, false, false, {}},
      {"test on disk, loading scenes",
       {.kind = RunKind::Test, .savePath = save, .sceneLoader = true},
       true,
       true,
       false,
       false,
       true,
       {}},
  };
  AssetDatabase assets(dir.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServiceSet set(assets, c.setup);
    const Services& s = set.Get();
    EXPECT_EQ(s.assets, &assets);
    EXPECT_EQ(s.application, &set.App());
    EXPECT_EQ(s.saveStore, &set.Store());
    EXPECT_EQ(set.Sqlite() != nullptr, c.onDisk);
    EXPECT_EQ(set.Failing() != nullptr, !c.onDisk);
    EXPECT_EQ(set.Recorder() != nullptr, c.recorded);
    EXPECT_NE(s.analytics, nullptr);
    EXPECT_EQ(s.ads != nullptr, c.ads);
    if (c.ads) {
      EXPECT_EQ(set.Ads()->Mode(), c.adsMode);
    }
    EXPECT_EQ(s.input != nullptr, c.input);
    EXPECT_EQ(static_cast<bool>(s.sceneLoader), c.sceneLoader);
    EXPECT_EQ(s.audio, nullptr);
    EXPECT_EQ(s.haptics, nullptr);
  }
}

// keeper-sim's analytics: the observer reads the recording, and the log beside the save gets the same
// calls stamped with the scene's game time.
TEST(ServiceSet, HeadlessAnalyticsAreRecordedAndLoggedBesideTheSaveInGameTime) {
  TempDir dir("keeper-services");
  AssetDatabase assets(dir.Path());
  ServiceSet set(assets, {.kind = RunKind::Headless, .savePath = dir.Path() / "save.db"});
  set.Get().analytics->DesignEvent("before", 0);  // no scene yet: time 0
  Scene scene(set.Get());
  set.SetClock(&scene);
  scene.AdvanceFixedSteps(25);
  set.Get().analytics->DesignEvent("level1:start", 0);

  EXPECT_EQ(set.Recorder()->DesignEventNames(), (std::vector<std::string>{"before", "level1:start"}));
  std::ifstream log(dir.Path() / "analytics.jsonl");
  std::string line;
  std::vector<nlohmann::json> lines;
  while (std::getline(log, line)) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["time"], 0.0);
  EXPECT_EQ(lines[1]["name"], "level1:start");
  EXPECT_NEAR(lines[1]["time"].get<double>(), 0.5, 1e-9);
  scene.Unload();
}

// The fixtures' store: a failure injected in it reaches the scene's store and not the saved data.
TEST(ServiceSet, TestStoreFailsWhereToldAndKeepsWhatItCommitted) {
  TempDir dir("keeper-services");
  AssetDatabase assets(dir.Path());
  ServiceSet set(assets, {.kind = RunKind::Test});
  EXPECT_EQ(set.Store().Save("kept", int32_t{1}), SaveResult::Ok);
  set.Failing()->FailSavesOf("lost");
  EXPECT_EQ(set.Store().Save("lost", int32_t{2}), SaveResult::Failed);
  EXPECT_TRUE(set.SavedData()->HasKey("kept"));
  EXPECT_FALSE(set.SavedData()->HasKey("lost"));
}

}  // namespace
}  // namespace engine
