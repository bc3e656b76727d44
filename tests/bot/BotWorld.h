#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/GameTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Diagnostics.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/ServiceSet.h"
#include "engine/services/SqliteSaveStore.h"
#include "support/TempDir.h"

namespace bot::test {

// A small world for the bot: assets written to a temp folder, a real SQLite save, a recording
// analytics SDK, and a scene with them, loaded from JSON like the game's. Members are declared so that
// the scene goes first.
class BotWorld {
 public:
  explicit BotWorld(uint64_t seed = 7) : scene_(MakeServices(), seed) {}
  ~BotWorld() { scene_.Unload(); }
  BotWorld(const BotWorld&) = delete;
  BotWorld& operator=(const BotWorld&) = delete;

  const std::filesystem::path& Root() const { return dir_.Path(); }
  void Write(const std::string& path, const std::string& text) {
    test_support::WriteFile(dir_.Path(), path, text);
  }

  // Writes scenes/NAME.json with `objects` (a JSON array) and loads it.
  ::testing::AssertionResult Load(const std::string& name, const std::string& objects) {
    Write("scenes/" + name + ".json", R"({"$scene": ")" + name + R"(", "objects": )" + objects + "}");
    engine::Diagnostics d;
    if (!engine::LoadSceneByName(scene_, assets_, name, d) || !d.Ok()) {
      return ::testing::AssertionFailure() << d.Format();
    }
    return ::testing::AssertionSuccess();
  }

  engine::Scene& Scene() { return scene_; }
  engine::RecordingAnalytics& Analytics() { return *services_.Recorder(); }
  engine::SqliteSaveStore& Store() { return *services_.Sqlite(); }

 private:
  const engine::Services& MakeServices() {
    RegisterGameTypes(engine::TypeRegistry::Global());
    std::filesystem::create_directories(dir_.Path() / "scenes");
    return services_.Get();
  }

  test_support::TempDir dir_{"keeper-bot"};
  engine::AssetDatabase assets_{dir_.Path()};
  engine::ServiceSet services_{
      assets_, {.kind = engine::RunKind::Test, .savePath = dir_.Path() / "save.db", .sceneLoader = true}};
  engine::Scene scene_;
};

}  // namespace bot::test
