/*
 * Exercises the debugging tools in a live scene: stepping tuning values, the frame rate label,
 * slow motion, key bindings loaded from scene JSON, and a simulated start written to the save. The
 * scene's time scale links several of them, since the slow motion toggle sets it and the frame
 * rate label reacts to it. Key tests feed one input frame at a time and then step the scene, so
 * that each frame's edges are seen once. The economy and save tests share a small catalogue with
 * two levels, which the fixture hands to a DataManager by pointer before each test body runs.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "character/CharacterMovement.h"
#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/TwGameCurrency.h"
#include "engine/data/Diagnostics.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"
#include "game/services/ServicesFixture.h"
#include "progression/TwMissionsManager.h"
#include "services/DebugManager.h"
#include "services/SlowmoToggler.h"
#include "services/TwFpsCounter.h"
#include "services/TwKeyInputManager.h"
#include "services/ValueDebugger.h"

namespace game::test {
namespace {

using engine::Key;
using Log = std::vector<std::string>;

using DebugToolsTest = ServicesFixture;

TEST_F(DebugToolsTest, ValueDebuggerStepsTheKeeperMovementWithoutBoundAndShowsIt) {
  engine::Joystick& joystick =
      Spawn<engine::Joystick>("Joystick", [](engine::Joystick& j) { j.handleRange = 1.0f; });
  CharacterMovement& movement = Spawn<CharacterMovement>("Keeper", [&](CharacterMovement& m) {
    m.movementSpeed = 0.01f;
    m.rotationSpeed = 90.0f;
    m.accelerationSpeed = 10.0f;
    m.joystick.Reset(&joystick);
  });
  struct Case {
    DebugValueType type;
    // The sign picks the button and the size gives the number of presses.
    int presses;  // > 0: IncreaseValue that many times; < 0: ReduceValue
    const char* before;
    const char* after;
    std::function<float()> value;
    float expected;
  };
  // One press changes the movement speed by 0.01, the two turning and acceleration values by 1 and
  // the joystick range by 0.05. The first case goes 0.01, 0, -0.01, which shows that nothing stops
  // the value at zero.
  const Case cases[] = {
      {DebugValueType::MovementSpeed, -2, "0.01", "-0.01", [&] { return movement.MovementSpeed(); }, -0.01f},
      {DebugValueType::RotationSpeed, 1, "90", "91", [&] { return movement.RotationSpeed(); }, 91.0f},
      {DebugValueType::AccelerationSpeed, -3, "10", "7", [&] { return movement.AccelerationSpeed(); }, 7.0f},
      {DebugValueType::JoystickHandle, -1, "1", "0.95", [&] { return joystick.HandleRange(); }, 0.95f},
  };
  for (const Case& c : cases) {
    engine::TextLabel& label = Spawn<engine::TextLabel>("Label");
    ValueDebugger& debugger = Spawn<ValueDebugger>("Debugger", [&](ValueDebugger& d) {
      d.debugValueType = c.type;
      d.txtValue.Reset(&label);
    });
    // Gives the debugger a step to put the starting value on its label before a button is pressed.
    scene.AdvanceFixedSteps(1);
    EXPECT_EQ(label.Text(), c.before) << "shown at start";
    // One of the two loops ends at once, depending on the sign. With -2 presses the first does not
    // run and the second runs for i = 0 and -1.
    for (int i = 0; i < c.presses; ++i) debugger.IncreaseValue();
    for (int i = 0; i > c.presses; --i) debugger.ReduceValue();
    EXPECT_FLOAT_EQ(c.value(), c.expected) << c.after;
    // No step is run after the presses, so the press itself has to refresh the label.
    EXPECT_EQ(label.Text(), c.after);
  }
}

TEST_F(DebugToolsTest, FrameRateLabelMeasuresAtTimeScaleOneAndReadsPauseOtherwise) {
  Tidewell::TwFpsCounter& counter = Spawn<Tidewell::TwFpsCounter>("Fps");
  SlowmoToggler& slowmo = Spawn<SlowmoToggler>("Slowmo");
  // Ticks the scene with frames of a fixed length until the given time has been covered; 0.2 s at
  // 30 frames per second is about six ticks.
  const auto frames = [&](double frameSeconds, double seconds) {
    for (double t = 0; t < seconds; t += frameSeconds) scene.Tick(frameSeconds);
  };

  frames(1.0 / 30, 0.2);
  EXPECT_EQ(counter.Label(), "FPS :30");
  // The test sets no label on the counter, so the counter has to provide its own view, with the
  // font size and place checked below.
  engine::TextLabel* view = counter.LabelView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Text(), "FPS :30");
  EXPECT_EQ(view->FontSize(), 20.0f);
  const engine::ScreenRect rect = view->Object().GetComponent<engine::UiRect>()->GetRect({1280, 720});
  EXPECT_EQ(rect.min, engine::Vec2(40, 40));
  EXPECT_EQ(rect.size, engine::Vec2(100, 25));

  slowmo.Slowmo(true);
  EXPECT_FLOAT_EQ(scene.GetTime().TimeScale(), 0.25f);
  frames(1.0 / 60, 1.0);  // the next check, within 0.6 s, finds the slow motion
  EXPECT_EQ(counter.Label(), "Pause");

  // Back at scale 1 the label must leave Pause and measure again, now at the new frame length of
  // 1/60 s.
  slowmo.Slowmo(false);
  EXPECT_FLOAT_EQ(scene.GetTime().TimeScale(), 1.0f);
  frames(1.0 / 60, 1.0);
  EXPECT_EQ(counter.Label(), "FPS :60");

  scene.MutableTime().SetTimeScale(0.0f);  // paused: game time stands still, the label still comes round
  frames(1.0 / 60, 1.0);
  EXPECT_EQ(counter.Label(), "Pause");
  EXPECT_EQ(view->Text(), "Pause");
}

// Logs what the key bindings call.
class KeySpy : public engine::Component {
 public:
  // Registers the method under the name that the "call" entries of the bindings use.
  static void Describe(engine::Describer<KeySpy>& d) { d.Operation("Log", &KeySpy::Log); }
  // Inside this class the name Log means this method, so the field below has to spell out the full
  // path of the alias.
  void Log(std::string what) { log.push_back(std::move(what)); }
  ::game::test::Log log;
};

TEST_F(DebugToolsTest, KeyBindingsRaiseDownHeldAndUpInListOrder) {
  // Must come before the scene is loaded, because the JSON names this component type both as a
  // component and in the binding targets.
  engine::TypeRegistry::Global().Component<KeySpy>("DebugKeySpy");
  // Builds a binding for one key whose three phases each log the key and the phase, such as "S
  // down". The held phase goes under the field onKeyPressed.
  const auto responses = [](const std::string& key) {
    nlohmann::json bind = {{"name", key}, {"keyCode", key}};
    for (const char* phase : {"down", "held", "up"}) {
      const std::string field = std::string(phase) == "down"   ? "onKeyDown"
                                : std::string(phase) == "held" ? "onKeyPressed"
                                                               : "onKeyUp";
      // The outer braces make a list holding one response; the inner ones make the response object
      // with its target, call and argument.
      bind[field] = {{{"target", "#spy:DebugKeySpy"}, {"call", "Log"}, {"arg", key + " " + phase}}};
    }
    return bind;
  };
  nlohmann::json slowmoBind = {
      {"name", "slow motion"},
      {"keyCode", "LeftShift"},
      {"onKeyDown", {{{"target", "#slowmo:SlowmoToggler"}, {"call", "Slowmo"}, {"arg", true}}}},
      {"onKeyUp", {{{"target", "#slowmo:SlowmoToggler"}, {"call", "Slowmo"}, {"arg", false}}}}};
  // The order of keyboardBinds, S before F, is what the expected logs below depend on. The keys
  // object comes first although its targets are declared after it, so the loader has to resolve
  // references to later objects.
  const nlohmann::json j = {
      {"$scene", "Keys"},
      {"objects",
       {{{"id", "keys"},
         {"name", "Keys"},
         {"components",
          {{{"$type", "TwKeyInputManager"},
            {"keyboardBinds", {responses("S"), responses("F"), slowmoBind}}}}}},
        {{"id", "spy"}, {"name", "Spy"}, {"components", {{{"$type", "DebugKeySpy"}}}}},
        {{"id", "slowmo"}, {"name", "Slowmo"}, {"components", {{{"$type", "SlowmoToggler"}}}}}}}};
  engine::Diagnostics d;
  ASSERT_TRUE(engine::LoadSceneJson(scene, assets, j, "Keys.json", "Keys", d)) << d.Format();
  KeySpy* spy = scene.FindComponent<KeySpy>();
  ASSERT_NE(spy, nullptr);

  // What happens on the keys in one frame, and the calls expected from that frame alone.
  struct Frame {
    std::function<void(engine::Input&)> feed;
    Log expected;
  };
  // Calls follow the binding list and not the order of the key events. In the fourth frame F is
  // released before S is tapped, yet both S calls come before "F up". In the first frame a press
  // gives down and held together.
  const Frame frames[] = {
      {[](engine::Input& in) { in.PressKey(Key::S); }, {"S down", "S held"}},
      {[](engine::Input&) {}, {"S held"}},
      {[](engine::Input& in) {
         in.ReleaseKey(Key::S);
         in.PressKey(Key::F);
       },
       {"S up", "F down", "F held"}},
      {[](engine::Input& in) {  // a tap within one frame: down and up, never held
         in.ReleaseKey(Key::F);
         in.PressKey(Key::S);
         in.ReleaseKey(Key::S);
       },
       {"S down", "S up", "F up"}},
      {[](engine::Input&) {}, {}},
  };
  for (size_t i = 0; i < std::size(frames); ++i) {
    // Starts a new input frame before feeding it, so that the presses and releases of the last
    // frame are not reported again. The second frame relies on this: S is still held but no longer
    // goes down.
    input.BeginFrame();
    frames[i].feed(input);
    spy->log.clear();
    scene.AdvanceFixedSteps(1);
    EXPECT_EQ(spy->log, frames[i].expected) << "frame " << i;
  }

  // Holding the key keeps slow motion on: the down response passes true and sets 0.25, the up
  // response passes false and restores 1.
  input.BeginFrame();
  input.PressKey(Key::LeftShift);
  scene.AdvanceFixedSteps(1);
  EXPECT_FLOAT_EQ(scene.GetTime().TimeScale(), 0.25f);
  input.BeginFrame();
  input.ReleaseKey(Key::LeftShift);
  scene.AdvanceFixedSteps(1);
  EXPECT_FLOAT_EQ(scene.GetTime().TimeScale(), 1.0f);
}

// Two levels of which the second has a free creature; a catalogue with the prices.
class DebugManagerTest : public ServicesFixture {
 protected:
  // Wires the catalogue and both levels together by pointer, and spawns the DataManager last, when
  // the lists are filled. Prices are 20 for the ant, 12 for the bee and 0 for the frog.
  DebugManagerTest() {
    animals.Animals = {Entry(AnimalType::Ant, 20), Entry(AnimalType::Bee, 12), Entry(AnimalType::Frog, 0)};
    first.AreasData = {{AreaType::Area1, 4, AnimalType::Ant, 5.0f, ""},
                       {AreaType::Area2, 4, AnimalType::Bee, 5.0f, ""}};
    first.MissionsData = &firstMissions;
    second.AreasData = {{AreaType::Area1, 4, AnimalType::Frog, 5.0f, ""}};
    second.MissionsData = &secondMissions;
    // Four entries make mission index 2, used by the simulated start, a valid one in this level.
    secondMissions.Missions.resize(4);
    settings.AnimalsData = &animals;
    settings.Levels = {&first, &second};
    Spawn<DataManager>("Data", [&](DataManager& m) { m._gameSettings = &settings; });
  }

  // The normal and the rare type name the same creature, so an entry has no separate rare form.
  static AnimalEntry Entry(AnimalType type, int32_t price) {
    AnimalEntry e;
    e.Type = type;
    e.TypeRare = type;
    e.AnimalData.Price = price;
    return e;
  }
  static Tidewell::MissionData Mission(int32_t value, AreaType area) {
    Tidewell::MissionData m;
    m.Value = value;
    m.AreaType = area;
    return m;
  }

  AnimalEntryData animals;
  LevelMissionsData firstMissions;
  LevelMissionsData secondMissions;
  LevelData first;
  LevelData second;
  GameSettings settings;
};

TEST_F(DebugManagerTest, EconomyHelpers) {
  DebugManager& debug = Spawn<DebugManager>("Debug");
  struct RewardCase {
    int32_t value;
    AreaType area;
    int32_t expected;
  };
  // The reward is the mission's target value times the price of the creature living in its area.
  const RewardCase rewards[] = {
      {0, AreaType::Area1, 0},   // no target, no reward
      {3, AreaType::Area2, 36},  // three bees at 12
      {2, AreaType::Area4, 40},  // no such area: the catalogue's fallback, the ant at 20
  };
  for (const RewardCase& c : rewards) {
    EXPECT_EQ(debug.GetMissionAnimalMoneyReward(Mission(c.value, c.area), first), c.expected) << c.value;
  }

  struct CatchCase {
    const LevelData* level;
    int32_t moneyRemaining;
    int32_t expected;
  };
  // Catches the creature of the first area until the sum reaches what is needed: for 45 the sum
  // goes 20, 40, 60. The bee of the second area is not mixed in, which would give 20 + 12 + 20 =
  // 52. For the largest sum, 2,147,483,640 is still too little and one more ant would overflow, so
  // the result is held.
  const CatchCase catches[] = {
      {&first, 0, 0},                          // nothing needed
      {&first, 40, 40},                        // exactly two ants
      {&first, 45, 60},                        // the third ant passes the sum
      {&first, 2'147'483'647, 2'147'483'647},  // held at the largest sum, not wrapped round
      {&second, 100, 0},  // a free creature never reaches the sum: 0, and the call returns
  };
  for (const CatchCase& c : catches) {
    EXPECT_EQ(debug.SimulateAnimalCatching(*c.level, c.moneyRemaining), c.expected) << c.moneyRemaining;
  }

  const std::vector<Tidewell::TwUpgradeData<float>> ladder = {
      {1, 0, 1.0f, false, 0}, {2, 20, 2.0f, false, 0}, {3, 80, 3.0f, false, 0}, {4, 200, 4.0f, false, 0}};
  struct PriceCase {
    int32_t start;
    int32_t end;
    int32_t expected;
  };
  // Adds the prices of the rungs from start up to but not including end, counted from 0. From 1 to
  // 3 that is 20 + 80 = 100, and equal bounds give 0. Bounds outside the ladder are cut to it: 3
  // to 10 takes just the last rung, 200, and -1 to 2 takes 0 + 20.
  const PriceCase prices[] = {{1, 3, 100}, {0, 4, 300}, {2, 2, 0}, {3, 10, 200}, {-1, 2, 20}};
  for (const PriceCase& c : prices) {
    EXPECT_EQ(DebugManager::GetUpgradePrice(ladder, c.start, c.end), c.expected) << c.start << ".." << c.end;
  }
}

TEST_F(DebugManagerTest, SimulatedStartIsSavedThroughEachModule) {
  for (bool toLoadMoney : {true, false}) {
    SCOPED_TRACE(toLoadMoney ? "with money" : "without money");
    Tidewell::TwGameCurrency& money =
        Spawn<Tidewell::TwGameCurrency>("Money", [](Tidewell::TwGameCurrency& m) { m.savingKey = "money"; });
    Spawn<GameManager>("Game", [&](GameManager& g) { g.money.Reset(&money); });
    Spawn<LevelManager>("Levels");
    Spawn<Tidewell::TwMissionsManager>("Missions");
    DebugManager& debug = Spawn<DebugManager>("Debug", [&](DebugManager& m) {
      m.levelIndex = 3;  // past the two levels: the list starts again, level counter 3 plays the second
      m.missionIndex = 2;
      m.toLoadMoney = toLoadMoney;
    });

    // Works out the level and its missions first; the save step comes after it.
    debug.SimulateGame();
    // Level counter 3 over two levels gives list index 3 % 2 = 1, the second level.
    EXPECT_EQ(debug.CurrentLevelToLoad(), 1);
    EXPECT_EQ(debug.CurrentLevel(), &second);
    EXPECT_EQ(debug.CurrentLevelMissions(), &secondMissions);

    debug.SaveSimulation();
    EXPECT_TRUE(debug.IsLoadedFromDebug());
    // The save keeps the counter as it was set, 3, and not the wrapped list index 1. The mission
    // index is stored as one less than the one asked for.
    EXPECT_EQ(savedData.LoadOr("levelIndex", int32_t{-1}), 3);
    EXPECT_EQ(savedData.LoadOr("missionIndex", int32_t{-9}), 1) << "restarts mission 2 of the 4";
    EXPECT_EQ(savedData.KeyExists("money"), toLoadMoney);
    EXPECT_TRUE(analytics.ErrorMessages().empty());

    // Without emptying the scene and the save, the "money" key written by the first pass would
    // still be there and fail the check of the second.
    scene.Unload();
    savedData.DeleteSaveFile();
    // Unloading also removed the DataManager spawned by the fixture's constructor, so the next
    // pass needs a new one.
    Spawn<DataManager>("Data", [&](DataManager& m) { m._gameSettings = &settings; });
  }
}

}  // namespace
}  // namespace game::test
