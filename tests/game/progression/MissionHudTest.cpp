/*
 * Checks the mission button, its bar, its reward button and its hint against a running missions
 * manager, on a simulated clock that the tests move by hand. One fixture loads a small scene from
 * text and builds the level data in code, one loads creature icons alone, and one loads the main
 * scene by name and follows the button's own references. A test writes the save first, starts the
 * level from it, reports counts to the manager and then reads what the objects show. The save has
 * to come first because the level's start is what reads it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/core/Scene.h"
#include "engine/data/Diagnostics.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiTypes.h"
#include "framework/TwSlider.h"
#include "game/progression/MissionTestData.h"
#include "game/support/GameFixture.h"
#include "progression/AnimalsMissionIcon.h"
#include "progression/ExperienceSystem.h"
#include "progression/MissionData.h"
#include "progression/ProgressionTypes.h"
#include "progression/TwMissionButton.h"
#include "progression/TwMissionsManager.h"

namespace game::test {
namespace {

using Tidewell::MissionData;
using Tidewell::MissionType;
using Tidewell::TwMissionButton;
using Tidewell::TwMissionsManager;

// The mission HUD and the missions manager as a scene file wires them: the reward button claims
// through the mission button, which asks the manager for the reward; the manager's responses switch
// markers on. The level (two levels sharing one mission list) and the player level are built in code.
constexpr const char* kHud = R"([
  {"id": "missions", "name": "Missions", "components": [
    {"$type": "TwMissionsManager", "keySaving": "missionIndex",
     "_showInstructionsPopupChannel": {"$type": "VoidEventChannelSO"},
     "_onClosedInstructionsPopupChannel": {"$type": "VoidEventChannelSO"},
     "OnProgress": [{"target": "#progressFx", "call": "SetActive", "arg": true}],
     "OnReward": [{"target": "#rewardFx", "call": "SetActive", "arg": true}]}]},
  {"id": "hud", "name": "MissionHud", "components": [
    {"$type": "TwMissionButton", "buttonMission": "#mission", "sliderMissionProgress": "#slider:TwSlider",
     "txtProgress": "#progress", "buttonReward": "#reward", "imgClickTutorial": "#hint",
     "blockTouchVisible": "#blocker", "_durationButtonAnimation": 0.3,
     "OnClaimReward": [{"target": "#missions:TwMissionsManager", "call": "GetReward"}]}]},
  {"id": "mission", "name": "MissionButton", "components": [{"$type": "Button"}]},
  {"id": "slider", "name": "Slider", "components": [
    {"$type": "Slider"}, {"$type": "TwSlider", "speed": 0.02}]},
  {"id": "progress", "name": "Progress", "components": [{"$type": "TextLabel"}]},
  {"id": "reward", "name": "RewardButton", "components": [
    {"$type": "Button", "onClick": [{"target": "#hud:TwMissionButton", "call": "OnGetReward"}]}]},
  {"id": "hint", "name": "Hint"},
  {"id": "blocker", "name": "Blocker", "active": false},
  {"id": "progressFx", "name": "ProgressFx", "active": false},
  {"id": "rewardFx", "name": "RewardFx", "active": false}
])";

// Loads the scene text, then spawns the managers that text does not hold. The constructor only
// prepares: no level runs until a test calls StartAt, so a test can still change the mission list,
// the XP in the save or the slider flags before that.
class MissionHudTest : public GameFixture {
 protected:
  MissionHudTest() {
    RegisterMissionTypes(engine::TypeRegistry::Global());
    RegisterUiTypes(engine::TypeRegistry::Global());
    // Each entry is the XP at which the next level begins, counted from level 2: 10 XP is already
    // level 2, 30 is level 3 and 60 is level 4.
    xpTable.LevelMaxXP = {10, 30, 60, 100};
    settings.XpSystem = &xpTable;
    // Both entries are the same data, so level counters 0 and 1 play the same missions and a
    // difference between them comes from the counter alone.
    settings.Levels = {&levelData, &levelData};
    levelData.MissionsData = &missionsData;
    levelData.AreasData = {{AreaType::Area1, 3, AnimalType::Ant, 5.0f, {}}};
    missionsData.Missions.assign(4, Mission(MissionType::SellAnimal, 1));

    const nlohmann::json sceneJson = {{"$scene", "MissionHudTest"}, {"objects", nlohmann::json::parse(kHud)}};
    engine::Diagnostics d;
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed load
    // is recorded here and the constructor goes on.
    EXPECT_TRUE(engine::LoadSceneJson(scene, assets, sceneJson, "MissionHudTest.json", "MissionHudTest", d))
        << d.Format();
    Spawn<DataManager>("DataManager", [this](DataManager& m) { m._gameSettings = &settings; });
    Level& level = Spawn<Level>("Level");
    levelManager = &Spawn<LevelManager>("LevelManager", [&level](LevelManager& m) { m.level = &level; });
    experience = &Spawn<ExperienceSystem>("ExperienceSystem");
    missions = scene.FindComponent<TwMissionsManager>();
    button = scene.FindComponent<TwMissionButton>();
  }

  // A saved game of level counter `levelCounter` resumed at mission `running` (1 or more).
  void StartAt(int32_t levelCounter, int32_t running) {
    // Loading adds 1 to the saved index, hence running - 1: StartAt(1, 1) saves 0 and mission 1
    // runs. A mission 0 would save -1, which means a first play that waits for the instructions,
    // so `running` starts at 1.
    savedData.Save("levelIndex", levelCounter);
    savedData.Save("missionIndex", running - 1);
    levelManager->Init();
    experience->Init();
    scene.AdvanceSeconds(2.0);
  }

  engine::SceneObject& Find(const std::string& name) {
    engine::SceneObject* object = scene.FindObject(name);
    EXPECT_NE(object, nullptr) << name;
    return *object;
  }
  bool Shown(const std::string& name) { return Find(name).ActiveSelf(); }
  float Scale(const std::string& name) { return Find(name).GetTransform().LocalScale().x; }
  engine::Slider& Bar() { return *Find("Slider").GetComponent<engine::Slider>(); }

  GameSettings& settings = MakeAsset<GameSettings>();
  ExperienceLevelsData& xpTable = MakeAsset<ExperienceLevelsData>();
  LevelData& levelData = MakeAsset<LevelData>();
  LevelMissionsData& missionsData = MakeAsset<LevelMissionsData>();
  LevelManager* levelManager = nullptr;
  ExperienceSystem* experience = nullptr;
  TwMissionsManager* missions = nullptr;
  TwMissionButton* button = nullptr;
};

// None of the three is marked inactive in the scene text, as the blocker is, so their being hidden
// comes from the mission button's own start-up.
TEST_F(MissionHudTest, ButtonsAndHintStartHidden) {
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(Shown("MissionButton"));
  EXPECT_FALSE(Shown("RewardButton"));
  EXPECT_FALSE(Shown("Hint"));
}

TEST_F(MissionHudTest, InitShowsTheBarOfTheRunningMissionAndPopsTheButtonIn) {
  struct Case {
    const char* what;
    MissionData mission;
    bool slider;
    bool expectedBar;
    float expectedMax;
    const char* expectedLabel;
  };
  // The level mission's label counts levels, 2 of 4, while its bar has a maximum of 5 and starts
  // empty, because the bar measures experience and not levels.
  const Case cases[] = {
      {"three sales", Mission(MissionType::SellAnimal, 3), true, true, 3.0f, "0/3"},
      {"reach level 4 from level 2", Mission(MissionType::ReachLevel, 4), true, true, 5.0f, "2/4"},
      {"a mission without a bar", Mission(MissionType::SellAnimal, 3), false, false, 0.0f, ""},
  };
  savedData.Save("xp", int32_t{10});  // level 2
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    missionsData.Missions[1] = c.mission;
    missionsData.Missions[1].ContainsSlider = c.slider;
    // The label and bar live on between cases. Emptying the text shows that a mission without a
    // bar leaves it untouched, rather than finding the "2/4" of the case before.
    Find("Progress").GetComponent<engine::TextLabel>()->SetText("");
    StartAt(1, 1);
    ASSERT_EQ(missions->CurrentMissionIndex(), 1);
    Bar().SetValue(1.0f);
    button->Init();
    EXPECT_EQ(Shown("Slider"), c.expectedBar);
    if (c.expectedBar) {
      EXPECT_EQ(Bar().MaxValue(), c.expectedMax);
      EXPECT_EQ(Bar().Value(), 0.0f);
    }
    EXPECT_EQ(Find("Progress").GetComponent<engine::TextLabel>()->Text(), c.expectedLabel);
    EXPECT_TRUE(Shown("MissionButton"));
    // The pop-in starts at half size and reaches full size after the 0.3 s set in the scene text.
    EXPECT_EQ(Scale("MissionButton"), 0.5f);
    scene.AdvanceSeconds(0.3);
    EXPECT_EQ(Scale("MissionButton"), 1.0f);
  }
}

// The bar fills with the count; a level mission's bar follows the experience between the level it
// started at and the level to reach, so that a long level shows its way.
TEST_F(MissionHudTest, TheBarFollowsTheCountAndALevelMissionFollowsTheExperience) {
  savedData.Save("xp", int32_t{10});  // level 2 starts at 10 XP, level 4 at 60
  missionsData.Missions[1] = Mission(MissionType::SellAnimal, 4);
  missionsData.Missions[2] = Mission(MissionType::ReachLevel, 4);
  for (MissionData& mission : missionsData.Missions) mission.ContainsSlider = true;
  StartAt(1, 1);
  button->Init();
  engine::TextLabel& label = *Find("Progress").GetComponent<engine::TextLabel>();
  missions->ProceedValue(MissionType::SellAnimal, AnimalType::Ant);
  scene.AdvanceSeconds(0.04);  // the bar's glide (0.02 s here)
  EXPECT_EQ(Bar().Value(), 1.0f);
  EXPECT_EQ(label.Text(), "1/4");

  // One sale is already counted, so three more reach the 4 needed. The end delay of 1 s and the
  // start delay of 2 s then make up the 3 s below.
  for (int i = 0; i < 3; ++i) missions->ProceedValue(MissionType::SellAnimal, AnimalType::Ant);
  scene.AdvanceSeconds(3.0);  // the reward and the next start
  ASSERT_EQ(missions->CurrentMissionIndex(), 2);
  // Nothing in the scene text calls Init when a mission starts, so the test calls it for the new
  // mission.
  button->Init();
  EXPECT_EQ(Bar().MaxValue(), 5.0f);
  EXPECT_EQ(Bar().Value(), 0.0f);
  EXPECT_EQ(label.Text(), "2/4");

  // The XP adds up from 10 over the steps, and the 50 XP up to 60 fill a bar of 5. After 15 more,
  // 25 XP is 15 / 50 of the way, so 1.5, still level 2. At 35 XP the bar is 2.5 and the level 3.
  // At 70 XP it would pass the end and is held at 5.
  const struct {
    int32_t addXp;
    float expectedBar;  // of 5
    const char* expectedLabel;
  } steps[] = {{15, 1.5f, "2/4"}, {10, 2.5f, "3/4"}, {35, 5.0f, "4/4"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.addXp);
    experience->AddXp(step.addXp);
    scene.AdvanceSeconds(0.1);
    EXPECT_NEAR(Bar().Value(), step.expectedBar, 1e-4f);
    EXPECT_EQ(label.Text(), step.expectedLabel);
  }
}

TEST_F(MissionHudTest, ClaimingTheRewardGivesItAndPopsTheButtonOut) {
  StartAt(0, 1);
  button->Init();
  scene.AdvanceSeconds(0.3);
  missions->ProceedValue(MissionType::SellAnimal, AnimalType::Ant);
  EXPECT_TRUE(Shown("ProgressFx"));
  ASSERT_TRUE(missions->IsMissionEnded());

  // The 0.5 s wait ends inside the manager's end delay of 1 s, so the button can be clicked before
  // the reward comes by itself.
  button->OnMissionFinish(0.5f);
  scene.AdvanceSeconds(0.48);
  EXPECT_FALSE(Shown("RewardButton"));
  scene.AdvanceSeconds(0.02);
  EXPECT_TRUE(Shown("RewardButton"));
  EXPECT_TRUE(Shown("Hint")) << "mission 1 of the first level";
  EXPECT_TRUE(Shown("Blocker"));

  // The click runs the whole chain of the scene text: the reward button calls OnGetReward, whose
  // OnClaimReward calls the manager's GetReward, whose OnReward shows RewardFx.
  ASSERT_TRUE(Find("RewardButton").GetComponent<engine::Button>()->Click());
  EXPECT_FALSE(Shown("Blocker")) << "touches come back at once";
  EXPECT_TRUE(Shown("RewardFx"));
  EXPECT_EQ(missions->CurrentMissionIndex(), 2) << "the reward came before the end delay";
  EXPECT_TRUE(Shown("MissionButton"));
  // The pop-out takes the same 0.3 s as the pop-in, and the object is switched off only at its
  // end, which is why it still shows just after the click.
  scene.AdvanceSeconds(0.3);
  EXPECT_EQ(Scale("MissionButton"), 0.5f);
  EXPECT_FALSE(Shown("MissionButton"));
  EXPECT_FALSE(Shown("RewardButton"));
  EXPECT_FALSE(Shown("Hint"));

  scene.AdvanceSeconds(1.0);  // the end delay: the reward is not given twice
  EXPECT_EQ(missions->CurrentMissionIndex(), 2);
}

TEST_F(MissionHudTest, TheTapHintShowsOnlyOnTheFirstMissionsOfTheFirstLevel) {
  struct Case {
    int32_t levelCounter;
    int32_t mission;
    bool expectedHint;
  };
  for (const Case c : {Case{0, 1, true}, Case{0, 2, false}, Case{1, 1, false}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.levelCounter << ", mission " << c.mission);
    // The first case leaves both switched on, so they are cleared to make sure that a later case
    // sees only its own result.
    Find("Hint").SetActive(false);
    Find("Blocker").SetActive(false);
    StartAt(c.levelCounter, c.mission);
    button->OnMissionFinish(0.0f);
    EXPECT_TRUE(Shown("RewardButton"));
    EXPECT_EQ(Shown("Hint"), c.expectedHint);
    EXPECT_EQ(Shown("Blocker"), c.expectedHint);
  }
}

TEST_F(MissionHudTest, ARewardClaimedBeforeItsButtonShowedKeepsTheButtonHidden) {
  StartAt(1, 1);
  button->OnMissionFinish(1.0f);
  // Claiming has to call off the pending show. The 2 s that follow pass the 1 s wait, so a show
  // left pending would appear.
  button->OnGetReward();
  scene.AdvanceSeconds(2.0);
  EXPECT_FALSE(Shown("RewardButton"));
}

TEST_F(MissionHudTest, InitDuringAPopOutKeepsTheButtonShown) {
  StartAt(1, 1);
  button->Init();
  button->OnGetReward();
  scene.AdvanceSeconds(0.1);
  button->Init();  // the next mission's button comes before the pop-out has ended
  // Half a second outlasts both the 0.2 s left of the pop-out and the new 0.3 s pop-in. A pop-out
  // still alive would end by hiding the button.
  scene.AdvanceSeconds(0.5);
  EXPECT_TRUE(Shown("MissionButton"));
  EXPECT_EQ(Scale("MissionButton"), 1.0f);
}

// --- the creature icon ---

class MissionIconTest : public GameFixture {
 protected:
  MissionIconTest() { RegisterMissionTypes(engine::TypeRegistry::Global()); }
  bool Shown(const std::string& name) {
    const engine::SceneObject* object = scene.FindObject(name);
    EXPECT_NE(object, nullptr) << name;
    return object && object->ActiveSelf();
  }
};

TEST_F(MissionIconTest, TheIconShowsOneCreatureAtATime) {
  const nlohmann::json iconsJson = {{"$scene", "IconTest"}, {"objects", nlohmann::json::parse(R"([
    {"id": "icons", "name": "Icons", "components": [
      {"$type": "AnimalsMissionIcon", "animalObjs": [
        {"AnimalType": "Bee", "Icon": "#bee"}, {"AnimalType": "Frog", "Icon": "#frog"},
        {"AnimalType": "Bee", "Icon": "#spareBee"}]}]},
    {"id": "bee", "name": "Bee"},
    {"id": "frog", "name": "Frog"},
    {"id": "spareBee", "name": "SpareBee"}
  ])")}};
  engine::Diagnostics d;
  ASSERT_TRUE(engine::LoadSceneJson(scene, assets, iconsJson, "IconTest.json", "IconTest", d)) << d.Format();
  auto* icons = scene.FindComponent<AnimalsMissionIcon>();
  ASSERT_NE(icons, nullptr);
  icons->Disable();  // before start, and Ant (the current type) has no icon: nothing
  // The icons are not marked inactive in the text. The first step runs the component's start,
  // which hides them.
  scene.AdvanceFixedSteps(1);
  EXPECT_FALSE(Shown("Bee"));
  EXPECT_FALSE(Shown("Frog"));
  EXPECT_FALSE(Shown("SpareBee"));

  struct Step {
    const char* what;
    bool disable;
    AnimalType animal;
    bool bee, frog;
    AnimalType current;
  };
  // The steps build on each other. A creature without an icon leaves both the shown icon and the
  // current type alone, and Disable hides the icon but keeps the type, so Frog is still current
  // after it.
  const Step steps[] = {
      {"enable Bee", false, AnimalType::Bee, true, false, AnimalType::Bee},
      {"enable a creature without an icon", false, AnimalType::TRex, true, false, AnimalType::Bee},
      {"enable Frog", false, AnimalType::Frog, false, true, AnimalType::Frog},
      {"disable", true, AnimalType::Ant, false, false, AnimalType::Frog},
      {"enable Bee again", false, AnimalType::Bee, true, false, AnimalType::Bee},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.disable) {
      icons->Disable();
    } else {
      icons->EnableAnimal(s.animal);
    }
    EXPECT_EQ(Shown("Bee"), s.bee);
    EXPECT_EQ(Shown("Frog"), s.frog);
    EXPECT_FALSE(Shown("SpareBee")) << "a type listed twice keeps its first icon";
    EXPECT_EQ(icons->CurrentAnimalType(), s.current);
  }
}

// --- the mission button as the shipped main scene wires it ---

class ShippedMissionButtonTest : public GameFixture {
 protected:
  ShippedMissionButtonTest() { engine::InstallSceneLoader(scene.MutableServices(), assets); }

  // Level 1 resumed at mission `running` (1 or more) with no money, run until that mission has started.
  void StartLevel1At(int32_t running) {
    savedData.Save("missionIndex", running - 1);
    engine::Diagnostics d;
    ASSERT_TRUE(engine::LoadSceneByName(scene, assets, "MainScene", d)) << d.Format();
    missions = TwMissionsManager::Instance();
    ASSERT_NE(missions, nullptr);
    // The index moves to the next mission before its start delay runs out, so both conditions are
    // needed to know that it runs.
    const auto started = [&] {
      return !missions->IsDelayBeforeMissionStart() && missions->CurrentMissionIndex() == running;
    };
    for (int i = 0; i < 500 && !started(); ++i) scene.AdvanceFixedSteps(1);
    ASSERT_EQ(missions->CurrentMissionIndex(), running);
    ASSERT_FALSE(missions->IsDelayBeforeMissionStart());
  }

  // The helpers from here on follow the references held by the button itself, so they test the
  // wiring of the scene and do not depend on object names.
  TwMissionButton& Button() { return *scene.FindComponent<TwMissionButton>(true); }
  engine::SceneObject& MissionButton() { return Button().buttonMission.Get()->Object(); }
  engine::SceneObject& Reward() { return Button().buttonReward.Get()->Object(); }
  engine::Slider& Bar() { return *Button().sliderMissionProgress.Get()->slider.Get(); }
  std::string Label() { return Button().txtProgress.Get()->Text(); }
  bool IconShown(AnimalType type) {
    for (const AnimalObject& icon : scene.FindComponent<AnimalsMissionIcon>(true)->animalObjs) {
      if (icon.AnimalType == type) return icon.Icon.Get()->ActiveSelf();
    }
    // Returning false alone would let a check that the icon is hidden pass for a creature that has
    // none, so the failure is recorded too.
    ADD_FAILURE() << "no icon for creature " << static_cast<int>(type);
    return false;
  }

  TwMissionsManager* missions = nullptr;
};

TEST_F(ShippedMissionButtonTest, TheCoinMissionCountsOnTheButtonAndItsBarGlidesToEachCount) {
  StartLevel1At(5);
  ASSERT_EQ(missions->CurrentMission()->Type, MissionType::CollectMoney);
  ASSERT_EQ(missions->CurrentMission()->Value, 12);
  scene.AdvanceSeconds(0.5);  // the pop-in
  EXPECT_TRUE(MissionButton().ActiveInHierarchy());
  EXPECT_TRUE(Bar().Object().ActiveInHierarchy());
  EXPECT_EQ(Label(), "0/12");
  EXPECT_EQ(Bar().Value(), 0.0f);
  EXPECT_EQ(Bar().MaxValue(), 12.0f);

  for (int coin = 0; coin < 3; ++coin) missions->ProceedValue(MissionType::CollectMoney);
  EXPECT_EQ(Label(), "3/12") << "the label follows each report at once";
  scene.AdvanceSeconds(0.1);
  const float gliding = Bar().Value();
  EXPECT_GT(gliding, 0.0f);
  EXPECT_LT(gliding, 3.0f) << "the bar moves towards the count, it does not jump";
  scene.AdvanceSeconds(1.0);
  EXPECT_EQ(Bar().Value(), 3.0f);
}

TEST_F(ShippedMissionButtonTest, ACatchMissionShowsItsCreatureAndItsEndShowsTheRewardButton) {
  StartLevel1At(7);  // "Rope 2 ants"
  ASSERT_EQ(missions->CurrentMission()->Type, MissionType::CatchAnimal);
  EXPECT_TRUE(IconShown(AnimalType::Ant));
  EXPECT_FALSE(IconShown(AnimalType::Bee));
  EXPECT_FALSE(Reward().ActiveSelf());

  for (int i = 0; i < 2; ++i) missions->ProceedValue(MissionType::CatchAnimal, AreaType::Area1);
  ASSERT_TRUE(missions->IsMissionEnded());
  EXPECT_EQ(Label(), "2/2");
  scene.AdvanceSeconds(0.6);
  EXPECT_TRUE(Reward().ActiveSelf()) << "shown before the reward comes";

  // No one clicks the reward button here: the end delay gives the reward by itself, and the button
  // has to go away all the same.
  scene.AdvanceSeconds(3.0);  // the reward, then "Upgrade the shrink machine" starts
  ASSERT_EQ(missions->CurrentMissionIndex(), 8);
  EXPECT_FALSE(IconShown(AnimalType::Ant)) << "a mission without a creature hides the icon";
  EXPECT_FALSE(Reward().ActiveSelf());
  EXPECT_TRUE(MissionButton().ActiveSelf());
}

}  // namespace
}  // namespace game::test
