// Level changes in the shipped game, from crafted saves rather than from a fresh start:
// - the end of level 1 with bees in the machine's pen and frogs on the keeper's stack: level 2 starts
//   with the leftovers credited and shown, none of level 1's own keys, and gardens of its own; the bot
//   sells there; a save in the middle of level 2 reloads into the same place, and the bot finishes it;
// - the end of level 3: the counter moves on to 3 and level 1 is played again.
// The level ends are asked of the level manager the way the next-level point asks; the bot plays the
// levels in between. Assertions are about behaviour, not about a layout.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bot/RunObserver.h"
#include "bot/Sitting.h"
#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "core/TwGameCurrency.h"
#include "engine/ui/TextLabel.h"
#include "framework/TwUtilities.h"
#include "presentation/LevelStartBanner.h"
#include "progression/ExperienceSystem.h"
#include "progression/PortalPartDropPoint.h"
#include "progression/PurchasableArea.h"
#include "progression/TwMissionsManager.h"
#include "progression/Zone.h"
#include "shop/CharacterStack.h"
#include "shop/CustomersManager.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkedAnimal.h"
#include "shop/ShrinkedArea.h"
#include "shop/ShrinkedRareArea.h"
#include "support/TempDir.h"

namespace bot::test {
namespace {

constexpr int kPenBees = 6;
constexpr int kPenFrogs = 3;

// What a player who built level `counter`'s shop and completed its portal has saved (the key names are
// the shipped scene's and level templates': every level uses the same ones).
void SaveEndOfLevel(engine::SaveStore& store, int32_t counter, int32_t xp, std::vector<AnimalType> pen) {
  store.Save("levelIndex", counter);
  store.Save("missionIndex", int32_t{40});  // past the end of any list: the portal step
  store.Save("money", int32_t{45});
  store.Save("xp", xp);
  store.Save("ropesAmountLevel", int32_t{1});
  store.Save("stackCapacityLevel", int32_t{3});
  store.Save("moveSpeedLevel", int32_t{1});
  store.Save("isTutorial", false);
  for (const char* pad :
       {"garden2Pad_state", "garden3Pad_state", "garden4Pad_state", "rareGardenPad_state"}) {
    store.Save(pad, int32_t{3});
  }
  store.Save("zone1Level", int32_t{3});
  store.Save("zone1Counter", int32_t{4});
  store.Save("zone2Level", int32_t{2});
  store.Save("_shrinkedArea11_count", int32_t{2});
  store.Save("_shrinkedArea41_count", int32_t{3});
  store.Save("portalParts", engine::SaveIntList{0, 1});
  store.SaveEnum("shrinkMachinePen", pen);
}

// Keys that belong to the level just finished; none may be left for the next one.
const char* const kLevelOwnKeys[] = {"garden2Pad_state",
                                     "garden3Pad_state",
                                     "garden4Pad_state",
                                     "rareGardenPad_state",
                                     "zone1Level",
                                     "zone1Counter",
                                     "zone2Level",
                                     "_shrinkedArea11_count",
                                     "_shrinkedArea41_count",
                                     "shrinkMachinePen",
                                     "shrinkMachineQueue",
                                     "_shrinkedRare_AntRare"};

engine::Scene* s_scene = nullptr;  // the sitting's scene, for the small readers below

template <class T>
T* Find() {
  return s_scene ? s_scene->FindComponent<T>(true) : nullptr;
}

int32_t Price(AnimalType type) {
  return DataManager::Instance()->GetAnimalPrice(type);
}

// What the leftovers of the running level are worth: the machine's pen, the keeper's stack and the
// gardens (nothing is in the queue or the slot right after a load).
int32_t LeftoversValue() {
  int32_t value = 0;
  for (const engine::Ref<ShrinkedAnimal>& ref : Find<ShrinkManager>()->ShrinkedAnimals()) {
    if (const ShrinkedAnimal* animal = ref.Get()) value += Price(animal->AnimalType());
  }
  const CharacterStack* stack = GameManager::Instance()->CharacterStack();
  for (int32_t i = 0; i < stack->Count(); ++i) value += Price(stack->AnimalAt(i)->AnimalType());
  for (const engine::Ref<ShrinkedArea>& ref : LevelManager::Instance()->CurrentLevel()->ShrinkedAreas()) {
    const ShrinkedArea* garden = ref.Get();
    if (garden && garden->IsInitialized()) value += garden->CurrentAmount() * Price(garden->AnimalType());
  }
  return value;
}

// The frogs of the pen onto the keeper's stack, one per push cooldown.
void StackThePensFrogs(Sitting& sitting) {
  CharacterStack* stack = GameManager::Instance()->CharacterStack();
  for (int i = 0; i < kPenFrogs; ++i) {
    sitting.Wait(0.12);
    ShrinkedAnimal* frog = Find<ShrinkManager>()->GetAnimalOfType(AnimalType::Frog);
    ASSERT_NE(frog, nullptr);
    ASSERT_TRUE(stack->AddToStack(frog));
  }
}

// Asks for the level end as the next-level point does, and waits for the scene that follows.
void FinishLevel(Sitting& sitting) {
  const int loads = sitting.Scene().LoadCount();
  LevelManager::Instance()->StartLoadNextLevel();
  for (int i = 0; i < 500 && sitting.Scene().LoadCount() == loads; ++i) sitting.Wait(Sitting::kStep);
  sitting.Wait(0.1);  // the new scene's start-up
}

// The gardens the running level has opened, each registered once and holding a creature of the level.
void ExpectOwnGardens() {
  const LevelData* data = LevelManager::Instance()->LevelData();
  std::set<AnimalType> creatures;
  for (const AreaData& area : data->AreasData) creatures.insert(area.AnimalType);
  const auto& registered = Find<CustomersManager>()->AvailableShrinkedAreas();
  std::set<const ShrinkedArea*> unique;
  for (const engine::Ref<ShrinkedArea>& ref : registered) {
    const ShrinkedArea* garden = ref.Get();
    ASSERT_NE(garden, nullptr);
    EXPECT_TRUE(unique.insert(garden).second) << garden->Object().Name() << " registered twice";
    EXPECT_TRUE(creatures.count(garden->AnimalType()))
        << garden->Object().Name() << " holds " << AnimalTypeName(garden->AnimalType());
  }
  EXPECT_FALSE(registered.empty());
}

const LevelStartBanner& Banner() {
  return *Find<LevelStartBanner>();
}

// Everything a mid-level save restores, read from the scene.
struct Progress {
  int32_t counter = 0;
  int32_t money = 0;
  int32_t xp = 0;
  int32_t missionIndex = 0;
  std::set<std::string> opened;            // what the bought pads opened (a bought pad itself may be gone)
  std::map<std::string, int32_t> pads;     // partly paid pads: remaining price
  std::map<std::string, int32_t> zones;    // initialised zones: milestone index * 1000 + count
  std::map<std::string, int32_t> gardens;  // open gardens: landed creatures
  std::vector<int32_t> portal;

  bool operator==(const Progress&) const = default;
};

void PrintTo(const Progress& p, std::ostream* os) {
  *os << "counter " << p.counter << ", money " << p.money << ", xp " << p.xp << ", mission " << p.missionIndex
      << ", opened";
  for (const std::string& name : p.opened) *os << " " << name;
  *os << ", pads";
  for (const auto& [k, v] : p.pads) *os << " " << k << "=" << v;
  *os << ", zones";
  for (const auto& [k, v] : p.zones) *os << " " << k << "=" << v;
  *os << ", gardens";
  for (const auto& [k, v] : p.gardens) *os << " " << k << "=" << v;
  *os << ", portal " << p.portal.size();
}

Progress ReadProgress() {
  Progress p;
  const LevelManager* levels = LevelManager::Instance();
  p.counter = levels->CurrentLevelIndex();
  p.money = GameManager::Instance()->Money()->CurrentFullAmount();
  p.xp = ExperienceSystem::Instance()->CurrentXp();
  p.missionIndex = Tidewell::TwMissionsManager::Instance()->CurrentMissionIndex();
  for (const PurchasableArea* pad : s_scene->FindComponents<PurchasableArea>(true)) {
    if (pad->CurrentState() == PurchableAreaState::Purchasable && pad->RemainingPrice() < pad->_price) {
      p.pads[pad->StateKey()] = pad->RemainingPrice();
    }
  }
  const Level* level = levels->CurrentLevel();
  for (const engine::Ref<ShrinkedArea>& ref : level->ShrinkedAreas()) {
    if (ref && ref->Object().ActiveInHierarchy()) p.opened.insert(ref->Object().Name());
  }
  for (const engine::Ref<ShrinkedRareArea>& ref : level->ShrinkedRareAreas()) {
    if (ref && ref->IsPurchased()) p.opened.insert(ref->Object().Name());
  }
  for (const engine::Ref<Zone>& ref : level->Zones()) {
    const Zone* zone = ref.Get();
    if (zone && zone->IsInitialized()) {
      p.zones[zone->Object().Name()] = zone->MilestoneIndex() * 1000 + zone->CurrentMilestoneSellCounter();
    }
  }
  for (const engine::Ref<ShrinkedArea>& ref : level->ShrinkedAreas()) {
    const ShrinkedArea* garden = ref.Get();
    if (garden && garden->IsInitialized()) {
      p.gardens[garden->Object().Name()] = static_cast<int32_t>(garden->ShrinkedAnimals().size());
    }
  }
  if (const PortalPartDropPoint* portal = level->Portal()) p.portal = portal->CollectedPartsIndexes();
  return p;
}

int Count(const engine::RecordingAnalytics& analytics, const std::string& name) {
  int n = 0;
  for (const std::string& event : analytics.DesignEventNames()) n += event == name ? 1 : 0;
  return n;
}

TEST(LevelChangeScenario, TheEndOfLevel1LeadsIntoLevel2WhichASaveResumesAndTheBotFinishes) {
  test_support::TempDir dir("keeper-level-change");
  constexpr uint64_t kSeed = 4;
  std::vector<AnimalType> pen(kPenBees, AnimalType::Bee);
  pen.insert(pen.end(), kPenFrogs, AnimalType::Frog);
  Progress atQuit;
  {
    Sitting sitting(dir.Path(), kSeed);
    s_scene = &sitting.Scene();
    SaveEndOfLevel(sitting.Store(), /*counter=*/0, /*xp=*/90, pen);
    ASSERT_TRUE(sitting.Load());
    sitting.Wait(0.5);
    ASSERT_EQ(LevelManager::Instance()->CurrentLevelIndex(), 0);
    StackThePensFrogs(sitting);
    ASSERT_EQ(GameManager::Instance()->CharacterStack()->Count(), kPenFrogs);
    ASSERT_EQ(Find<ShrinkManager>()->ShrinkedAnimals().size(), static_cast<size_t>(kPenBees));
    const int32_t credit = LeftoversValue();
    const int32_t money = GameManager::Instance()->Money()->CurrentFullAmount();
    ASSERT_GE(credit, kPenBees * Price(AnimalType::Bee) + kPenFrogs * Price(AnimalType::Frog));

    FinishLevel(sitting);

    // Level 2: the credit is in the money and on the banner, level 1's keys are gone.
    LevelManager& levels = *LevelManager::Instance();
    EXPECT_EQ(levels.CurrentLevelIndex(), 1);
    EXPECT_EQ(levels.LevelData(), DataManager::Instance()->Levels()[1]);
    EXPECT_FALSE(levels.IsLoadedSavedGame());
    EXPECT_EQ(levels.LeftoversCredit(), credit);
    EXPECT_EQ(GameManager::Instance()->Money()->CurrentFullAmount(), money + credit);
    EXPECT_TRUE(Banner().IsShown());
    EXPECT_EQ(Banner()._txtLevel->Text(), "LEVEL 2");
    EXPECT_EQ(Banner()._txtCredit->Text(), "+" + Tidewell::TwUtilities::SimplifyNumbers(credit));
    for (const char* key : kLevelOwnKeys) EXPECT_FALSE(sitting.Store().HasKey(key)) << key;
    EXPECT_EQ(sitting.Store().LoadOr("portalParts", engine::SaveIntList{9}), engine::SaveIntList{});
    EXPECT_TRUE(Find<ShrinkManager>()->ShrinkedAnimals().empty());
    EXPECT_EQ(GameManager::Instance()->CharacterStack()->Count(), 0);
    for (const PurchasableArea* pad : sitting.Scene().FindComponents<PurchasableArea>(true)) {
      EXPECT_NE(pad->CurrentState(), PurchableAreaState::Purchased)
          << pad->StateKey() << ": bought in level 1";
    }
    for (const ShrinkedRareArea* rare : sitting.Scene().FindComponents<ShrinkedRareArea>(true)) {
      EXPECT_FALSE(rare->IsPurchased()) << rare->Object().Name();
    }

    // The bot plays level 2 for a while: its own gardens, sales, no fault.
    sitting.Play(4 * 60);
    ExpectOwnGardens();
    EXPECT_GT(sitting.Observer().Counters().sold, 0);
    EXPECT_EQ(Count(sitting.Analytics(), "level2:start"), 1);
    atQuit = ReadProgress();
    sitting.Quit();
    EXPECT_EQ(sitting.Observer().Errors(), std::vector<std::string>{});
    EXPECT_LT(sitting.Observer().LongestStallSeconds(), 60.0);
  }

  // The player comes back: the same level, money, purchases, zones, gardens, portal and mission.
  Sitting again(dir.Path(), kSeed + 1);
  s_scene = &again.Scene();
  ASSERT_TRUE(again.Load());
  again.Wait(0.5);
  EXPECT_TRUE(LevelManager::Instance()->IsLoadedSavedGame());
  EXPECT_FALSE(Banner().IsShown());
  EXPECT_EQ(ReadProgress(), atQuit);
  std::printf("[ level 2 at the quit ] money %d, mission %d, %zu opened, %zu zones, %zu gardens\n",
              atQuit.money, atQuit.missionIndex, atQuit.opened.size(), atQuit.zones.size(),
              atQuit.gardens.size());

  // And the bot finishes level 2.
  again.Play(40 * 60, [](const RunObserver& o) { return o.Moments().nextLevel >= 0; });
  again.Quit();
  const RunObserver& o = again.Observer();
  std::printf("[ level 2 resumed ] next level after %.0f s, sold %lld, longest stall %.1f s\n",
              o.Moments().nextLevel, static_cast<long long>(o.Counters().sold), o.LongestStallSeconds());
  ASSERT_GE(o.Moments().nextLevel, 0)
      << "level 2 was not finished: " << ::testing::PrintToString(ReadProgress())
      << "; the longest stall began at " << o.LongestStallFrom() << " s";
  ASSERT_FALSE(o.LevelsLeft().empty());
  EXPECT_EQ(o.LevelsLeft().front().levelIndex, 1);
  EXPECT_EQ(LevelManager::Instance()->CurrentLevelIndex(), 2);
  EXPECT_EQ(o.Errors(), std::vector<std::string>{});
  s_scene = nullptr;
}

TEST(LevelChangeScenario, TheEndOfLevel3LoopsBackToLevel1) {
  test_support::TempDir dir("keeper-level-loop");
  Sitting sitting(dir.Path(), 9);
  s_scene = &sitting.Scene();
  SaveEndOfLevel(sitting.Store(), /*counter=*/2, /*xp=*/800, {AnimalType::Gecko, AnimalType::Bee});
  ASSERT_TRUE(sitting.Load());
  sitting.Wait(0.5);
  ASSERT_EQ(LevelManager::Instance()->LevelData(), DataManager::Instance()->Levels()[2]);
  // The save restores level 3 as it was left: money, experience, zones, gardens and portal.
  const Progress restored = ReadProgress();
  EXPECT_EQ(restored.money, 45);
  EXPECT_EQ(restored.xp, 800);
  EXPECT_EQ(restored.portal, (std::vector<int32_t>{0, 1}));
  for (const engine::Ref<Zone>& zone : LevelManager::Instance()->CurrentLevel()->Zones()) {
    if (zone && zone->_keyLevel == "zone1Level") {
      EXPECT_EQ(zone->MilestoneIndex(), 3);
      EXPECT_EQ(zone->CurrentMilestoneSellCounter(), 4);
    }
  }
  for (const engine::Ref<ShrinkedArea>& garden : LevelManager::Instance()->CurrentLevel()->ShrinkedAreas()) {
    if (garden && garden->SaveKey() == "_shrinkedArea11_count") {
      EXPECT_EQ(garden->ShrinkedAnimals().size(), 2u);
    }
  }
  const int32_t credit = LeftoversValue();
  ASSERT_GT(credit, 0);

  FinishLevel(sitting);

  LevelManager& levels = *LevelManager::Instance();
  EXPECT_EQ(levels.CurrentLevelIndex(), 3);
  EXPECT_EQ(levels.LevelData(), DataManager::Instance()->Levels()[0]) << "counter 3 plays level 1 again";
  EXPECT_EQ(levels.LeftoversCredit(), credit);
  EXPECT_EQ(Banner()._txtLevel->Text(), "LEVEL 4");
  for (const char* key : kLevelOwnKeys) EXPECT_FALSE(sitting.Store().HasKey(key)) << key;

  sitting.Play(3 * 60);
  ExpectOwnGardens();
  EXPECT_EQ(Count(sitting.Analytics(), "level4:start"), 1);
  sitting.Quit();
  EXPECT_EQ(sitting.Observer().Errors(), std::vector<std::string>{});
  s_scene = nullptr;
}

}  // namespace
}  // namespace bot::test
