#include "progression/TwMissionsManager.h"

#include <algorithm>
#include <limits>

#include "character/TwCharacterDataItem.h"
#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/services/AudioSdk.h"
#include "engine/services/SaveStore.h"
#include "engine/ui/TextLabel.h"
#include "presentation/CameraManager.h"
#include "presentation/WaypointIndicationManager.h"
#include "progression/ExperienceSystem.h"
#include "progression/NextLevelPoint.h"
#include "services/AnalyticsManager.h"
#include "services/SoundManager.h"
#include "shop/CharacterUpgradeType.h"
#include "shop/CustomersManager.h"
#include "shop/ShrinkUpgradeAnimalItem.h"
#include "shop/ShrinkUpgradeMenu.h"

namespace Tidewell {

namespace {
constinit engine::InstanceSlot<TwMissionsManager> s_instance;
// Ceiling for the index, the mission count and the running count, so none of them can overflow.
constexpr int32_t kMaxIndex = std::numeric_limits<int32_t>::max();
}  // namespace

TwMissionsManager* TwMissionsManager::Instance() {
  return s_instance.Get();
}

void TwMissionsManager::Describe(engine::Describer<TwMissionsManager>& d) {
  d.Field("_useMissionText", &TwMissionsManager::_useMissionText)
      .Field("_objMissionText", &TwMissionsManager::_objMissionText)
      .Field("_txtMissionText", &TwMissionsManager::_txtMissionText)
      .Field("delayEnableCamera", &TwMissionsManager::delayEnableCamera)
      .Field("delaySpawnCustomers", &TwMissionsManager::delaySpawnCustomers)
      .Field("delayEnableMissionText", &TwMissionsManager::delayEnableMissionText)
      .Field("delayEnablePointTowards", &TwMissionsManager::delayEnablePointTowards)
      .Field("delayStartMission", &TwMissionsManager::delayStartMission)
      .Field("delayEndMission", &TwMissionsManager::delayEndMission)
      .Field("delayShowInstructionsTutorial", &TwMissionsManager::delayShowInstructionsTutorial)
      .Field("keySaving", &TwMissionsManager::keySaving, engine::Requirement::Required)
      .Field("_showInstructionsPopupChannel", &TwMissionsManager::_showInstructionsPopupChannel,
             engine::Requirement::Required)
      .Field("_onClosedInstructionsPopupChannel", &TwMissionsManager::_onClosedInstructionsPopupChannel,
             engine::Requirement::Required)
      .Field("_onTutorialFinishedChannel", &TwMissionsManager::_onTutorialFinishedChannel)
      .Field("OnProgress", &TwMissionsManager::OnProgress)
      .Field("OnReward", &TwMissionsManager::OnReward)
      .Field("OnMissionStart", &TwMissionsManager::OnMissionStart)
      .Field("OnMissionEnd", &TwMissionsManager::OnMissionEnd)
      .Operation("GetReward", &TwMissionsManager::GetReward)
      .Operation("EnableMissionCamera", &TwMissionsManager::EnableMissionCamera)
      .Operation<MissionType>("ProceedValue", &TwMissionsManager::ProceedValue);
}

// With 5 missions, index 2 is saved as 1 and StartNextMission brings it back to 2 after loading.
// Index 5 is saved as 6 and stays past the end. Index 0 is saved as -1, so leaving during the
// first mission shows the instructions again. The 64-bit arithmetic lets index + 1 be capped
// instead of wrapping.
int32_t TwMissionsManager::SavedIndexFor(int32_t missionIndex, int32_t missionCount) {
  const int64_t index = missionIndex;
  const int64_t saved = index >= missionCount ? index + 1 : std::max<int64_t>(index - 1, -1);
  return static_cast<int32_t>(std::min<int64_t>(saved, kMaxIndex));
}

// --- lifecycle ---

void TwMissionsManager::Awake() {
  s_instance.Claim(this);
}

void TwMissionsManager::OnDestroy() {
  s_instance.Release(this);
}

void TwMissionsManager::OnEnable() {
  if (_onClosedInstructionsPopupChannel) {
    _subscriptions.Add(
        _onClosedInstructionsPopupChannel->Subscribe(this, &TwMissionsManager::OnClosedInstructionsPopup));
  }
}

void TwMissionsManager::OnDisable() {
  _subscriptions.Reset();
}

// --- the list ---

int32_t TwMissionsManager::MissionCount() const {
  // A count of 0 is what makes IsMissionsOver true for null data.
  if (!_levelMissionsData) return 0;
  const size_t count = _levelMissionsData->Missions.size();
  return count > static_cast<size_t>(kMaxIndex) ? kMaxIndex : static_cast<int32_t>(count);
}

// The range check covers both -1 and an index past the end, so callers need only test for null.
// The pointer refers into the mission data and is not owned.
const MissionData* TwMissionsManager::MissionAt(int32_t index) const {
  if (index < 0 || index >= MissionCount()) return nullptr;
  return &_levelMissionsData->Missions[static_cast<size_t>(index)];
}

const MissionData* TwMissionsManager::CurrentMission() const {
  return MissionAt(_missionIndex);
}

bool TwMissionsManager::IsMissionsOver() const {
  const int32_t count = MissionCount();
  return count == 0 || _missionIndex >= count;
}

bool TwMissionsManager::IsMissionEnded() const {
  if (IsMissionsOver()) return true;
  const MissionData* mission = CurrentMission();
  // At or above, because a count can start past its target: a player at level 5 has already met a
  // Value of 3.
  return mission && _currentValue >= mission->Value;
}

// --- start of a level ---

void TwMissionsManager::Init(const LevelMissionsData* missionsData) {
  _levelMissionsData = missionsData;
  _isCleared = false;
  _isWaitingForInstructions = false;
  _isDelayBeforeMissionStart = false;
  _isMissionShown = false;
  _currentValue = 0;
  _pendingFinishes.clear();

  // Nothing below "no mission started" can be meant; past the last mission is legal (the missions are over).
  _missionIndex = engine::LoadSaved(GetServices().saveStore, keySaving, int32_t{-1}, engine::SaveAtLeast{-1});

  WaypointDisablePointTowards();

  // Customers stay off until the first mission flagged to switch them on has been passed. That
  // tutorial phase (no customers, and so no central save) belongs to the tutorial level alone: when
  // the level counter has looped and level 1 is played again, the player brings a grown shop, money
  // and upgrades, and neither the visitors nor the save wait for its teaching steps.
  bool customersOn = true;
  if (_levelMissionsData && _levelMissionsData->DisableOnStartCustomersSpawnBrain && IsTutorialLevel()) {
    customersOn = false;
    for (int32_t i = 0; i < MissionCount(); ++i) {
      if (MissionAt(i)->ToEnableCustomerSpawnLogicOnFinish) {
        customersOn = _missionIndex >= i;
        break;
      }
    }
  }
  SetCustomersSpawnBrain(customersOn);

  HideNextLevelPoint();

  if (IsFirstTime()) {
    _isWaitingForInstructions = true;
    Invoke(&TwMissionsManager::ShowInstructionsPopup, delayShowInstructionsTutorial);
  } else {
    StartNextMission();
  }
}

void TwMissionsManager::ShowInstructionsPopup() {
  if (_showInstructionsPopupChannel) _showInstructionsPopupChannel->RaiseEvent();
}

// Only the close that ends the wait for the instructions starts a mission: a later close (or one raised
// twice) would otherwise skip a mission each time.
void TwMissionsManager::OnClosedInstructionsPopup() {
  if (!_isWaitingForInstructions) return;
  _isWaitingForInstructions = false;
  StartNextMission();
}

// --- choosing and starting a mission ---

void TwMissionsManager::StartNextMission() {
  _isWaitingForInstructions = false;
  // The index now moves to a mission whose count has not been reset. If the old count was 5 and
  // the new Value is 3, IsMissionEnded is already true, and only this flag stops GetReward from
  // paying for it.
  _isDelayBeforeMissionStart = true;
  if (_missionIndex < kMaxIndex) _missionIndex += 1;
  // A base delay of 2 seconds with an addition of 1.5 starts the mission after 3.5 seconds. Past
  // the last mission the call is still scheduled, and StartMission returns at its first check.
  float delay = delayStartMission;
  if (const MissionData* next = CurrentMission(); next && next->AddDelayBeforeMissionStart) {
    delay += next->MissionStartDelayAddition;
  }
  Invoke(&TwMissionsManager::StartMission, delay);
}

void TwMissionsManager::StartMission() {
  if (IsMissionsOver() || !_isDelayBeforeMissionStart) return;
  const MissionData* mission = CurrentMission();
  if (!mission) return;

  // Phase: a mission that cannot be done with what the player has ends as it starts, showing nothing.
  if (!CanBeDone(*mission)) {
    _currentValue = mission->Value;
    _missionStartTime = GetTime().Now();
    _isDelayBeforeMissionStart = false;
    ReportStepStarted(_missionIndex);
    EndCurrentMission();
    return;
  }

  // Phase: reset the count and schedule what the mission shows, each step re-checking when it runs.
  _currentValue = 0;
  float t = 0.0f;
  if (mission->EnableCameraOnStart) {
    t = delayEnableCamera;
    Invoke(&TwMissionsManager::EnableMissionCamera, t);
  }
  if (mission->ToPointTowardsTarget) {
    WaypointInit();
    t += delayEnablePointTowards;
    if (mission->AddDelayBeforeEnablingPointer) t += mission->MissionPointerStartDelayAddition;
    Invoke(&TwMissionsManager::EnablePointTowards, t);
  }
  Invoke(&TwMissionsManager::SpawnMissionCustomers, delaySpawnCustomers);
  Invoke(&TwMissionsManager::EnableMissionText, t + delayEnableMissionText);

  // Phase: the count of missions that start from what the player already has.
  _missionStartLevel = PlayerLevel();
  if (mission->Type == MissionType::ReachLevel) {
    _currentValue = _missionStartLevel;
  } else if (mission->Type == MissionType::CollectMoney) {
    _currentValue = PlayerFullMoney();
  }

  // Phase: the mission runs. Its start is reported before an immediate end, so the completion of a
  // mission reached at once carries its own (zero) duration, not the previous mission's.
  _missionStartTime = GetTime().Now();
  _isDelayBeforeMissionStart = false;
  ReportStepStarted(_missionIndex);
  _isMissionShown = true;
  const DataManager* data = DataManager::Instance();
  const LevelManager* levelManager = LevelManager::Instance();
  const bool namesCreature =
      mission->Type == MissionType::CatchAnimal || mission->Type == MissionType::DropAnimal;
  if (namesCreature && data && levelManager && levelManager->IsLevelContainsArea(mission->AreaType)) {
    OnMissionStart.Invoke(data->GetAreaAnimalType(mission->AreaType));
  } else {
    OnMissionStart.Invoke();
  }
  if (_currentValue >= mission->Value) EndCurrentMission();
}

void TwMissionsManager::EnableMissionCamera() {
  const MissionData* mission = CurrentMission();
  // The call may come from an earlier mission's schedule or from a scene response, so the mission
  // current now decides.
  if (!mission || IsMissionEnded() || !mission->EnableCameraOnStart) return;
  CameraEnableMissionCamera();
}

void TwMissionsManager::EnablePointTowards() {
  // Keeps a late call from bringing the arrow back after EndCurrentMission has switched it off.
  if (!CurrentMission() || IsMissionEnded()) return;
  WaypointEnableMissionTarget();
}

void TwMissionsManager::SpawnMissionCustomers() {
  const MissionData* mission = CurrentMission();
  if (!mission) return;
  if (!mission->SpawnedCostumersRequestedAnimals.empty())
    ForceSpawnCustomers(mission->SpawnedCostumersRequestedAnimals);
  if (!mission->ValidateCostumersInShop.empty()) ValidateCustomersInShop(mission->ValidateCostumersInShop);
}

void TwMissionsManager::EnableMissionText() {
  const MissionData* mission = CurrentMission();
  if (!mission || IsMissionEnded()) return;
  // A text scheduled by an earlier mission that comes due early in this one waits for this one's.
  const int64_t elapsed = GetTime().NowTicks() - engine::Time::ToTicks(_missionStartTime);
  // With a delay of 3 seconds, a leftover call arriving 1 second into this mission returns here,
  // and the mission's own call shows the text later. With the default of 0 the check lets every
  // call through.
  if (elapsed < engine::Time::ToTicks(delayEnableMissionText)) return;
  if (_useMissionText && mission->ToEnableMissionText) {
    SetMissionTextShown(true, mission->MissionText);
  } else {
    SetMissionTextShown(false, {});
  }
}

// A level's list is written for its first play, from a fresh start. What carries over from earlier
// levels (the keeper's upgrades, the machine's yields, the player level) can make one of its missions
// impossible, most of all once the counter has looped and level 1 is played again by a grown player.
// The rule, for every level and counter: a mission runs when it can be done; one that cannot ends as
// soon as it starts, so the list goes on. Cannot be done:
// - UpgradeRopeAmount: the rope ladder is at its top, or its next rung is locked above the player
//   level. Its tutorial menu would open, top up the money for a rung that cannot be bought, and wait
//   for that purchase to let itself be closed.
// - UpgradeMachine: the same for the yield of the creature the machine menu's tutorial points at (the
//   Ant): at its top, not catchable at the player level, or not a creature of this level.
// - CatchAnimal, DropAnimal: the level has no wild area of the mission's AreaType.
// ReachLevel and CollectMoney missions end at once by themselves once already reached; the other
// missions (stack, place, sell) can always be done in a level with wild areas. Missing data (no
// ladder, no catalogue, no level) is no reason to skip: the mission runs as written.
bool TwMissionsManager::CanBeDone(const MissionData& mission) const {
  const LevelManager* levelManager = LevelManager::Instance();
  const bool hasLevelData = levelManager && levelManager->LevelData();
  const DataManager* data = DataManager::Instance();
  switch (mission.Type) {
    case MissionType::CatchAnimal:
    case MissionType::DropAnimal:
      return !hasLevelData || levelManager->IsLevelContainsArea(mission.AreaType);
    case MissionType::UpgradeRopeAmount: {
      const TwCharacterDataItem<float>* ropes =
          data ? data->GetUpgradeLevels(CharacterUpgradeType::RopesAmount) : nullptr;
      if (!ropes) return true;
      return !ropes->IsMax() && !(ropes->IsLockedByLevel() && PlayerLevel() < ropes->GetLockLevel());
    }
    case MissionType::UpgradeMachine: {
      const ShrinkUpgradeMenu* menu = ShrinkUpgradeMenu::Instance();
      const ShrinkUpgradeAnimalItem* item = menu ? menu->_antUpgrade.Get() : nullptr;
      const AnimalType animal = item ? item->AnimalType() : AnimalType::Ant;
      if (!data || !data->GetAnimalShrinkUpgrades(animal)) return true;
      if (data->IsAnimalShrinkUpgradeAtMax(animal)) return false;
      if (!data->CanPlayerCatchAnimal(animal)) return false;
      return !hasLevelData || levelManager->IsLevelContainsAnimalType(animal);
    }
    default:
      return true;
  }
}

// --- progress ---

float TwMissionsManager::CurrentProgress() const {
  const MissionData* mission = CurrentMission();
  if (!mission) return IsMissionsOver() ? 1.0f : 0.0f;
  if (IsMissionEnded()) return 1.0f;
  if (_isDelayBeforeMissionStart) return 0.0f;
  if (mission->Type == MissionType::ReachLevel) return ReachLevelProgress(*mission);
  if (mission->Value <= 0) return 1.0f;
  return std::clamp(static_cast<float>(_currentValue) / static_cast<float>(mission->Value), 0.0f, 1.0f);
}

// The experience from the start of the level the mission started at up to the threshold of the level
// to reach (the table holds cumulative thresholds: level L starts at LevelMaxXP[L - 2]). Without a
// table, or past its end, whole levels are counted instead.
float TwMissionsManager::ReachLevelProgress(const MissionData& mission) const {
  const int32_t from = std::min(_missionStartLevel, mission.Value - 1);
  const int32_t span = mission.Value - from;
  const int32_t levelsDone = std::clamp(PlayerLevel() - from, 0, std::max(span, 0));
  const float byLevels = span > 0 ? static_cast<float>(levelsDone) / static_cast<float>(span) : 1.0f;

  const DataManager* data = DataManager::Instance();
  const ExperienceLevelsData* table = data ? data->XpSystem() : nullptr;
  const ExperienceSystem* experience = ExperienceSystem::Instance();
  if (!table || !experience) return byLevels;
  const std::vector<int32_t>& thresholds = table->LevelMaxXP;
  // XP at which player level `level` begins; -1 past the table.
  auto levelStart = [&thresholds](int32_t level) -> int64_t {
    if (level <= 1) return 0;
    const auto index = static_cast<size_t>(level - 2);
    return index < thresholds.size() ? thresholds[index] : -1;
  };
  const int64_t start = levelStart(from);
  const int64_t goal = levelStart(mission.Value);
  if (start < 0 || goal <= start) return byLevels;
  const auto gathered = static_cast<double>(int64_t{experience->CurrentXp()} - start);
  return static_cast<float>(std::clamp(gathered / static_cast<double>(goal - start), 0.0, 1.0));
}

// --- counting ---

void TwMissionsManager::ProceedValue(MissionType missionType) {
  const MissionData* mission = CurrentMission();
  // Reports past the target stop here, so a mission that has already ended is not ended again and
  // OnProgress stays silent.
  if (!mission || mission->Type != missionType || IsMissionEnded()) return;
  if (_currentValue < kMaxIndex) _currentValue += 1;
  // Invoked before the end is handled, so responses to the last count still find this mission
  // current, with its full count.
  OnProgress.Invoke();
  // Between two missions the count is thrown away when the next one starts, so it cannot end one that
  // has not started yet.
  if (!_isDelayBeforeMissionStart && _currentValue >= mission->Value) EndCurrentMission();
}

void TwMissionsManager::ProceedValue(MissionType missionType, AnimalType animalType) {
  // Without a level manager the check is false and the report is dropped.
  if (!LevelContainsAnimalType(animalType)) return;
  ProceedValue(missionType);
}

void TwMissionsManager::ProceedValue(MissionType missionType, AreaType areaType) {
  const MissionData* mission = CurrentMission();
  // Only the area is filtered here; the type and ended checks follow in the plain overload.
  if (!mission || mission->AreaType != areaType) return;
  ProceedValue(missionType);
}

// --- ending and rewards ---

void TwMissionsManager::EndCurrentMission() {
  engine::PlayCue(*this, SoundCues::kMissionDone);
  WaypointDisablePointTowards();
  WaypointDisableCurrentMissionIndicators();
  ReportStepCompleted(_missionIndex);
  SetMissionTextShown(false, {});
  if (_isMissionShown) {
    _isMissionShown = false;
    OnMissionEnd.Invoke();
  }

  float delay = delayEndMission;
  if (const MissionData* mission = CurrentMission(); mission && mission->AddDelayBeforeMissionEnd) {
    delay += mission->MissionEndDelayAddition;
  }
  _pendingFinishes.push_back({GetTime().NowTicks() + engine::Time::ToTicks(delay), _missionIndex});
  Invoke(&TwMissionsManager::FinishMission, delay);
}

// The switches belong to the mission that ended, which is no longer the current one when the reward
// button gave its reward first, or when a jump ended a second mission meanwhile. Scheduled calls come
// due by time, then by order of scheduling: the earliest pending finish is the one running now.
void TwMissionsManager::FinishMission() {
  const MissionData* ended = CurrentMission();
  if (!_pendingFinishes.empty()) {
    auto earliest = std::min_element(
        _pendingFinishes.begin(), _pendingFinishes.end(),
        [](const PendingFinish& a, const PendingFinish& b) { return a.dueTicks < b.dueTicks; });
    ended = MissionAt(earliest->missionIndex);
    _pendingFinishes.erase(earliest);
  }
  if (ended && ended->ToEnableCustomerSpawnLogicOnFinish) SetCustomersSpawnBrain(true);
  if (ended && ended->ToEnableAdsOnFinish && _onTutorialFinishedChannel)
    _onTutorialFinishedChannel->RaiseEvent();
  GetReward();
}

void TwMissionsManager::GetReward() {
  // Both the reward button and FinishMission arrive here. If the button claims 0.4 seconds after
  // the end, StartNextMission sets the delay flag, and the finish due at 1 second stops at this
  // check.
  if (IsMissionsOver() || !CurrentMission() || !IsMissionEnded() || _isDelayBeforeMissionStart) return;
  // The response and the level manager are called before the index advances, so both still see the
  // rewarded mission as the current one.
  OnReward.Invoke();
  NotifyLevelMissionCompleted();
  StartNextMission();
}

void TwMissionsManager::JumpToNextMissionOfType(MissionType missionType, int32_t missionValue) {
  int32_t found = -1;
  // Starts at 0 when the index is still -1. The current mission takes part in the search, so if it
  // is of the wanted type itself, the check below cancels the jump.
  for (int32_t i = std::max(_missionIndex, 0); i < MissionCount(); ++i) {
    const MissionData* mission = MissionAt(i);
    if (mission && mission->Type == missionType) {
      found = i;
      break;
    }
  }
  // The mission just before the found one must exist to be ended in its place.
  if (found <= _missionIndex || found < 1) return;
  const MissionData* target = MissionAt(found);
  // Only the first mission of the type is considered; a later one with the right Value is not
  // looked for.
  if (!target || target->Value != missionValue) return;
  // Between two missions the pending start would restart the mission ended here; the found mission is
  // the next one to start instead.
  CancelInvoke(&TwMissionsManager::StartMission);
  // GetReward refuses to pay while this flag is set, which would leave the mission ended below
  // without a successor.
  _isDelayBeforeMissionStart = false;
  _isWaitingForInstructions = false;
  // From index 2 with a match at 5, the index becomes 4, mission 4 ends and its reward leads on to
  // 5. Mission 3 gets neither an end nor a reward.
  _missionIndex = found - 1;
  // A full count makes IsMissionEnded true, which GetReward requires when the finish comes due.
  _currentValue = MissionAt(_missionIndex)->Value;
  EndCurrentMission();
}

// --- saving ---

void TwMissionsManager::ReportSavingError() const {
  if (GameManager* gameManager = GameManager::Instance()) gameManager->OnSavingError("mission");
}

void TwMissionsManager::Save() {
  engine::SaveStore* store = GetServices().saveStore;
  // After Clear the level is finished: the next level's missions start from their instructions.
  const int32_t value = _isCleared ? -1 : SavedIndexFor(_missionIndex, MissionCount());
  // A missing store is reported in the same way as a failed write.
  if (!store || store->Save(keySaving, value) != engine::SaveResult::Ok) ReportSavingError();
}

void TwMissionsManager::Clear() {
  // The index alone would not mark a fresh start: for an empty list SavedIndexFor(0, 0) gives 1.
  // The flag makes Save write -1 until the next Init resets it.
  _missionIndex = 0;
  _isCleared = true;
  engine::SaveStore* store = GetServices().saveStore;
  if (!store || store->DeleteKey(keySaving) != engine::SaveResult::Ok) ReportSavingError();
}

void TwMissionsManager::DebugSave(int32_t missionIndex, const LevelMissionsData* levelMissionsData) {
  const size_t count = levelMissionsData ? levelMissionsData->Missions.size() : 0;
  const int32_t missionCount =
      count > static_cast<size_t>(kMaxIndex) ? kMaxIndex : static_cast<int32_t>(count);
  engine::SaveStore* store = GetServices().saveStore;
  if (!store || store->Save(keySaving, SavedIndexFor(missionIndex, missionCount)) != engine::SaveResult::Ok) {
    ReportSavingError();
  }
}

// --- the mission text ---

void TwMissionsManager::ShowMissionText(const std::string& text) {
  SetMissionTextShown(_useMissionText, text);
}

void TwMissionsManager::HideMissionText() {
  SetMissionTextShown(false, {});
}

void TwMissionsManager::SetMissionTextShown(bool shown, const std::string& text) {
  // The text is set before the panel is activated, so the panel does not appear with the previous
  // mission's text. Hiding leaves the label as it is.
  if (engine::TextLabel* label = _txtMissionText.Get(); label && shown) label->SetText(text);
  if (engine::SceneObject* panel = _objMissionText.Get()) panel->SetActive(shown);
}

// --- calls into other parts of the game ---

void TwMissionsManager::SetCustomersSpawnBrain(bool enabled) {
  _lastSpawnBrainSwitch = enabled;
  if (CustomersManager* customers = CustomersManager::Instance()) customers->_isSpawnBrainEnabled = enabled;
}

void TwMissionsManager::ForceSpawnCustomers(const std::vector<AreaType>& areaTypes) {
  if (CustomersManager* customers = CustomersManager::Instance()) customers->ForceSpawnCustomers(areaTypes);
}

void TwMissionsManager::ValidateCustomersInShop(const std::vector<AreaType>& areaTypes) {
  CustomersManager* customers = CustomersManager::Instance();
  if (customers) customers->ValidateCustomersInShop(areaTypes);
}

// Like the wrappers around it, looks the manager up on each call, so no pointer is kept that could
// outlive it.
void TwMissionsManager::WaypointDisablePointTowards() {
  if (WaypointIndicationManager* waypoint = WaypointIndicationManager::Instance()) {
    waypoint->DisablePointTowards();
  }
}

void TwMissionsManager::WaypointInit() {
  if (WaypointIndicationManager* waypoint = WaypointIndicationManager::Instance()) waypoint->Init();
}

void TwMissionsManager::WaypointEnableMissionTarget() {
  if (WaypointIndicationManager* waypoint = WaypointIndicationManager::Instance()) {
    waypoint->EnableMissionTarget();
  }
}

void TwMissionsManager::WaypointDisableCurrentMissionIndicators() {
  if (WaypointIndicationManager* waypoint = WaypointIndicationManager::Instance()) {
    waypoint->DisableCurrentMissionIndicators();
  }
}

void TwMissionsManager::CameraEnableMissionCamera() {
  if (CameraManager* cameras = CameraManager::Instance()) cameras->EnableMissionCamera();
}

void TwMissionsManager::HideNextLevelPoint() {
  const ::Level* level = LevelManager::LevelInPlay();
  if (::NextLevelPoint* point = level ? level->NextLevelPoint() : nullptr) point->SetEnabled(false);
}

bool TwMissionsManager::LevelContainsAnimalType(AnimalType animalType) const {
  const LevelManager* levelManager = LevelManager::Instance();
  return levelManager && levelManager->IsLevelContainsAnimalType(animalType);
}

bool TwMissionsManager::IsTutorialLevel() const {
  const LevelManager* levelManager = LevelManager::Instance();
  return !levelManager || levelManager->IsTutorialLevel();
}

void TwMissionsManager::NotifyLevelMissionCompleted() {
  if (LevelManager* levelManager = LevelManager::Instance()) levelManager->OnMissionCompleted();
}

int32_t TwMissionsManager::PlayerLevel() const {
  const ExperienceSystem* experience = ExperienceSystem::Instance();
  // Falls back to level 1, so without an experience system a ReachLevel mission with a Value of 1
  // ends as soon as it starts.
  return experience ? experience->CurrentLevel() : 1;
}

int32_t TwMissionsManager::PlayerFullMoney() const {
  const GameManager* game = GameManager::Instance();
  const TwGameCurrency* money = game ? game->Money() : nullptr;
  // Falls back to 0, which makes a CollectMoney mission count from nothing.
  return money ? money->CurrentFullAmount() : 0;
}

// The step is the zero-based mission index, the same number that ReportStepCompleted sends for
// that mission.
void TwMissionsManager::ReportStepStarted(int32_t step) {
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->OnTutorialStepStarted(step);
}

// Sent when the mission ends, before the delay that leads to its reward.
void TwMissionsManager::ReportStepCompleted(int32_t step) {
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->OnTutorialStepCompleted(step);
}

}  // namespace Tidewell
