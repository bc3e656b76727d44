#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "catching/CatchingChannels.h"
#include "catching/DraggableDropAnimator.h"
#include "catching/GrabPoint.h"
#include "character/CharacterMovement.h"
#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/TextLabel.h"
#include "engine/visual/LineRenderer.h"
#include "game/progression/MissionTestData.h"
#include "game/support/GameFixture.h"
#include "presentation/LineTowards.h"
#include "presentation/WaypointIndicationManager.h"
#include "progression/DraggablePortalPart.h"
#include "progression/LevelEndGuide.h"
#include "progression/MissionData.h"
#include "progression/NextLevelPoint.h"
#include "progression/PortalPartDropPoint.h"
#include "progression/TwMissionsManager.h"

namespace game::test {
namespace {

using Tidewell::MissionType;
using Tidewell::TwMissionsManager;
using Step = LevelEndGuide::Step;

constexpr float kFlight = 0.5f;  // seconds of a part's flight onto its slot

// A level whose two-mission list ends in the portal step: the keeper at the origin, the waypoint line
// on him, the missions' text panel, a portal of two slots (its entrance the line's target) with part 0
// far off at (-10, 20) and part 1 near at (4, 8), each with an inactive marker, and the next-level
// point with its marker. The game manager runs the start-up on the first step; the saved index resumes
// the list at `running`.
class LevelEndGuideTest : public GameFixture {
 protected:
  LevelEndGuideTest() {
    settings.Levels = {&levelData};
    levelData.MissionsData = &missionsData;
    levelData.AreasData = {{AreaType::Area1, 3, AnimalType::Ant, 5.0f, {}}};
    missionsData.Missions = {Mission(MissionType::SellAnimal, 1), Mission(MissionType::SellAnimal, 1)};
  }

  void Build(int32_t running) {
    savedData.Save("missionIndex", running < 2 ? running - 1 : running + 1);
    Spawn<DataManager>("DataManager", [this](DataManager& d) { d._gameSettings = &settings; });

    scene.BeginBuild();
    keeper = &scene.CreateObject("Keeper");
    keeper->AddComponent<engine::CharacterController>();
    CharacterMovement& movement = keeper->AddComponent<CharacterMovement>();
    engine::SceneObject& lineObject = scene.CreateObject("Line");
    line = &lineObject.AddComponent<LineTowards>();
    line->_centerTarget = keeper;
    line->lineRenderer = &lineObject.AddComponent<engine::LineRenderer>();
    scene.EndBuild();
    waypoint = &Spawn<WaypointIndicationManager>(
        "Waypoint", [this](WaypointIndicationManager& w) { w._lineTowards = line; });

    scene.BeginBuild();
    panel = &scene.CreateObject("MissionText");
    panel->SetActive(false);
    label = &scene.CreateObject("Label", &panel->GetTransform()).AddComponent<engine::TextLabel>();
    scene.EndBuild();
    missions = &Spawn<TwMissionsManager>("Missions", [this](TwMissionsManager& m) {
      m.keySaving = "missionIndex";
      m._objMissionText = panel;
      m._txtMissionText = label;
    });

    scene.BeginBuild();
    engine::SceneObject& portalObject = scene.CreateObject("Portal");
    portal = &portalObject.AddComponent<PortalPartDropPoint>();
    portal->_keySaving = "portalParts";
    portal->_startDragChannel = &startDrag;
    portal->_draggableReachedTargetChannel = &reachedTarget;
    entrance = &Make("Entrance", {0, 0, -3});
    portal->_pointTarget.Target = entrance;
    portal->_pointTarget.MinDistanceToTarget = 3;
    for (int32_t i = 0; i < 2; ++i) {
      engine::SceneObject& slot =
          scene.CreateObject("Slot" + std::to_string(i), &portalObject.GetTransform());
      portal->_portalStaticParts.emplace_back(&slot);
    }
    parts = {&SpawnPart(0, {-10, 0.5f, 20}), &SpawnPart(1, {4, 0.5f, 8})};
    for (DraggablePortalPart* part : parts) portal->_portalPartsInLevel.emplace_back(part);

    engine::SceneObject& exitObject = Make("NextLevel", {0, 0, -20});
    exit = &exitObject.AddComponent<NextLevelPoint>();
    exit->_pointTarget.Target = &exitObject;
    exitMarker = &Make("NextLevelMarker");
    exitMarker->SetActive(false);
    exit->_pointTarget.EnableOnPoint = exitMarker;
    exit->toEnable = &scene.CreateObject("WayOut", &exitObject.GetTransform());
    portal->_enableOnFinish.emplace_back(exit->toEnable.Get());

    level = &scene.CreateObject("Level").AddComponent<Level>();
    level->_portal = portal;
    level->_nextLevelPoint = exit;
    scene.EndBuild();
    Spawn<LevelManager>("LevelManager", [this](LevelManager& m) {
      m.level = level;
      m.delayLoadNextLevel = 100;  // the reload lies far beyond every test
    });
    guide = &Spawn<LevelEndGuide>("Guide");
    Spawn<GameManager>("Game", [&](GameManager& g) { g.characterMovement.Reset(&movement); });
    scene.AdvanceFixedSteps(1);  // the start-up
  }

  engine::SceneObject& Make(const std::string& name, const engine::Vec3& position = {0, 0, 0}) {
    engine::SceneObject& o = scene.CreateObject(name);
    o.GetTransform().SetPosition(position);
    return o;
  }

  DraggablePortalPart& SpawnPart(int32_t index, const engine::Vec3& position) {
    engine::SceneObject& o = Make("Part" + std::to_string(index), position);
    o.AddComponent<engine::Rigidbody>().SetMass(1);
    o.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
    auto& part = o.AddComponent<DraggablePortalPart>();
    part._portalPartIndex = index;
    part._internalInit = true;
    part.forceHitOnCatch = 0;
    part.transformToMove.Reset(&o);
    part._startDragChannel = &startDrag;
    part._reachedTargetChannel = &reachedTarget;
    scene.CreateObject("Grab", &o.GetTransform()).AddComponent<GrabPoint>();
    auto& animator = o.AddComponent<DraggableDropAnimator>();
    animator._dragDurtaion = kFlight;
    animator._draggableItem.Reset(&part);
    animator._reachedTargetChannel = &reachedTarget;
    part._draggableDropAnimator.Reset(&animator);
    engine::SceneObject& marker = scene.CreateObject("Marker", &o.GetTransform());
    marker.SetActive(false);
    part._toEnableOnPointTarget.Reset(&marker);
    return part;
  }

  // A part as it is while the keeper drags it.
  void MakeDragged(DraggablePortalPart& part) {
    part.OnRopeAttachStart(nullptr);
    part.StartDrag();
    ASSERT_EQ(part.CurrentState(), DraggableState::Dragged);
  }

  // The list's last mission is sold out; its reward ends the list one second later.
  void EndTheList() {
    scene.AdvanceSeconds(2.0);  // the start delay
    ASSERT_EQ(missions->CurrentMissionIndex(), 1);
    missions->ProceedValue(MissionType::SellAnimal, AnimalType::Ant);
    scene.AdvanceSeconds(1.0);
    ASSERT_TRUE(missions->IsMissionsOver());
  }

  bool Marked(const DraggablePortalPart* part) const { return part->ToEnableOnPointTarget()->ActiveSelf(); }
  std::string Text() const { return panel->ActiveSelf() ? label->Text() : std::string(); }

  GameSettings& settings = MakeAsset<GameSettings>();
  LevelData& levelData = MakeAsset<LevelData>();
  LevelMissionsData& missionsData = MakeAsset<LevelMissionsData>();
  DraggableItemEventChannelSO& startDrag = MakeAsset<DraggableItemEventChannelSO>();
  DraggableItemEventChannelSO& reachedTarget = MakeAsset<DraggableItemEventChannelSO>();
  engine::SceneObject* keeper = nullptr;
  LineTowards* line = nullptr;
  WaypointIndicationManager* waypoint = nullptr;
  engine::SceneObject* panel = nullptr;
  engine::TextLabel* label = nullptr;
  TwMissionsManager* missions = nullptr;
  PortalPartDropPoint* portal = nullptr;
  engine::SceneObject* entrance = nullptr;
  std::vector<DraggablePortalPart*> parts;
  NextLevelPoint* exit = nullptr;
  engine::SceneObject* exitMarker = nullptr;
  Level* level = nullptr;
  LevelEndGuide* guide = nullptr;
};

TEST_F(LevelEndGuideTest, LeadsToEachPartToThePortalWithItAndThenToTheExit) {
  Build(1);
  EndTheList();
  // Nothing during the pause a next mission would have.
  scene.AdvanceSeconds(1.9);
  EXPECT_EQ(guide->CurrentStep(), Step::None);
  EXPECT_EQ(Text(), "");
  EXPECT_FALSE(line->IsEnabled());
  scene.AdvanceSeconds(0.2);

  // The part nearest the keeper, with its marker; walking nearer the other one keeps it chosen.
  ASSERT_EQ(guide->CurrentStep(), Step::BringParts);
  EXPECT_EQ(Text(), "Bring the portal parts 0/2");
  EXPECT_EQ(guide->GuidedPart(), parts[1]);
  EXPECT_TRUE(waypoint->IsPointingAt(&parts[1]->Object()));
  EXPECT_TRUE(Marked(parts[1]));
  EXPECT_FALSE(Marked(parts[0]));
  keeper->GetTransform().SetPosition({-10, 0, 18});
  scene.AdvanceFixedSteps(5);
  EXPECT_EQ(guide->GuidedPart(), parts[1]);

  // Dragged, it goes to the portal; dropped there, the line moves on to the part left while it flies.
  MakeDragged(*parts[1]);
  scene.AdvanceFixedSteps(1);
  EXPECT_TRUE(waypoint->IsPointingAt(entrance));
  EXPECT_FALSE(Marked(parts[1]));
  EXPECT_EQ(guide->GuidedPart(), nullptr);
  portal->DropItem(parts[1]);
  scene.AdvanceFixedSteps(1);
  EXPECT_TRUE(waypoint->IsPointingAt(&parts[0]->Object()));
  EXPECT_TRUE(Marked(parts[0]));
  scene.AdvanceSeconds(kFlight + 0.1f);
  EXPECT_EQ(portal->CollectedPartsIndexes(), std::vector<int32_t>{1});
  EXPECT_EQ(Text(), "Bring the portal parts 1/2");

  // Another caller's target holds the line until it lets go.
  engine::SceneObject& rareGarden = Make("RareGarden", {8, 0, 0});
  waypoint->EnableTowards({&rareGarden, -1, {}});
  scene.AdvanceFixedSteps(3);
  EXPECT_TRUE(waypoint->IsPointingAt(&rareGarden));
  waypoint->DisablePointTowards();
  scene.AdvanceFixedSteps(1);
  EXPECT_TRUE(waypoint->IsPointingAt(&parts[0]->Object()));

  // The last part completes the portal: the way out.
  portal->PlacePart(0);
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(guide->CurrentStep(), Step::GoThroughPortal);
  EXPECT_EQ(Text(), "Go through the portal");
  EXPECT_TRUE(waypoint->IsPointingAt(&exit->Object()));
  EXPECT_TRUE(exitMarker->ActiveSelf());
  EXPECT_FALSE(Marked(parts[0]));

  // The level end takes the text and the line away.
  LevelManager::Instance()->StartLoadNextLevel();
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(guide->CurrentStep(), Step::None);
  EXPECT_EQ(Text(), "");
  EXPECT_FALSE(line->IsEnabled());
}

TEST_F(LevelEndGuideTest, AnUnlockedPartIsChosenBeforeANearerLockedOne) {
  Build(2);  // the list is over from the start
  for (DraggablePortalPart* part : parts) {
    part->_defaultLevel = 4;
    part->OnPlayerLevel(3);
  }
  // With every part locked the nearest is shown (its lock sign names the level it needs).
  scene.AdvanceSeconds(2.1);
  EXPECT_EQ(guide->GuidedPart(), parts[1]);
  // The far one unlocks: it goes first.
  parts[0]->OnPlayerLevel(4);
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(guide->GuidedPart(), parts[0]);
  EXPECT_TRUE(Marked(parts[0]));
  EXPECT_FALSE(Marked(parts[1]));
}

TEST_F(LevelEndGuideTest, APortalCompletedInAnEarlierSessionLeadsStraightToTheExit) {
  savedData.Save("portalParts", engine::SaveIntList{1, 0});
  Build(2);
  scene.AdvanceSeconds(2.1);
  EXPECT_EQ(guide->CurrentStep(), Step::GoThroughPortal);
  EXPECT_EQ(Text(), "Go through the portal");
  EXPECT_TRUE(waypoint->IsPointingAt(&exit->Object()));
}

TEST(LevelEndGuideText, TheCountReplacesEachPlaceholderAndLeavesOtherBraces) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {{"Bring the portal parts {0}/{1}", "Bring the portal parts 1/3"},
               {"{0} of {1}, {0} placed", "1 of 3, 1 placed"},
               {"Parts {2} {}", "Parts {2} {}"},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(LevelEndGuide::FormatCount(c.text, 1, 3), c.expected) << c.text;
}

}  // namespace
}  // namespace game::test
