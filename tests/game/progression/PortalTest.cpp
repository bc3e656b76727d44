/*
 * Exercises a portal that collects parts into slots, from the drag that lights its highlight to
 * the save that brings placed parts back, and the gauge and level lock each part carries. Build
 * makes the portal and its parts together and wires them to the same event channels, so a part
 * starting a drag or reaching its slot is heard by the portal without a direct call. Tests usually
 * call Init on the portal after Build; where a Level is spawned, the level start-up does it
 * instead. Progress is saved as a list of slot indexes under the key portalParts, in the order the
 * parts were placed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catching/DraggableDropAnimator.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/data/Template.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/services/SqliteSaveStore.h"
#include "engine/ui/TextLabel.h"
#include "framework/TwSlider.h"
#include "game/catching/RopeRig.h"
#include "progression/DraggablePortalPart.h"
#include "progression/NextLevelPoint.h"
#include "progression/PortalPartDropPoint.h"
#include "progression/TwMissionsManager.h"
#include "services/AnalyticsManager.h"

namespace game::test {
namespace {

constexpr float kFlight = 0.5f;  // seconds of a part's flight onto its slot

// A portal of three slots near the origin and its three parts lying 10 m away, each part a kinematic
// body with one grab point, a drop animator, a gauge and a lock sign; the portal has a counter, two
// finish objects, a drop feedback, a collect-all feedback and a spawn effect. Built like a loaded scene:
// settings first, then Awake. Init is left to each test.
class PortalTest : public RopeRig {
 protected:
  // The template's root object is named PartEffect, and EffectsSpawned finds spawned copies by
  // that name, so the two must change together.
  PortalTest() {
    effect =
        std::make_unique<engine::Template>("scenes/test/PartEffect.json", "PartEffect",
                                           nlohmann::json{{"id", "root"}, {"name", "PartEffect"}}, assets);
  }

  // Everything between BeginBuild and EndBuild is set before the components wake, so channels,
  // slots and parts are already assigned when they first look at them. A test may call this a
  // second time after unloading the scene, but must then empty finish itself: slotObjects and
  // parts are reset here, while finish is only appended to.
  void Build(int slots = 3) {
    scene.BeginBuild();
    engine::SceneObject& root = scene.CreateObject("Portal");
    portal = &root.AddComponent<PortalPartDropPoint>();
    portal->_keySaving = "portalParts";
    portal->_startDragChannel = &startDrag;
    portal->_draggableReachedTargetChannel = &reachedTarget;
    portal->_playerEnterEventChannel = &enterDropPoint;
    portal->_spawnPartEffectTemplate = effect.get();
    interaction = &scene.CreateObject("Highlight", &root.GetTransform());
    // Starts hidden, so a later visible highlight can only come from the portal reacting to a
    // drag.
    interaction->SetActive(false);
    portal->_interactionPoint = interaction;
    engine::SceneObject& labelObject = scene.CreateObject("Counter", &root.GetTransform());
    counter = &labelObject.AddComponent<engine::TextLabel>();
    portal->_txtCounter = counter;
    dropFeedback = &root.AddComponent<engine::FeedbackPlayer>();
    portal->feedbackDrop = dropFeedback;
    engine::SceneObject& allObject = scene.CreateObject("CollectAll", &root.GetTransform());
    collectAll = &allObject.AddComponent<engine::FeedbackPlayer>();
    portal->_feedbackOnCollectAll = collectAll;
    for (const char* name : {"WayOut", "Glow"}) {
      finish.push_back(&scene.CreateObject(name, &root.GetTransform()));
      portal->_enableOnFinish.emplace_back(finish.back());
    }
    slotObjects.clear();
    parts.clear();
    for (int i = 0; i < slots; ++i) {
      engine::SceneObject& slot = scene.CreateObject("Slot" + std::to_string(i), &root.GetTransform());
      // Three slots stand at x = -1, 0 and 1, two metres up, while their parts lie at x = 0, 2 and
      // 4 and z = 10, well away from them.
      slot.GetTransform().SetLocalPosition({static_cast<float>(i) - 1.0f, 2, 0});
      slotObjects.push_back(&slot);
      portal->_portalStaticParts.emplace_back(&slot);
      // The loop index is at once the slot's position in the portal's list and the part's own
      // index, which is why PlacePart(1) affects slot 1 and part 1.
      parts.push_back(&SpawnPart(i, {static_cast<float>(i) * 2.0f, 0.5f, 10}));
      portal->_portalPartsInLevel.emplace_back(parts.back());
    }
    scene.EndBuild();
  }

  // Must run between BeginBuild and EndBuild, since the fields are filled in after each component
  // is added. The index becomes the part's slot number, and the part and its drop animator share
  // one arrival channel with the portal.
  DraggablePortalPart& SpawnPart(int32_t index, const engine::Vec3& position) {
    engine::SceneObject& o = scene.CreateObject("Part" + std::to_string(index));
    o.GetTransform().SetPosition(position);
    o.AddComponent<engine::Rigidbody>().SetMass(1);
    o.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
    auto& part = o.AddComponent<DraggablePortalPart>();
    part._portalPartIndex = index;
    part._internalInit = true;
    part.forceHitOnCatch = 0;
    part.transformToMove.Reset(&o);
    part._startDragChannel = &startDrag;
    part._reachedTargetChannel = &reachedTarget;
    part._healthEmptyChannel = &healthEmpty;
    part._maxRopeLevelChangedChannel = &levelChanged;
    part._maxRopeLevelInitializedChannel = &levelInitialized;
    // The gauge takes its maximum from this duration: one second gives a maximum of 1, which the
    // gauge test asserts before it measures the drain.
    part._chaseDuration = 1;
    engine::SceneObject& grab = scene.CreateObject("Grab", &o.GetTransform());
    grab.AddComponent<GrabPoint>();
    auto& animator = o.AddComponent<DraggableDropAnimator>();
    animator._dragDurtaion = kFlight;
    animator._draggableItem.Reset(&part);
    animator._reachedTargetChannel = &reachedTarget;
    part._draggableDropAnimator.Reset(&animator);
    engine::SceneObject& gaugeObject = scene.CreateObject("Gauge", &o.GetTransform());
    gaugeObject.AddComponent<engine::Slider>();
    auto& gauge = gaugeObject.AddComponent<Tidewell::TwSlider>();
    gauge.isRelativeValue = false;
    part._sliderProgression.Reset(&gauge);
    engine::SceneObject& lock = scene.CreateObject("Lock", &o.GetTransform());
    part._levelLock.Reset(&lock);
    engine::SceneObject& marker = scene.CreateObject("Marker", &o.GetTransform());
    part.pointTarget.Target.Reset(&marker);
    return part;
  }

  // A part as it is while the keeper drags it (the rope's part of the story is the catching tests').
  void MakeDragged(DraggablePortalPart& part) {
    // The attach step comes before StartDrag, with null in place of a rope. The ASSERT below
    // leaves only this helper when it fails; the calling test still runs on.
    part.OnRopeAttachStart(nullptr);
    part.StartDrag();
    ASSERT_EQ(part.CurrentState(), DraggableState::Dragged);
  }

  // Counts root objects by name, so it sees effects that are in the scene at the moment of the
  // call, not how many were ever spawned. The tests therefore read it right after the placing,
  // before time moves on.
  size_t EffectsSpawned() const {
    size_t n = 0;
    for (const engine::SceneObject* o : scene.Roots()) n += o->Name() == "PartEffect" ? 1 : 0;
    return n;
  }

  std::vector<bool> SlotsShown() const {
    std::vector<bool> shown;
    for (const engine::SceneObject* s : slotObjects) shown.push_back(s->ActiveSelf());
    return shown;
  }
  std::vector<bool> PartsInLevel() const {
    std::vector<bool> active;
    for (const DraggablePortalPart* p : parts) active.push_back(p->Object().ActiveSelf());
    return active;
  }
  // FinishShown and FinishHidden are not opposites: with one object on and one off both return
  // false, so a half-switched finish fails whichever of them a test expects. Both read entries 0
  // and 1 and need Build to have run.
  bool FinishShown() const { return finish[0]->ActiveSelf() && finish[1]->ActiveSelf(); }
  bool FinishHidden() const { return !finish[0]->ActiveSelf() && !finish[1]->ActiveSelf(); }

  DraggableItemEventChannelSO& reachedTarget = MakeAsset<DraggableItemEventChannelSO>();
  IntEventChannelSO& levelChanged = MakeAsset<IntEventChannelSO>();
  IntEventChannelSO& levelInitialized = MakeAsset<IntEventChannelSO>();
  std::unique_ptr<engine::Template> effect;
  PortalPartDropPoint* portal = nullptr;
  engine::SceneObject* interaction = nullptr;
  engine::TextLabel* counter = nullptr;
  engine::FeedbackPlayer* dropFeedback = nullptr;
  engine::FeedbackPlayer* collectAll = nullptr;
  std::vector<engine::SceneObject*> finish;
  std::vector<engine::SceneObject*> slotObjects;
  std::vector<DraggablePortalPart*> parts;
};

// The counter shows one more than the placed parts, over one more than the slots: nothing placed
// in three slots reads 1 / 4, and three placed read 4 / 4.
TEST_F(PortalTest, CounterCountsTheBaseAndTheLastSlotShowsTheFinish) {
  Build(3);
  portal->Init();
  EXPECT_EQ(counter->Text(), "1 / 4");
  EXPECT_EQ(SlotsShown(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(PartsInLevel(), (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(FinishHidden());

  portal->PlacePart(1);
  EXPECT_EQ(counter->Text(), "2 / 4");
  EXPECT_EQ(SlotsShown(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(EffectsSpawned(), 1u);

  // A repeated index must leave the counter, the list and the effect count alone; otherwise
  // placing one part several times could complete the portal.
  portal->PlacePart(1);  // already placed: nothing at all
  EXPECT_EQ(counter->Text(), "2 / 4");
  EXPECT_EQ(portal->CollectedPartsIndexes(), std::vector<int32_t>{1});
  EXPECT_EQ(EffectsSpawned(), 1u);

  portal->PlacePart(2);
  EXPECT_EQ(counter->Text(), "3 / 4");
  EXPECT_TRUE(FinishHidden());
  EXPECT_EQ(collectAll->PlayCount(), 0);
  portal->PlacePart(0);
  EXPECT_EQ(counter->Text(), "4 / 4");
  EXPECT_TRUE(FinishShown());
  EXPECT_EQ(collectAll->PlayCount(), 1);
  // The list keeps the order of placing, not slot order, and the save passes that order on.
  EXPECT_EQ(portal->CollectedPartsIndexes(), (std::vector<int32_t>{1, 2, 0}));

  // Index 7 is beyond the three slots. It must neither enter the list nor play the completion
  // feedback a second time.
  portal->PlacePart(7);  // no such slot
  EXPECT_EQ(portal->CollectedPartsIndexes().size(), 3u);
  EXPECT_EQ(collectAll->PlayCount(), 1);
}

TEST_F(PortalTest, OnlyAPortalPartBeingDraggedShowsTheInteractionPoint) {
  Build(3);
  SpyItem& other = SpawnItem({5, 0.5f, 0});
  scene.AdvanceFixedSteps(1);
  portal->Init();

  // The event is raised by hand for an item that is no portal part, so the portal itself has to
  // tell the two kinds apart on the shared channel.
  startDrag.RaiseEvent(&other);
  EXPECT_FALSE(interaction->ActiveSelf());
  EXPECT_FALSE(portal->CanDropItem(&other));

  MakeDragged(*parts[0]);
  EXPECT_TRUE(interaction->ActiveSelf());
}

TEST_F(PortalTest, ADroppedPartFliesOntoItsSlotAndIsPlacedOnArrival) {
  Build(3);
  SpawnManagers();
  Spawn<AnalyticsManager>("Analytics");
  scene.AdvanceFixedSteps(1);
  portal->Init();
  DraggablePortalPart& part = *parts[2];
  MakeDragged(part);

  // The drop only begins the flight. The analytics event and the hiding of the highlight happen at
  // once, while the index joins the list when the animator reports arrival, so a check straight
  // after this call must still find the list empty.
  portal->DropItem(&part);
  EXPECT_EQ(part.CurrentState(), DraggableState::AnimatingToTarget);
  EXPECT_FALSE(interaction->ActiveSelf());
  EXPECT_EQ(analytics.DesignEventNames().back(), "portalPartDrop:2");
  EXPECT_TRUE(portal->CollectedPartsIndexes().empty()) << "placed only when it arrives";

  // A tenth of a second beyond the half-second flight leaves room for the arrival to be handled.
  scene.AdvanceSeconds(kFlight + 0.1);
  EXPECT_EQ(portal->CollectedPartsIndexes(), std::vector<int32_t>{2});
  EXPECT_EQ(SlotsShown(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(dropFeedback->PlayCount(), 1);
  EXPECT_EQ(part.CurrentState(), DraggableState::Disabled);

  // Other arrivals on the channel (a creature at the machine) are not the portal's business.
  SpyItem& creature = SpawnItem({5, 0.5f, 0});
  reachedTarget.RaiseEvent(&creature);
  EXPECT_EQ(dropFeedback->PlayCount(), 1);
}

TEST_F(PortalTest, PlacedPartsSurviveARelaunchOnTheSaveFile) {
  // The process id keeps test processes running side by side from sharing one file, and the remove
  // clears a leftover from an earlier process with the same id.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("keeper-portal-" + std::to_string(::getpid()) + ".db");
  std::filesystem::remove(file);
  {
    // The store lives only inside this block, so the first session's database is closed before the
    // second opens the same file. The scene is unloaded while the store still exists, and the
    // service pointer is cleared before the block ends so that it never dangles.
    engine::SqliteSaveStore disk(file);
    scene.MutableServices().saveStore = &disk;
    Build(3);
    portal->Init();
    portal->PlacePart(2);
    portal->PlacePart(0);
    portal->Save();
    scene.Unload();
    scene.MutableServices().saveStore = nullptr;
  }
  engine::SqliteSaveStore relaunched(file);
  scene.MutableServices().saveStore = &relaunched;
  // Build appends to finish, and the old entries point at objects of the unloaded scene. Without
  // this, FinishHidden would read those instead of the new ones.
  finish.clear();
  Build(3);
  portal->Init();
  EXPECT_EQ(portal->CollectedPartsIndexes(), (std::vector<int32_t>{2, 0}));
  EXPECT_EQ(SlotsShown(), (std::vector<bool>{true, false, true}));
  // A restored part is hidden in the level and its slot is shown instead: with 2 and 0 saved, only
  // part 1 still lies there, and the counter reads 1 + 2 of 4.
  EXPECT_EQ(PartsInLevel(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(counter->Text(), "3 / 4");
  EXPECT_TRUE(FinishHidden());
  EXPECT_EQ(EffectsSpawned(), 0u) << "restoring is not placing";
  scene.Unload();
  scene.MutableServices().saveStore = nullptr;
  std::filesystem::remove(file);
}

// A portal completed in an earlier session shows its way out again (without the celebration), also
// though the missions start after the level and hide the next-level point (one of the finish objects).
TEST_F(PortalTest, APortalCompletedInAnEarlierSessionShowsTheWayOutAgain) {
  // The save has to be written before the level starts, because the portal reads it in Init.
  store.Save("portalParts", engine::SaveIntList{0, 1, 2});
  LevelData& levelData = MakeAsset<LevelData>();
  levelData.MissionsData = &MakeAsset<LevelMissionsData>();
  settings.Levels = {&levelData};
  Build(3);
  // The point's visible object is also the portal's first finish object, so two owners switch the
  // same object and the outcome depends on which acts last.
  NextLevelPoint& point =
      Spawn<NextLevelPoint>("NextLevel", [this](NextLevelPoint& p) { p.toEnable = finish[0]; });
  Spawn<DataManager>("Data", [this](DataManager& d) { d._gameSettings = &settings; });
  Spawn<Tidewell::TwMissionsManager>("Missions");
  Level& level = Spawn<Level>("Level", [this, &point](Level& l) {
    l._portal = portal;
    l._nextLevelPoint = &point;
  });
  Spawn<LevelManager>("LevelManager", [&level](LevelManager& m) { m.level = &level; }).Init();

  // The step lets the missions start after the level has been initialised; FinishShown below then
  // proves that the finish survives that order.
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(counter->Text(), "4 / 4");
  EXPECT_TRUE(FinishShown());
  EXPECT_EQ(collectAll->PlayCount(), 0);
  EXPECT_EQ(EffectsSpawned(), 0u);
}

// The placed parts belong to the level that was finished: the next level, built with the same portal
// and key after the reload, starts empty.
TEST_F(PortalTest, FinishingTheLevelSavesAnEmptyPortalForTheNextOne) {
  LevelData& levelData = MakeAsset<LevelData>();
  levelData.MissionsData = &MakeAsset<LevelMissionsData>();
  // The same level data is listed twice so that a level follows the first one and the index can
  // move from 0 to 1.
  settings.Levels = {&levelData, &levelData};
  Build(3);
  Spawn<DataManager>("Data", [this](DataManager& d) { d._gameSettings = &settings; });
  Level& level = Spawn<Level>("Level", [this](Level& l) { l._portal = portal; });
  LevelManager& manager = Spawn<LevelManager>("LevelManager", [&level](LevelManager& m) {
    m.level = &level;
    // The scene is not advanced after StartLoadNextLevel, so the checks below see what is saved at
    // once, before the delayed load.
    m.delayLoadNextLevel = 10;
  });
  Spawn<GameManager>("GameManager");
  scene.AdvanceFixedSteps(1);  // the start-up builds the level
  portal->PlacePart(0);
  portal->PlacePart(1);

  manager.StartLoadNextLevel();
  EXPECT_EQ(savedData.LoadOr("levelIndex", int32_t{0}), 1);
  // The fallback list holds a 9 so that a missing key cannot pass for a saved empty list.
  EXPECT_EQ(savedData.LoadOr("portalParts", engine::SaveIntList{9}), engine::SaveIntList{});
}

TEST_F(PortalTest, ASaveNamingMissingSlotsOrAPartTwiceRestoresTheRest) {
  // With three slots, 7 and -2 name none and the second 1 is a repeat. Only the first 1 is kept,
  // so the counter reads 2 / 4 and part 1 alone is gone from the level.
  store.Save("portalParts", engine::SaveIntList{1, 7, 1, -2});
  Build(3);
  portal->Init();
  EXPECT_EQ(portal->CollectedPartsIndexes(), std::vector<int32_t>{1});
  EXPECT_EQ(counter->Text(), "2 / 4");
  EXPECT_EQ(PartsInLevel(), (std::vector<bool>{true, false, true}));
}

TEST_F(PortalTest, AFailedSaveIsReportedAsPortal) {
  Spawn<GameManager>("GameManager");
  Build(3);
  portal->Init();
  portal->PlacePart(0);
  // Failure is switched on after the placing, just before the explicit Save. The whole message
  // list is compared, so a second report would fail the test too.
  store.FailSavesOf("portalParts");
  portal->Save();
  EXPECT_EQ(analytics.ErrorMessages(), std::vector<std::string>{"Unable to save portal"});
}

// --- the part's gauge and level lock ---

TEST_F(PortalTest, ThePartsGaugeDrainsWhileItCanBeTakenAndRefillsWhenLeft) {
  SpawnManagers();  // player level 1
  Keeper keeper = SpawnKeeper(1);
  Build(3);
  DraggablePortalPart& part = *parts[0];
  // Level 3 against the player's level 1 makes this part the locked one; parts[0] keeps its
  // default and can be taken.
  parts[1]->_defaultLevel = 3;
  scene.AdvanceFixedSteps(1);
  auto* gauge = part._sliderProgression.Get();
  ASSERT_EQ(gauge->MaxValue(), 1);
  EXPECT_EQ(gauge->GetValue(), 1) << "full at start";

  part.StartChase();
  // The target jumps to 0 at once, while the shown value follows at one unit per second, so half a
  // second later it is near 0.5. StopChase, by contrast, is expected to restore the full value
  // immediately.
  EXPECT_EQ(gauge->TargetValue(), 0);
  EXPECT_TRUE(gauge->IsVisible());
  scene.AdvanceSeconds(0.5);
  EXPECT_NEAR(gauge->GetValue(), 0.5f, 0.03f) << "drains one unit per second";

  part.StopChase();
  EXPECT_EQ(gauge->GetValue(), 1);
  EXPECT_FALSE(gauge->IsVisible());

  // A part above the player's level does not drain.
  auto* lockedGauge = parts[1]->_sliderProgression.Get();
  parts[1]->StartChase();
  EXPECT_EQ(lockedGauge->TargetValue(), 1);

  // Nor does one found while no rope is free.
  keeper.drag->SetCurrentDragCount(1);
  part.StartChase();
  EXPECT_EQ(gauge->TargetValue(), 1);
}

TEST_F(PortalTest, ThePartIsLockedWhileThePlayerLevelIsBelowItsLevel) {
  Build(3);
  DraggablePortalPart& part = *parts[0];
  part._defaultLevel = 3;
  engine::SceneObject* lock = part._levelLock.Get();
  engine::SceneObject* marker = part.pointTarget.Target.Get();
  struct Case {
    IntEventChannelSO* channel;
    int32_t level;
    bool locked;
  };
  // The rows run in order on one part and build on each other. Against level 3, level 1 locks, 3
  // opens because equal is enough, 2 locks again and 4 opens. Both channels appear with a locking
  // and an opening level, so neither can be ignored.
  const Case cases[] = {{&levelInitialized, 1, true},
                        {&levelChanged, 3, false},
                        {&levelChanged, 2, true},
                        {&levelInitialized, 4, false}};
  for (const Case& c : cases) {
    c.channel->RaiseEvent(c.level);
    EXPECT_EQ(part.IsLevelLocked(), c.locked) << "level " << c.level;
    EXPECT_EQ(lock->ActiveSelf(), c.locked) << "level " << c.level;
    EXPECT_EQ(marker->ActiveSelf(), !c.locked) << "level " << c.level;
  }
}

}  // namespace
}  // namespace game::test
