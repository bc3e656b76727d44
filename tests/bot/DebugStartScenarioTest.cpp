// The developer tools in the shipped game, the way keeper --debug and keeper-sim --debug add them:
// - a --start position written into a fresh save is what the game plays, after a reload too, and a
//   level end moves on from it (the tools come back with the next scene, the start is not written
//   again);
// - without the tools none of their types is in the scene; a start in another level than the save's,
//   or past the level's missions, is refused;
// - the template's key binding, value buttons and frame-rate label work on the shipped keeper.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "bot/Sitting.h"
#include "character/CharacterMovement.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/TwGameCurrency.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"
#include "progression/ExperienceSystem.h"
#include "progression/TwMissionsManager.h"
#include "services/DebugManager.h"
#include "services/DebugTools.h"
#include "services/SlowmoToggler.h"
#include "services/TwFpsCounter.h"
#include "services/TwKeyInputManager.h"
#include "services/ValueDebugger.h"
#include "support/TempDir.h"

namespace bot::test {
namespace {

// The tools as --debug adds them, right after the scene's load (before its first frame).
DebugManager* AddTools(Sitting& sitting) {
  std::string error;
  DebugManager* debug = debugtools::EnableDebugTools(sitting.Scene(), sitting.Assets(), error);
  EXPECT_NE(debug, nullptr) << error;
  return debug;
}

void Start(DebugManager& debug, const char* text) {
  debugtools::DebugStart start;
  std::string error;
  ASSERT_TRUE(debugtools::ParseDebugStart(text, start, error)) << error;
  ASSERT_TRUE(debugtools::ApplyDebugStart(debug, start, error)) << error;
}

struct Position {
  int32_t level = -1;
  int32_t mission = -9;
  int32_t money = -1;
  bool operator==(const Position&) const = default;
};

void PrintTo(const Position& p, std::ostream* os) {
  *os << "level " << p.level << ", mission " << p.mission << ", money " << p.money;
}

Position Read() {
  return {LevelManager::Instance()->CurrentLevelIndex(),
          Tidewell::TwMissionsManager::Instance()->CurrentMissionIndex(),
          GameManager::Instance()->Money()->CurrentFullAmount()};
}

// How many components of each tool type the scene holds.
struct ToolCounts {
  size_t managers, values, fps, keys, slowmo;
  bool operator==(const ToolCounts&) const = default;
};

void PrintTo(const ToolCounts& c, std::ostream* os) {
  *os << c.managers << " DebugManager, " << c.values << " ValueDebugger, " << c.fps << " TwFpsCounter, "
      << c.keys << " TwKeyInputManager, " << c.slowmo << " SlowmoToggler";
}

ToolCounts CountTools(const engine::Scene& scene) {
  return {scene.FindComponents<DebugManager>(true).size(), scene.FindComponents<ValueDebugger>(true).size(),
          scene.FindComponents<Tidewell::TwFpsCounter>(true).size(),
          scene.FindComponents<Tidewell::TwKeyInputManager>(true).size(),
          scene.FindComponents<SlowmoToggler>(true).size()};
}

constexpr ToolCounts kAllTools{1, 4, 1, 1, 1};
constexpr ToolCounts kNoTools{0, 0, 0, 0, 0};

// Asks for the level end as the next-level point does, and waits for the scene that follows.
void FinishLevel(Sitting& sitting) {
  const int loads = sitting.Scene().LoadCount();
  LevelManager::Instance()->StartLoadNextLevel();
  for (int i = 0; i < 500 && sitting.Scene().LoadCount() == loads; ++i) sitting.Wait(Sitting::kStep);
  ASSERT_GT(sitting.Scene().LoadCount(), loads) << "the level end did not load the next scene";
  sitting.Wait(0.5);  // the new scene's start-up
}

TEST(DebugStartScenario, TheStartIsPlayedAndHoldsAfterAReloadWithoutTheTools) {
  test_support::TempDir dir("keeper-debug-start");
  const Position chosen{1, 3, 500};
  {
    Sitting sitting(dir.Path(), 3);
    ASSERT_TRUE(sitting.Load());
    DebugManager* debug = AddTools(sitting);
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(GameManager::Instance()->debugManager.Get(), debug);
    Start(*debug, "level=1,mission=3,money=500,xp=1000");
    sitting.Wait(0.5);
    EXPECT_EQ(Read(), chosen);
    EXPECT_EQ(LevelManager::Instance()->LevelData(), DataManager::Instance()->Levels()[1]);
    EXPECT_EQ(ExperienceSystem::Instance()->CurrentXp(), 1000);
    EXPECT_TRUE(debug->IsLoadedFromDebug());
    EXPECT_EQ(CountTools(sitting.Scene()), kAllTools);
    sitting.Quit();
    EXPECT_EQ(sitting.Observer().Errors(), std::vector<std::string>{});
  }
  // The next run, without --debug, reads it as ordinary progress; none of the tools is there.
  Sitting again(dir.Path(), 4);
  ASSERT_TRUE(again.Load());
  again.Wait(0.5);
  EXPECT_EQ(Read(), chosen);
  EXPECT_EQ(ExperienceSystem::Instance()->CurrentXp(), 1000);
  EXPECT_EQ(CountTools(again.Scene()), kNoTools);
  EXPECT_EQ(GameManager::Instance()->debugManager.Get(), nullptr);
}

TEST(DebugStartScenario, ALevelEndMovesOnFromTheStartWithTheToolsInTheNextScene) {
  test_support::TempDir dir("keeper-debug-level-end");
  Sitting sitting(dir.Path(), 5);
  ASSERT_TRUE(sitting.Load());
  DebugManager* debug = AddTools(sitting);
  ASSERT_NE(debug, nullptr);
  Start(*debug, "level=1,mission=3,money=500");
  sitting.Wait(0.5);
  ASSERT_EQ(Read(), (Position{1, 3, 500}));

  FinishLevel(sitting);
  // The next level from its first mission, the money kept (with whatever the end credited).
  EXPECT_EQ(LevelManager::Instance()->CurrentLevelIndex(), 2);
  EXPECT_EQ(LevelManager::Instance()->LevelData(), DataManager::Instance()->Levels()[2]);
  EXPECT_LE(Tidewell::TwMissionsManager::Instance()->CurrentMissionIndex(), 0);
  EXPECT_GE(GameManager::Instance()->Money()->CurrentFullAmount(), 500);
  EXPECT_EQ(sitting.Store().LoadOr("levelIndex", int32_t{-1}), 2);
  // The tools came back with the scene, wired to its game manager, and did not write the start again.
  EXPECT_EQ(CountTools(sitting.Scene()), kAllTools);
  DebugManager* again = sitting.Scene().FindComponent<DebugManager>(true);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GameManager::Instance()->debugManager.Get(), again);
  EXPECT_FALSE(again->IsLoadedFromDebug());

  // A mission past the level's list is refused before anything is written.
  debugtools::DebugStart tooFar;
  tooFar.level = 2;
  tooFar.mission = 999;
  std::string error;
  EXPECT_FALSE(debugtools::ApplyDebugStart(*again, tooFar, error));
  EXPECT_NE(error.find("mission=999: level 2 has"), std::string::npos) << error;
  // A start in another level than the save's is refused: the pads and zones saved for counter 2 would
  // be taken for counter 1's.
  debugtools::DebugStart otherLevel;
  otherLevel.level = 1;
  EXPECT_FALSE(debugtools::ApplyDebugStart(*again, otherLevel, error));
  EXPECT_NE(error.find("level=1: the save holds the progress of level counter 2"), std::string::npos)
      << error;
  EXPECT_EQ(sitting.Store().LoadOr("levelIndex", int32_t{-1}), 2);
  sitting.Quit();
  EXPECT_EQ(sitting.Observer().Errors(), std::vector<std::string>{});
}

TEST(DebugStartScenario, TheTemplatesKeysButtonsAndFrameRateLabelWorkOnTheShippedKeeper) {
  test_support::TempDir dir("keeper-debug-tools");
  Sitting sitting(dir.Path(), 6);
  ASSERT_TRUE(sitting.Load());
  ASSERT_NE(AddTools(sitting), nullptr);
  sitting.Wait(1.0);
  engine::Scene& scene = sitting.Scene();
  engine::Input& input = *scene.GetServices().input;
  const auto step = [&](auto&& feed) {
    input.BeginFrame();
    feed();
    scene.AdvanceFixedSteps(1);
  };

  // F2 held: slow motion; let go: normal speed.
  step([&] { input.PressKey(engine::Key::F2); });
  EXPECT_FLOAT_EQ(scene.GetTime().TimeScale(), SlowmoToggler::kSlowmoTimeScale);
  step([] {});
  EXPECT_FLOAT_EQ(scene.GetTime().TimeScale(), SlowmoToggler::kSlowmoTimeScale) << "still held";
  step([&] { input.ReleaseKey(engine::Key::F2); });
  EXPECT_FLOAT_EQ(scene.GetTime().TimeScale(), 1.0f);

  // The "+" and "-" of the movement-speed row step the keeper's speed, and the row's label shows it.
  const CharacterMovement* movement = GameManager::Instance()->CharacterMovement();
  ASSERT_NE(movement, nullptr);
  const float speed = movement->MovementSpeed();
  engine::SceneObject* row = scene.FindObject("MovementSpeed");
  ASSERT_NE(row, nullptr);
  engine::Button* plus = nullptr;
  engine::Button* minus = nullptr;
  for (const engine::Transform* child : row->GetTransform().Children()) {
    if (child->Object().Name() == "+") plus = child->Object().GetComponent<engine::Button>();
    if (child->Object().Name() == "-") minus = child->Object().GetComponent<engine::Button>();
  }
  ASSERT_TRUE(plus && minus);
  ASSERT_TRUE(plus->Click());
  ASSERT_TRUE(plus->Click());
  EXPECT_NEAR(movement->MovementSpeed(), speed + 0.02f, 1e-5f);
  ASSERT_TRUE(minus->Click());
  EXPECT_NEAR(movement->MovementSpeed(), speed + 0.01f, 1e-5f);
  const engine::TextLabel* value = row->GetComponentInChildren<engine::TextLabel>();
  ASSERT_NE(value, nullptr);
  EXPECT_NEAR(std::stof(value->Text()), speed + 0.01f, 1e-4f) << value->Text();

  // The frame-rate label: at the top left, 100 x 25 at x 40, y 40, font size 20, measuring the steps.
  const Tidewell::TwFpsCounter* fps = scene.FindComponent<Tidewell::TwFpsCounter>(true);
  ASSERT_NE(fps, nullptr);
  sitting.Wait(1.0);
  const engine::TextLabel* label = fps->LabelView();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Text(), "FPS :50");
  EXPECT_FLOAT_EQ(label->FontSize(), 20.0f);
  const engine::UiRect* rect = label->Object().GetComponent<engine::UiRect>();
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->Offset(), engine::Vec2(40, 40));
  EXPECT_EQ(rect->Size(), engine::Vec2(100, 25));
}

}  // namespace
}  // namespace bot::test
