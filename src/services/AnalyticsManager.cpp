/*
 * Turns game events into named analytics events and keeps the running times and animal counts that
 * some of them report. FixedUpdate advances three clocks in one-second samples, but only after
 * Init has loaded the saved totals; the event methods read those clocks, and level or mission
 * starts reset their own share. Play time and level time persist through Save, while mission time
 * and both animal counts live only in memory. Events go out through Design or the SDK's own calls
 * and are dropped when no SDK is present, though the counters still change.
 */
#include "services/AnalyticsManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/SaveStore.h"
#include "progression/TwMissionsManager.h"

namespace {
constinit engine::InstanceSlot<AnalyticsManager> s_instance;
}  // namespace

AnalyticsManager* AnalyticsManager::Instance() {
  return s_instance.Get();
}

void AnalyticsManager::Describe(engine::Describer<AnalyticsManager>& d) {
  d.Field("keyPlaytime", &AnalyticsManager::keyPlaytime)
      .Field("keyLevelTime", &AnalyticsManager::keyLevelTime);
}

void AnalyticsManager::Awake() {
  s_instance.Claim(this);
}

void AnalyticsManager::OnDestroy() {
  s_instance.Release(this);
}

std::string AnalyticsManager::CurrentLevelString() const {
  return fmt::format("level{}", CurrentLevel());
}

// Rounds to the nearest ten, an exact half going to the even ten: 25 gives 20, 35 gives 40, 36
// gives 40. The work is done in 64 bits because rounding up 2147483647 gives 2147483650, which
// does not fit in 32 bits until it is capped to 2147483640.
int32_t AnalyticsManager::RoundToTens(int32_t seconds) {
  int64_t tens = seconds / 10;
  const int32_t rest = seconds % 10;
  if (rest > 5 || (rest == 5 && tens % 2 != 0)) ++tens;
  // A saved time near the top of the range rounds to the last ten below it.
  constexpr int64_t kLastTen = std::numeric_limits<int32_t>::max() / 10 * 10;
  return static_cast<int32_t>(std::min(tens * 10, kLastTen));
}

// The event's value is fixed at 0, so any number worth reporting has to be part of the name.
void AnalyticsManager::Design(std::string_view name) const {
  if (engine::AnalyticsSdk* sdk = GetServices().analytics) sdk->DesignEvent(name, 0.0f);
}

// Until this has run, FixedUpdate counts nothing, so loading cannot overwrite seconds already
// counted. It may come before or after OnLevelStarted; _levelStartedBeforeInit tells the two
// orders apart.
void AnalyticsManager::Init() {
  if (engine::SaveStore* store = GetServices().saveStore) {
    playtimeSec = store->LoadChecked(keyPlaytime, int32_t{0}, engine::SaveAtLeast{0});
    // The saved level time belongs to the previous level when this run began with a new level.
    if (!_levelStartedBeforeInit)
      levelTime = store->LoadChecked(keyLevelTime, int32_t{0}, engine::SaveAtLeast{0});
  } else {
    playtimeSec = 0;
    if (!_levelStartedBeforeInit) levelTime = 0;
  }
  _isInitialized = true;
}

void AnalyticsManager::Save() {
  engine::SaveStore* store = GetServices().saveStore;
  // Having no store counts as a failed save and is reported like one.
  bool saved = store != nullptr;
  if (store) {
    // Both writes are attempted; however many fail, the module is reported once.
    const bool playtimeSaved = store->Save(keyPlaytime, playtimeSec) == engine::SaveResult::Ok;
    const bool levelTimeSaved = store->Save(keyLevelTime, levelTime) == engine::SaveResult::Ok;
    saved = playtimeSaved && levelTimeSaved;
  }
  if (!saved) {
    if (GameManager* gameManager = GameManager::Instance()) gameManager->OnSavingError("analytics");
  }
}

void AnalyticsManager::FixedUpdate(float /*fixedDeltaTime*/) {
  if (!_isInitialized) return;
  // Compared in whole ticks: a difference of doubles could read 0.99999... and delay the sample a step.
  const int64_t now = GetTime().NowTicks();
  if (now - engine::Time::ToTicks(lastSample) < engine::Time::kTicksPerSecond) return;

  // Each sample adds exactly one second, however late it comes.
  // Saturating: the saved counters may already stand at the top of the range.
  saturating::Increment(playtimeSec);
  saturating::Increment(levelTime);
  saturating::Increment(missionTime);
  // Set to the current time, not one second past the old sample, so lateness is never caught up:
  // after a sample at 1.3 s the next is due at 2.3 s.
  lastSample = engine::Time::ToSeconds(now);
  // Fires once per whole minute of total play time, across launches: 120 seconds sends
  // "PlaytimeReached:2". A counter stuck at its maximum, 2147483647, is no multiple of 60, so it
  // does not repeat the event.
  if (playtimeSec % 60 == 0) Design(fmt::format("PlaytimeReached:{}", playtimeSec / 60));
}

void AnalyticsManager::OnGameplayStarted() {
  if (engine::AnalyticsSdk* sdk = GetServices().analytics) sdk->GameplayStarted();
  Design(fmt::format("gameplayStart:{0}:mission{1}", CurrentLevelString(), MissionIndex()));
}

// A level resumed from a save is not a new start: it sends nothing and keeps the level time that
// Init loads.
void AnalyticsManager::OnLevelStarted() {
  if (IsLoadedSavedGame()) return;
  levelTime = 0;
  animalsLevelCounter = 0;
  if (!_isInitialized) _levelStartedBeforeInit = true;
  if (engine::AnalyticsSdk* sdk = GetServices().analytics) sdk->LevelStarted(CurrentLevel());
  Design(fmt::format("{0}:start", CurrentLevelString()));
}

// The events read levelTime, so it is cleared only after they are sent. Completing level 3 sends
// "level3:complete" and then "LevelReached:4".
void AnalyticsManager::OnLevelCompleted() {
  if (engine::AnalyticsSdk* sdk = GetServices().analytics) sdk->LevelCompleted(CurrentLevel());
  const std::string level = CurrentLevelString();
  Design(fmt::format("{0}:playtimeSec:{1}", level, RoundToTens(levelTime)));
  Design(fmt::format("{0}:animalsCounter:{1}", level, animalsLevelCounter));
  Design(fmt::format("{0}:complete", level));
  Design(fmt::format("LevelReached:{}", saturating::Add(CurrentLevel(), 1)));
  // Reported: the level-end save then stores 0, so the next level's time counts from its own start even
  // when its first scene load ends before anything more is saved.
  levelTime = 0;
}

// In a resumed game the first step start is the saved mission being taken up again, so it is
// swallowed once, without an event or a reset. Later starts, and every start in a new game, zero
// the mission counters.
void AnalyticsManager::OnTutorialStepStarted(int32_t step) {
  if (IsLoadedSavedGame() && isFirstMissionStart) {
    isFirstMissionStart = false;
    return;
  }
  missionTime = 0;
  animalsMissionCounter = 0;
  if (engine::AnalyticsSdk* sdk = GetServices().analytics) sdk->TutorialStepStarted(step);
  Design(fmt::format("{0}:mission{1}:A_start", CurrentLevelString(), step));
}

// Only reads the mission counters; they run on until the next reported step start clears them.
void AnalyticsManager::OnTutorialStepCompleted(int32_t step) {
  if (engine::AnalyticsSdk* sdk = GetServices().analytics) sdk->TutorialStepCompleted(step);
  const std::string level = CurrentLevelString();
  Design(fmt::format("{0}:mission{1}:B_complete", level, step));
  Design(fmt::format("{0}:mission{1}:duration:{2}", level, step, RoundToTens(missionTime)));
  Design(fmt::format("{0}:mission{1}:animalsCount:{2}", level, step, animalsMissionCounter));
}

void AnalyticsManager::OnZoneMilestoneFinished(AreaType area, int32_t milestoneIndex) {
  Design(fmt::format("zone{0}:milestoneFinished:{1}", static_cast<int32_t>(area), milestoneIndex));
}

void AnalyticsManager::OnZoneUpgrade(AreaType area, int32_t newMilestoneIndex) {
  Design(fmt::format("zone{0}:milestoneReached:{1}", static_cast<int32_t>(area), newMilestoneIndex));
}

void AnalyticsManager::OnPlayerLevelUp(int32_t level) {
  Design(fmt::format("levelUp:{0}", level));
}

void AnalyticsManager::OnAreaUnlocked(const std::string& areaId) {
  Design(fmt::format("areaPurchased:{0}", areaId));
}

void AnalyticsManager::OnCharacterUpgrade(CharacterUpgradeType upgradeType, int32_t upgradeTarget) {
  // Other character upgrades send no event.
  if (upgradeType != CharacterUpgradeType::RopesAmount) return;
  Design(
      fmt::format("upgrade:character:{0}:upgrade{1}", CharacterUpgradeTypeName(upgradeType), upgradeTarget));
}

void AnalyticsManager::OnMachineUpgrade(AnimalType animalType, int32_t upgradeTarget) {
  Design(fmt::format("upgrade:machine:{0}:upgrade{1}", AnimalTypeName(animalType), upgradeTarget));
}

void AnalyticsManager::OnPortalPartDrop(int32_t index) {
  Design(fmt::format("portalPartDrop:{0}", index));
}

void AnalyticsManager::OnAdWatchInterstitial(int32_t count) {
  Design(fmt::format("ads:interstitial:{0}", count));
}

void AnalyticsManager::OnAdWatchReward(const std::string& adPlace) {
  Design(fmt::format("ads:reward:{0}", adPlace));
}

// One drop counts towards both the level and the mission, which are reset at different moments.
void AnalyticsManager::OnAnimalDrop() {
  saturating::Increment(animalsLevelCounter);
  saturating::Increment(animalsMissionCounter);
}

int32_t AnalyticsManager::LevelIndex() const {
  const LevelManager* levels = LevelManager::Instance();
  return levels ? levels->CurrentLevelIndex() : 0;
}

// Without a level manager the game counts as new, so level and mission starts are reported and
// reset their counters.
bool AnalyticsManager::IsLoadedSavedGame() const {
  const LevelManager* levels = LevelManager::Instance();
  return levels && levels->IsLoadedSavedGame();
}

int32_t AnalyticsManager::MissionIndex() const {
  const Tidewell::TwMissionsManager* missions = Tidewell::TwMissionsManager::Instance();
  // -1 marks a missing missions manager, since 0 could be a real index; OnGameplayStarted then
  // sends a name ending in "mission-1".
  return missions ? missions->CurrentMissionIndex() : -1;
}
