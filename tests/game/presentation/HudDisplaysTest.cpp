/*
 * Checks what the HUD and world displays show by building small scenes, driving them and reading
 * back sprites, texts, colours and active flags. Components are wired through fixture helpers or
 * loaded from JSON, then driven by direct calls, raised channels or advancing the scene's time.
 * The tests lean on shared fixture state: the rope catalogue, the rope ladder level that sets how
 * many ropes are owned, and the event channels between ropes and displays. Order matters: displays
 * look up managers when they are enabled or initialised, so some tests leave a manager out on
 * purpose and re-enable the display once it exists.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "catching/DragRope.h"
#include "core/GameManager.h"
#include "engine/anim/Animator.h"
#include "engine/anim/TweenAnimation.h"
#include "engine/data/SceneLoader.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/catching/RopeRig.h"
#include "presentation/MachineAnimationController.h"
#include "presentation/MergeHandIndicator.h"
#include "presentation/ParticlesControl.h"
#include "presentation/RopeDisplay.h"
#include "presentation/RopeHudSlot.h"
#include "presentation/RopeHudSlots.h"
#include "presentation/RopeLevelSlot.h"
#include "presentation/RopesAmountDisplay.h"
#include "progression/PurchasableArea.h"
#include "progression/UnlockableArea.h"
#include "shop/TrashBin.h"

namespace game::test {
namespace {

// The icon colour expected while the slot's rope is at hand.
constexpr engine::Color kWhite{1, 1, 1, 1};
// The icon colour expected while the slot's rope is thrown.
constexpr engine::Color kGray{0.5f, 0.5f, 0.5f, 1};

// Counts how often its object is enabled (a restarted display replays its show animations).
class EnableCounter : public engine::Component {
 public:
  // Tests compare this with an earlier reading instead of a fixed number, because showing the
  // badge for the first time may already have raised it.
  int enables = 0;
  void OnEnable() override { ++enables; }
};

// The keeper rig with a catalogue of two ropes and two creatures, and a rope badge made in code.
class HudDisplaysTest : public RopeRig {
 protected:
  // Plain pointers into one spawned badge. They own nothing and are usable only while the scene
  // keeps those objects.
  struct Badge {
    RopeDisplay* display = nullptr;
    engine::Image* icon = nullptr;
    engine::Image* background = nullptr;
    engine::Image* levelIcon = nullptr;
    engine::TextLabel* level = nullptr;
    EnableCounter* enables = nullptr;
  };

  // The catalogue order matters more than the ids: displays are asked for positions 0 and 1, while
  // the ids 7 and 8 appear only as what a filled slot reports. Ids and positions differ so that
  // mixing them up shows.
  HudDisplaysTest() {
    // Copied before the edits below, so the second rope keeps the fixture's values for the fields
    // not set here.
    RopeData second = rope;
    rope.Id = 7;
    rope.Level = 1;
    rope.Icon = "ropes/fiber";
    rope.Background = "ropes/fiber_bg";
    rope.LevelIcon = "levels/one";
    second.Id = 8;
    second.Level = 4;
    second.Icon = "ropes/chain";
    second.Background = "ropes/chain_bg";
    second.LevelIcon = "";
    // The list holds copies, so a later change to `rope` does not reach the catalogue. Tests also
    // keep pointers to these elements, so the list must not be resized after that.
    ropesData.Ropes = {rope, second};
    // The last value decides whether the creature is announced as a rope unlock. The ant at level
    // 1 is and the bee at level 3 is not, which gives the level slot cases one of each.
    for (auto [type, level, sprite, listed] : {std::tuple{AnimalType::Ant, 1, "animals/ant", true},
                                               std::tuple{AnimalType::Bee, 3, "animals/bee", false}}) {
      AnimalEntry e;
      e.Type = type;
      e.AnimalData.Level = level;
      e.Image = sprite;
      e.AppearsInRopeUnlock = listed;
      animals.Animals.push_back(e);
    }
    settings.AnimalsData = &animals;
  }

  // Builds a badge whose images and label are children of the display's object, so switching that
  // object off hides the whole badge. `containBackground` decides whether the background image is
  // enabled; its sprite is written either way.
  Badge SpawnBadge(bool containBackground) {
    Badge b;
    scene.BeginBuild();
    engine::SceneObject& o = scene.CreateObject("RopeBadge");
    b.icon = &scene.CreateObject("Icon", &o.GetTransform()).AddComponent<engine::Image>();
    b.background = &scene.CreateObject("Background", &o.GetTransform()).AddComponent<engine::Image>();
    b.levelIcon = &scene.CreateObject("LevelIcon", &o.GetTransform()).AddComponent<engine::Image>();
    b.level = &scene.CreateObject("Level", &o.GetTransform()).AddComponent<engine::TextLabel>();
    // Sits on the same object as the display, so it counts each time a slot switches the badge
    // back on.
    b.enables = &o.AddComponent<EnableCounter>();
    b.display = &o.AddComponent<RopeDisplay>();
    b.display->imgIcon.Reset(b.icon);
    b.display->imgBackground.Reset(b.background);
    b.display->containBackground = containBackground;
    b.display->imgLevel.Reset(b.levelIcon);
    b.display->txtLevel.Reset(b.level);
    scene.EndBuild();
    return b;
  }

  // Each call replaces `empty` with the new slot's placeholder, so a test with several slots must
  // save the pointer before spawning the next. The slots share the same two channels, which means
  // a slot has to ignore events about ropes it does not hold.
  RopeHudSlot& SpawnSlot(const Badge& badge) {
    empty = &scene.CreateObject("Empty");
    return Spawn<RopeHudSlot>("RopeSlot", [&](RopeHudSlot& s) {
      s._ropeDisplay.Reset(badge.display);
      s._parentEmpty.Reset(empty);
      s._onRopeActivate = &activated;
      s._onRopeDeactivate = &deactivated;
    });
  }

  // Either argument may be null: a test passes just the part its display looks up.
  GameManager& SpawnGameManager(CharacterDrag* drag, TrashBin* bin) {
    return Spawn<GameManager>("Game", [&](GameManager& g) {
      g.characterDrag.Reset(drag);
      g.trashBin.Reset(bin);
    });
  }

  // Member initialisers run before the constructor body, so this asset already exists when the
  // constructor fills it, although it is declared further down.
  AnimalEntryData& animals = MakeAsset<AnimalEntryData>();
  // The placeholder of the slot spawned last; null until SpawnSlot runs.
  engine::SceneObject* empty = nullptr;
};

TEST_F(HudDisplaysTest, RopeDisplayShowsTheRopeAtACataloguePositionAndKeepsTheLevelIconWhenTheRopeHasNone) {
  SpawnManagers();
  Badge hidden = SpawnBadge(false);
  hidden.display->Init(0);
  EXPECT_EQ(hidden.level->Text(), "1");
  EXPECT_EQ(hidden.icon->Sprite(), "ropes/fiber");
  EXPECT_EQ(hidden.background->Sprite(), "ropes/fiber_bg");
  // The flag only disables the image. The sprite above was still set, so enabling it later would
  // show the right picture.
  EXPECT_FALSE(hidden.background->Enabled());
  EXPECT_EQ(hidden.levelIcon->Sprite(), "levels/one");

  // Past the end reads the last rope, which has no level icon: the earlier one stays.
  hidden.display->Init(5);
  // With two ropes listed, position 5 falls back to position 1, whose level is 4.
  EXPECT_EQ(hidden.level->Text(), "4");
  EXPECT_EQ(hidden.icon->Sprite(), "ropes/chain");
  EXPECT_EQ(hidden.levelIcon->Sprite(), "levels/one");

  Badge shown = SpawnBadge(true);
  shown.display->Init(1);
  EXPECT_TRUE(shown.background->Enabled());
  EXPECT_EQ(shown.background->Sprite(), "ropes/chain_bg");
  shown.display->SetIconColor(kGray);
  EXPECT_EQ(shown.icon->GetColor(), kGray);
}

// SpawnManagers is left out, so Init finds no catalogue. The question mark makes an unwanted write
// visible.
TEST_F(HudDisplaysTest, RopeDisplayWithoutADataManagerChangesNothing) {
  Badge b = SpawnBadge(true);
  b.level->SetText("?");
  b.display->Init(0);
  EXPECT_EQ(b.level->Text(), "?");
  EXPECT_EQ(b.icon->Sprite(), "");
}

// SetLocked takes a catalogue position, not a rope id: 1 gives the chain and 0 the fiber.
TEST_F(HudDisplaysTest, LockedAreasShowTheRopeTheyRequire) {
  SpawnManagers();
  Badge purchasable = SpawnBadge(false);
  Badge unlockable = SpawnBadge(false);
  Spawn<PurchasableArea>("Pad", [&](PurchasableArea& a) {
    a._lockedRopeDisplay.Reset(purchasable.display);
  }).SetLocked(1);
  Spawn<UnlockableArea>("Gate", [&](UnlockableArea& a) {
    a._lockedRopeDisplay.Reset(unlockable.display);
  }).SetLocked(0);
  EXPECT_EQ(purchasable.icon->Sprite(), "ropes/chain");
  EXPECT_EQ(unlockable.icon->Sprite(), "ropes/fiber");
}

// A slot remembers both the data and the rope it was given. The badge restarts if either one
// changes and is left alone if both are the same.
TEST_F(HudDisplaysTest, RopeHudSlotRestartsTheDisplayOnlyForAnotherRopeOrData) {
  SpawnManagers();
  Keeper k = SpawnKeeper(2);
  Badge b = SpawnBadge(false);
  RopeHudSlot& slot = SpawnSlot(b);
  EXPECT_TRUE(slot.IsEmpty());
  EXPECT_FALSE(slot.IsRopeAvailable());

  // The id comes from the data half of the pair, and availability from the rope half.
  slot.SetFull({&ropesData.Ropes[0], k.ropes[0]});
  EXPECT_FALSE(slot.IsEmpty());
  EXPECT_EQ(slot.RopeId(), 7);
  EXPECT_TRUE(slot.IsRopeAvailable());
  EXPECT_EQ(b.icon->Sprite(), "ropes/fiber");
  EXPECT_FALSE(empty->ActiveSelf());
  EXPECT_TRUE(b.display->Object().ActiveSelf());
  // Baseline for the restarts below. The badge is already active by now, so the count can rise
  // only if the slot switches it off and on again.
  const int afterFirst = b.enables->enables;

  // A marker: if the repeated SetFull initialised the badge again, this would be overwritten with
  // "ropes/fiber".
  b.icon->SetSprite("changed by someone else");
  slot.SetFull({&ropesData.Ropes[0], k.ropes[0]});  // the rope already shown
  EXPECT_EQ(b.enables->enables, afterFirst);
  EXPECT_EQ(b.icon->Sprite(), "changed by someone else");

  slot.SetFull({&ropesData.Ropes[1], k.ropes[0]});  // same rope, other data
  EXPECT_EQ(b.enables->enables, afterFirst + 1);
  EXPECT_EQ(slot.RopeId(), 8);
  slot.SetFull({&ropesData.Ropes[1], k.ropes[1]});  // other rope, same data
  EXPECT_EQ(b.enables->enables, afterFirst + 2);
  EXPECT_EQ(slot.CurrentRope(), k.ropes[1]);

  slot.SetEmpty();
  EXPECT_TRUE(slot.IsEmpty());
  EXPECT_TRUE(empty->ActiveSelf());
  EXPECT_FALSE(b.display->Object().ActiveSelf());
  EXPECT_EQ(slot.CurrentRope(), nullptr);
  // A rope without data counts as empty, even though the rope itself is valid.
  slot.SetFull({nullptr, k.ropes[0]});  // nothing to show
  EXPECT_TRUE(slot.IsEmpty());
}

TEST_F(HudDisplaysTest, AThrownRopeTurnsItsHudIconGrayUntilItComesBackAndOtherRopesLeaveIt) {
  SpawnManagers();
  SpawnFloor();
  Keeper k = SpawnKeeper(2);
  // The ladder level counts from zero, so level 1 means two ropes. It is set before Init so that
  // the weapon starts with both.
  ropeLadder.UpgradeLevels.SetLevel(1);  // two ropes owned
  k.weapon->Init();
  Badge b = SpawnBadge(false);
  RopeHudSlot& slot = SpawnSlot(b);
  // Data and rope are chosen independently: the first catalogue entry is paired with the keeper's
  // second rope, so the slot must match events by rope.
  slot.SetFull({&ropesData.Ropes[0], k.ropes[1]});
  SpyItem& item = SpawnItem({0, 0.5f, 3}, 1, {{0, 0, 0.5f}, {0, 0, -0.5f}});
  scene.AdvanceFixedSteps(1);

  // This raises the same channel the slot listens to, but for rope 0. The slot holds rope 1 and
  // must stay white.
  ASSERT_TRUE(k.ropes[0]->StartEnable(&item, 0.1f));  // another slot's rope
  EXPECT_EQ(b.icon->GetColor(), kWhite);
  ASSERT_TRUE(k.ropes[1]->StartEnable(&item, 0.1f));
  EXPECT_EQ(b.icon->GetColor(), kGray);
  EXPECT_FALSE(slot.IsRopeAvailable());

  k.ropes[1]->Disable();
  EXPECT_EQ(b.icon->GetColor(), kWhite);
  EXPECT_TRUE(slot.IsRopeAvailable());

  // A disabled slot no longer listens.
  slot.SetEnabled(false);
  // The icon was white again before the slot was disabled, so a handled event would show up as
  // gray here.
  ASSERT_TRUE(k.ropes[1]->StartEnable(&item, 0.1f));
  EXPECT_EQ(b.icon->GetColor(), kWhite);
}

// The label is written when the display is enabled and again when a channel is raised, so it can
// go stale only while no game manager is there to ask.
TEST_F(HudDisplaysTest, RopesAmountDisplayWritesTheRemainingRopesOnEnableAndOnEachChannel) {
  SpawnManagers();
  SpawnFloor();
  Keeper k = SpawnKeeper(3);
  ropeLadder.UpgradeLevels.SetLevel(2);
  k.weapon->Init();
  engine::TextLabel& text = scene.CreateObject("Amount").AddComponent<engine::TextLabel>();
  text.SetText("?");
  // Without a game manager nothing is written.
  RopesAmountDisplay& display = Spawn<RopesAmountDisplay>("Ropes", [&](RopesAmountDisplay& r) {
    r._textAmount.Reset(&text);
    r._onRopeShootChannel = &shot;
    r._onDropDraggablesChannel = &dropped;
    r._onRopesUpdateChannel = &ropesUpdated;
  });
  EXPECT_EQ(text.Text(), "?");

  SpawnGameManager(k.drag, nullptr);
  // Spawning the manager notifies nobody. Switching the display off and on is what makes it read
  // the count: ladder level 2 gives three ropes.
  display.SetEnabled(false);
  display.SetEnabled(true);
  EXPECT_EQ(text.Text(), "3");

  SpyItem& item = SpawnItem({0, 0.5f, 3});
  scene.AdvanceFixedSteps(1);
  // The throw raises the shot channel and uses one rope, so 3 becomes 2.
  ASSERT_TRUE(k.drag->AddDragItem(&item));
  EXPECT_EQ(text.Text(), "2");
  ropeLadder.UpgradeLevels.SetLevel(0);
  k.drag->UpdateRopes();  // one rope owned, the thrown one put to rest
  // Compared with the drag's own count, since the point is that the label keeps in step with it
  // after the update.
  EXPECT_EQ(text.Text(), std::to_string(k.drag->RemainingRopes()));
}

TEST_F(HudDisplaysTest, TheRopePanelShowsOneSlotPerRopeOwnedAndFollowsTheRopesUpdates) {
  SpawnManagers();
  SpawnFloor();
  Keeper k = SpawnKeeper(3);
  ropeLadder.UpgradeLevels.SetLevel(1);  // two ropes owned
  k.weapon->Init();
  // Three lists matched by index: entry i of each belongs to slot i.
  std::vector<Badge> badges;
  std::vector<RopeHudSlot*> slots;
  std::vector<engine::SceneObject*> empties;
  for (int i = 0; i < 3; ++i) {
    badges.push_back(SpawnBadge(true));
    slots.push_back(&SpawnSlot(badges.back()));
    // Saved now because the next SpawnSlot call overwrites `empty`.
    empties.push_back(empty);
    slots.back()->SetEmpty();
  }
  // Returns the rope held by each slot in order, null for an empty one. On the way it checks that
  // placeholder and badge are opposites: exactly one of them is active per slot.
  auto shown = [&] {
    std::vector<DragRope*> out;
    for (size_t i = 0; i < slots.size(); ++i) {
      EXPECT_EQ(empties[i]->ActiveSelf(), slots[i]->IsEmpty()) << "slot " << i;
      EXPECT_EQ(badges[i].display->Object().ActiveSelf(), !slots[i]->IsEmpty()) << "slot " << i;
      out.push_back(slots[i]->CurrentRope());
    }
    return out;
  };
  // Without a game manager the slots stay as they are.
  RopeHudSlots& panel = Spawn<RopeHudSlots>("Ropes", [&](RopeHudSlots& p) {
    for (RopeHudSlot* slot : slots) p._slots.emplace_back(slot);
    p._slots.emplace_back(nullptr);  // a slot left unset is skipped
    p._onRopesUpdateChannel = &ropesUpdated;
  });
  EXPECT_EQ(shown(), (std::vector<DragRope*>{nullptr, nullptr, nullptr}));

  SpawnGameManager(k.drag, nullptr);
  // The panel fills its slots on enable, so it must be enabled again now that a manager exists.
  // Two ropes owned leave the third slot empty.
  panel.SetEnabled(false);
  panel.SetEnabled(true);
  EXPECT_EQ(shown(), (std::vector<DragRope*>{k.ropes[0], k.ropes[1], nullptr}));
  // The panel takes the badge's data from the keeper's current rope data, so the expectation is
  // read from there too.
  EXPECT_EQ(badges[0].level->Text(), std::to_string(k.drag->CurrentRopeData()->Level));
  EXPECT_EQ(badges[0].icon->Sprite(), k.drag->CurrentRopeData()->Icon);

  ropeLadder.UpgradeLevels.SetLevel(2);
  k.drag->UpdateRopes();  // raises the ropes update: the third slot fills
  EXPECT_EQ(shown(), (std::vector<DragRope*>{k.ropes[0], k.ropes[1], k.ropes[2]}));
  // Level 0 leaves one rope, so slots that were filled must be emptied again, not just left as
  // they were.
  ropeLadder.UpgradeLevels.SetLevel(0);
  k.drag->UpdateRopes();
  EXPECT_EQ(shown(), (std::vector<DragRope*>{k.ropes[0], nullptr, nullptr}));
}

// Levels: Ant (1, listed among rope unlocks), Bee (3, not listed); two picture slots.
struct LevelSlotCase {
  // Used as the test's name suffix, so it must be unique and contain only letters, digits or
  // underscores.
  const char* name;
  // Passed to Init; a negative value stands for no level and hides the badge.
  int32_t level;
  // Whether the default picture stands in when no listed creature has this level.
  bool defaultIfEmpty;
  bool badgeShown;
  std::vector<std::string> pictures;  // the shown pictures, in slot order
};

// The fixture already derives from the GoogleTest base class, so the parameter comes from
// WithParamInterface; TestWithParam would bring in that base a second time.
class RopeLevelSlotTest : public HudDisplaysTest, public ::testing::WithParamInterface<LevelSlotCase> {};

TEST_P(RopeLevelSlotTest, ShowsTheLevelAndTheCreaturePictureOrTheDefault) {
  const LevelSlotCase& c = GetParam();
  SpawnManagers();
  engine::SceneObject& badge = scene.CreateObject("Badge");
  auto& text = badge.AddComponent<engine::TextLabel>();
  std::vector<engine::Image*> images;
  for (int i = 0; i < 2; ++i) {
    images.push_back(&scene.CreateObject("Unlock" + std::to_string(i)).AddComponent<engine::Image>());
    // A picture that is left visible without being written would turn up in the result as "stale".
    images.back()->SetSprite("stale");
  }
  RopeLevelSlot& slot = Spawn<RopeLevelSlot>("Slot", [&](RopeLevelSlot& s) {
    for (engine::Image* i : images) s._imgUnlocks.emplace_back(i);
    s._objRopeLevel.Reset(&badge);
    s._displayDefaultSpriteIfEmpty = c.defaultIfEmpty;
    s._defaultSprite = "animals/unknown";
    s._textLevel.Reset(&text);
  });

  slot.Init(c.level);

  EXPECT_EQ(badge.ActiveSelf(), c.badgeShown);
  if (c.badgeShown) {
    EXPECT_EQ(text.Text(), std::to_string(c.level));
  }
  // Only active images are collected, so the comparison also proves that unused picture slots were
  // hidden.
  std::vector<std::string> shown;
  for (engine::Image* i : images) {
    if (i->Object().ActiveSelf()) shown.push_back(i->Sprite());
  }
  EXPECT_EQ(shown, c.pictures);
  EXPECT_EQ(slot.ShownImages(), static_cast<int32_t>(c.pictures.size()));
}

// Badge and picture are decided separately. Level 3 finds the bee, which is not listed, so the
// badge shows 3 but the picture is missing or the default. Level -1 hides the badge, yet the
// default still appears if asked for, and in one picture slot only, not both.
INSTANTIATE_TEST_SUITE_P(
    Levels, RopeLevelSlotTest,
    ::testing::Values(LevelSlotCase{"Listed", 1, false, true, {"animals/ant"}},
                      LevelSlotCase{"ListedIgnoresDefault", 1, true, true, {"animals/ant"}},
                      LevelSlotCase{"NotListed", 3, false, true, {}},
                      LevelSlotCase{"NotListedDefault", 3, true, true, {"animals/unknown"}},
                      LevelSlotCase{"NegativeHidesBadge", -1, false, false, {}},
                      LevelSlotCase{"NegativeStillShowsDefault", -1, true, false, {"animals/unknown"}}),
    [](const ::testing::TestParamInfo<LevelSlotCase>& row) { return std::string(row.param.name); });

// Level 1 has a picture to show but nowhere to put it, so the count stays 0. The badge and label
// are unset as well, and Init has to cope with that.
TEST_F(HudDisplaysTest, RopeLevelSlotWithoutPictureSlotsDropsThePicture) {
  SpawnManagers();
  RopeLevelSlot& slot =
      Spawn<RopeLevelSlot>("Slot", [](RopeLevelSlot& s) { s._displayDefaultSpriteIfEmpty = true; });
  slot.Init(1);
  EXPECT_EQ(slot.ShownImages(), 0);
}

class MergeHandIndicatorTest : public HudDisplaysTest {
 protected:
  // Puts both tweens on the hand's object but hands only `show` to the indicator; `hide` is still
  // expected to play when a move ends. The timing is 0.5 s of delay plus 1 s of movement, so a
  // move is over 1.5 s after it starts.
  MergeHandIndicator& SpawnHand() {
    scene.BeginBuild();
    hand = &scene.CreateObject("Hand").AddComponent<engine::CanvasGroup>();
    show = &hand->Object().AddComponent<engine::TweenAnimation>();
    show->id = "show";
    show->kind = engine::TweenAnimationKind::Scale;
    show->to = {2, 2, 2};
    hide = &hand->Object().AddComponent<engine::TweenAnimation>();
    hide->id = "hide";
    hide->kind = engine::TweenAnimationKind::Scale;
    hide->to = {0.5f, 0.5f, 0.5f};
    MergeHandIndicator& indicator = scene.CreateObject("Indicator").AddComponent<MergeHandIndicator>();
    indicator._imgIndictor.Reset(hand);
    indicator._animIndicator.Reset(show);
    // The two activation delays differ so that a test can tell which one Init picked: 2 by
    // default, 5 for the tutorial.
    indicator._delayActivate = 2;
    indicator._delayActivateTutorial = 5;
    indicator.delayStart = 0.5f;
    indicator.duration = 1;
    indicator._toRepeat = true;
    scene.EndBuild();
    return indicator;
  }
  engine::CanvasGroup* hand = nullptr;
  engine::TweenAnimation* show = nullptr;
  engine::TweenAnimation* hide = nullptr;
};

TEST_F(MergeHandIndicatorTest, AFreshIndicatorMovesTheHandAfterItsDelayAndHidesItAtTheEnd) {
  MergeHandIndicator& indicator = SpawnHand();
  indicator.StartAnimation({0, 0, 0}, {10, 0, 0});
  EXPECT_TRUE(indicator.IsActive());
  EXPECT_FLOAT_EQ(hand->Alpha(), 1);
  EXPECT_TRUE(show->IsPlaying());
  // Were this accepted, the hand would jump to x = 5; the check at 0.4 s still finds it at 0.
  indicator.StartAnimation({5, 5, 5}, {0, 0, 0});  // ignored while moving

  scene.AdvanceSeconds(0.4f);
  EXPECT_FLOAT_EQ(hand->GetTransform().Position().x, 0);  // still in its start delay
  scene.AdvanceSeconds(0.6f);
  // One second in, the move has run for half its duration. Only the bounds are checked, so the
  // test does not depend on the easing curve.
  const float midway = hand->GetTransform().Position().x;
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 10);
  // Two seconds in total, past the end at 1.5 s.
  scene.AdvanceSeconds(1);
  EXPECT_FLOAT_EQ(hand->GetTransform().Position().x, 10);
  EXPECT_FALSE(indicator.IsActive());
  EXPECT_TRUE(hide->IsPlaying());
}

TEST_F(MergeHandIndicatorTest, InitAndStopForceTheHandOffForGood) {
  MergeHandIndicator& indicator = SpawnHand();
  indicator.StartAnimation({0, 0, 0}, {10, 0, 0});
  // Half a second into the movement, so Init interrupts a hand that is already between the two
  // points.
  scene.AdvanceSeconds(1);

  indicator.Init(true);  // in the middle of a move: reset, hand left where it was
  EXPECT_FLOAT_EQ(indicator.CurrentDelayActivation(), 5);
  EXPECT_FALSE(indicator.IsActive());
  EXPECT_TRUE(indicator.IsForcedStop());
  EXPECT_FLOAT_EQ(hand->Alpha(), 0);
  const float stoppedAt = hand->GetTransform().Position().x;
  // Longer than the half second that was left, so a move still running would have reached x = 10.
  scene.AdvanceSeconds(2);
  EXPECT_FLOAT_EQ(hand->GetTransform().Position().x, stoppedAt);

  // The forced stop blocks new moves: if this one started, the hand would jump to x = 3.
  indicator.StartAnimation({3, 0, 0}, {10, 0, 0});
  EXPECT_FALSE(indicator.IsActive());
  EXPECT_FLOAT_EQ(hand->GetTransform().Position().x, stoppedAt);
  indicator.Init();
  EXPECT_FLOAT_EQ(indicator.CurrentDelayActivation(), 2);
  indicator.Stop();
  EXPECT_TRUE(indicator.IsForcedStop());
}

TEST_F(HudDisplaysTest, AParticleHolderFollowsItsBodyAtItsOwnHeightAndIsTrashedTheStepAfterTheBodyGoes) {
  TrashBin& bin = Spawn<TrashBin>("Trash");
  // The holder reaches the trash bin through the game manager, so both must exist before the body
  // goes.
  SpawnGameManager(nullptr, &bin);
  engine::SceneObject& body = scene.CreateObject("Body");
  body.GetTransform().SetPosition({1, 5, 2});
  engine::SceneObject& holderObject = scene.CreateObject("Holder");
  engine::SceneObject& particles = scene.CreateObject("Particles", &holderObject.GetTransform());
  particles.GetTransform().SetPosition({0, 0.25f, 0});
  // A lambda called on the spot, so the fields can be set before EndBuild while the result still
  // binds to a reference.
  ParticlesControl& holder = *[&] {
    scene.BeginBuild();
    ParticlesControl& c = holderObject.AddComponent<ParticlesControl>();
    c.particlesObject.Reset(&particles);
    c.toFixInY = true;
    c.toFollowBody = true;
    c.bodyTransform.Reset(&body);
    scene.EndBuild();
    return &c;
  }();
  scene.AdvanceFixedSteps(1);
  // The height kept is the particles' own 0.25, not the body's 5.
  EXPECT_FLOAT_EQ(holder.CurrentHeight(), 0.25f);
  holderObject.GetTransform().SetPosition({0, 3, 0});  // the parent lifts it: the fix puts it back
  body.GetTransform().SetPosition({4, 9, -6});
  scene.AdvanceFixedSteps(1);
  // x and z come from the body, y from the stored height. Without the fix y would be 3.25 from the
  // lifted parent, or 9 if the body's height were copied.
  EXPECT_EQ(particles.GetTransform().Position(), engine::Vec3(4, 0.25f, -6));

  // Detaching must keep the world position, although the former parent sits at y = 3.
  holder.DetachFromParent();
  EXPECT_EQ(particles.GetTransform().Parent(), nullptr);
  EXPECT_EQ(particles.GetTransform().Position(), engine::Vec3(4, 0.25f, -6));

  scene.Destroy(body);
  // The holder notices the missing body in its own step, so it needs one more step to be switched
  // off and moved under the bin.
  scene.AdvanceFixedSteps(1);
  EXPECT_FALSE(holderObject.ActiveSelf());
  EXPECT_EQ(holderObject.GetTransform().Parent(), &bin.GetTransform());
}

TEST_F(HudDisplaysTest, MachinePipesIdleFromTheStartAndEachSwitchRaisesItsResponses) {
  // The animators start in "Other", so reaching "Idle" can only be the controller's doing. Each
  // response leaves its own trace: onPlay starts the particles, which do not play by themselves,
  // and onStop activates an object that starts inactive.
  const nlohmann::json sceneJson = nlohmann::json::parse(R"({"$scene": "Pipes", "objects": [
    {"id": "pipe1", "name": "pipe1", "components": [{"$type": "Animator", "states": [{"name": "Idle"}, {"name": "Active"}, {"name": "Other"}], "defaultState": "Other"}]},
    {"id": "pipe2", "name": "pipe2", "components": [{"$type": "Animator", "states": [{"name": "Idle"}, {"name": "Active"}, {"name": "Other"}], "defaultState": "Other"}]},
    {"id": "fx", "name": "fx", "components": [{"$type": "ParticleEffect", "playOnAwake": false},
                                {"$type": "PipeParticles", "particlesys": "#fx:ParticleEffect"}]},
    {"id": "stopped", "name": "stopped", "active": false},
    {"id": "machine", "name": "machine", "components": [{"$type": "MachineAnimationController",
      "pipes": ["#pipe1:Animator", "#pipe2:Animator"], "idleAnim": "Idle", "activeAnim": "Active",
      "onPlay": [{"target": "#fx:PipeParticles", "call": "StartParticles"}],
      "onStop": [{"target": "#stopped", "call": "SetActive", "arg": true}]}]}
  ]})");
  engine::Diagnostics d;
  ASSERT_TRUE(engine::LoadSceneJson(scene, assets, sceneJson, "Pipes.json", "Pipes", d)) << d.Format();
  std::vector<engine::Animator*> pipes;
  for (const char* name : {"pipe1", "pipe2"})
    pipes.push_back(scene.FindObject(name)->GetComponent<engine::Animator>());
  auto* machine = scene.FindObject("machine")->GetComponent<MachineAnimationController>();
  auto* fx = scene.FindObject("fx")->GetComponent<engine::ParticleEffect>();
  engine::SceneObject* stopped = scene.FindObject("stopped");
  EXPECT_EQ(pipes[0]->CurrentState(), "Other");

  // The controller's start acts like a stop: the pipes go idle and onStop is raised, while onPlay
  // is not.
  scene.AdvanceFixedSteps(1);
  for (engine::Animator* pipe : pipes) EXPECT_EQ(pipe->CurrentState(), "Idle");
  EXPECT_TRUE(stopped->ActiveSelf());
  EXPECT_FALSE(fx->IsPlaying());

  // Cleared so that the checks below can show that StartPipes leaves onStop alone and that
  // StopPipes raises it again.
  stopped->SetActive(false);
  machine->StartPipes();
  for (engine::Animator* pipe : pipes) EXPECT_EQ(pipe->CurrentState(), "Active");
  EXPECT_TRUE(fx->IsPlaying());
  EXPECT_FALSE(stopped->ActiveSelf());
  machine->StopPipes();
  for (engine::Animator* pipe : pipes) EXPECT_EQ(pipe->CurrentState(), "Idle");
  EXPECT_TRUE(stopped->ActiveSelf());
}

}  // namespace
}  // namespace game::test
