#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/CatalogueEnums.h"
#include "core/EventChannels.h"
#include "core/GameModules.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "engine/data/ResponseList.h"
#include "progression/MissionData.h"
#include "progression/MissionType.h"

class LevelMissionsData;

namespace engine {
class TextLabel;
}

namespace Tidewell {

// Runs a level's ordered mission list one mission at a time. Every part of the game where a counted
// event happens reports it with ProceedValue; a report counts only when it matches the running mission.
// A mission ends when its count reaches its Value; delayEndMission seconds later it gives its reward
// (switching customers or ads on when its data says so) and the next mission starts delayStartMission
// seconds after that. On a first play of a level the first mission waits for the instructions popup.
// One per scene; reach it through Instance() from Start onwards. All delays are seconds of game time.
//
// Mission index: -1 while waiting for the instructions popup, then 0.. while missions run; at or past
// the number of missions they are over (counts are ignored, no mission starts, IsMissionEnded is true).
class TwMissionsManager : public engine::Component, public GameModule {
 public:
  std::optional<SaveSlot> ModuleSaveSlot() const override { return SaveSlot::Missions; }
  void SaveModule() override { Save(); }

  // The scene's missions manager, or null when there is none.
  static TwMissionsManager* Instance();

  static void Describe(engine::Describer<TwMissionsManager>& d);

  // The value saved for `missionIndex` in a list of `missionCount` missions: index - 1 while missions
  // remain (a loaded game restarts the running mission, since loading adds 1), index + 1 once they are
  // over. Never below -1, the "no mission started yet" value, so a save made while the instructions
  // popup is waiting reads back as a first play.
  static int32_t SavedIndexFor(int32_t missionIndex, int32_t missionCount);

  // --- settings ---
  bool _useMissionText = true;                       // mission texts are shown at all
  engine::Ref<engine::SceneObject> _objMissionText;  // the mission text panel
  engine::Ref<engine::TextLabel> _txtMissionText;    // the mission text
  float delayEnableCamera = 1.0f;                    // start of a mission -> the mission camera
  float delaySpawnCustomers = 0.0f;                  // start of a mission -> its customers are queued
  float delayEnableMissionText = 0.0f;               // after the camera and arrow waits -> the text
  float delayEnablePointTowards = 2.0f;              // after the camera wait -> the waypoint arrow
  float delayStartMission = 2.0f;                    // between two missions
  float delayEndMission = 1.0f;                      // a mission's end -> its reward
  float delayShowInstructionsTutorial = 1.0f;        // first play -> the instructions popup
  std::string keySaving = "missionIndex";            // save key of the mission index
  VoidEventChannelSO* _showInstructionsPopupChannel = nullptr;      // raised to show the instructions
  VoidEventChannelSO* _onClosedInstructionsPopupChannel = nullptr;  // raised by the popup when closed
  VoidEventChannelSO* _onTutorialFinishedChannel =
      nullptr;                      // raised when a ToEnableAdsOnFinish mission finishes
  engine::ResponseList OnProgress;  // invoked on every count
  engine::ResponseList OnReward;    // invoked when a mission's reward is given
  // Invoked when a mission starts running (the mission button pops in), with the creature of the
  // mission's wild area for a catch or drop mission and without an argument for the others. A mission
  // that cannot be done with what the player has ends as it starts and invokes neither list.
  engine::ResponseList OnMissionStart;
  // Invoked when a mission that started running ends (its reward follows after delayEndMission).
  engine::ResponseList OnMissionEnd;

  // Starts the level's missions from the saved index (-1 when none is saved): switches the customers'
  // spawn logic as the data asks (its tutorial phase only on the tutorial level, the first play of
  // the first level), hides the next-level point, then either shows the instructions popup
  // after delayShowInstructionsTutorial (first play; the first mission starts when the popup is closed)
  // or starts the next mission. Null data counts as missions over. Called by the level manager when the
  // level is built; `missionsData` must outlive the scene (data assets do).
  void Init(const LevelMissionsData* missionsData);

  // One counted event. Counts only when missions remain, `missionType` is the running mission's type
  // and the mission has not ended; invokes OnProgress and ends the mission once the count reaches its
  // Value.
  void ProceedValue(MissionType missionType);
  // The same, for a creature: counts only when the current level has a wild area of `animalType`.
  void ProceedValue(MissionType missionType, AnimalType animalType);
  // The same, for a wild area: counts only when `areaType` is the running mission's AreaType.
  void ProceedValue(MissionType missionType, AreaType areaType);

  // Gives the running mission's reward once it has ended: invokes OnReward, lets the level manager
  // re-evaluate the gate and chooses the next mission. Nothing when missions are over, the mission has
  // not ended or the reward was already given. Called when a mission finishes and by the reward button.
  void GetReward();

  // Skips ahead to the first mission of `missionType` at or after the current one, when it lies after
  // the current mission and its Value equals `missionValue`: the mission just before it becomes the
  // current one and ends at once, so the found mission starts next. Called by a zone whose milestone
  // became upgradable, with ReachLevel and the player level + 1.
  void JumpToNextMissionOfType(MissionType missionType, int32_t missionValue);

  // Shows the mission camera when the running mission asks for it and has not ended.
  void EnableMissionCamera();

  // The mission text panel for guidance that goes on after the list is over (the end of a level):
  // shows `text` when mission texts are used at all, otherwise keeps the panel hidden. While missions
  // run the list owns the panel, and its own texts replace whatever was shown.
  void ShowMissionText(const std::string& text);
  void HideMissionText();

  // Part of the central save: writes SavedIndexFor(index) under keySaving; a failure is reported as
  // "mission".
  void Save();
  // Called when a level is finished: the index becomes 0 and the saved key is deleted, so the next
  // level starts with its instructions popup (a save made afterwards keeps that).
  void Clear();
  // Debug tools: writes the value a save at `missionIndex` of `levelMissionsData` would write.
  void DebugSave(int32_t missionIndex, const LevelMissionsData* levelMissionsData);

  // --- read-only state ---
  // The running (or next, between missions) mission; null while waiting for the instructions popup and
  // once missions are over.
  const MissionData* CurrentMission() const;
  int32_t CurrentMissionIndex() const { return _missionIndex; }
  // The running mission's count.
  int32_t CurrentValue() const { return _currentValue; }
  // How far the running mission is, from 0 to 1: its count over its Value. A ReachLevel mission counts
  // whole player levels, which can take many minutes each, so its progress follows the experience
  // instead: the share gathered of what lies between the start of the player level it started at and
  // the level to reach. 1 once the mission has ended (and once missions are over), 0 between missions.
  float CurrentProgress() const;
  // Missions over, or the count has reached the running mission's Value. False while waiting for the
  // instructions popup (no mission has started).
  bool IsMissionEnded() const;
  // No mission data, no missions, or the index at or past the number of missions.
  bool IsMissionsOver() const;
  bool IsFirstMissions() const { return _missionIndex == 0 || _missionIndex == 1; }
  bool IsFirstTime() const { return _missionIndex == -1; }
  // True from the moment the next mission is chosen until it starts.
  bool IsDelayBeforeMissionStart() const { return _isDelayBeforeMissionStart; }

  // The last switch the missions sent to the customers' spawn logic; none before the first.
  std::optional<bool> LastSpawnBrainSwitch() const { return _lastSpawnBrainSwitch; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // A mission end waiting for its reward: which mission ended, and when its finish is due.
  struct PendingFinish {
    int64_t dueTicks = 0;
    int32_t missionIndex = 0;
  };

  int32_t MissionCount() const;
  const MissionData* MissionAt(int32_t index) const;

  // Chooses the next mission: the index moves on by one and the mission starts after delayStartMission
  // (plus its MissionStartDelayAddition when it has AddDelayBeforeMissionStart).
  void StartNextMission();
  void StartMission();
  void EndCurrentMission();
  void FinishMission();
  void ShowInstructionsPopup();
  void OnClosedInstructionsPopup();

  // Scheduled steps of a running mission; each re-checks the state when it runs.
  void EnablePointTowards();
  void SpawnMissionCustomers();
  void EnableMissionText();

  // Whether the running level still lets the player do `mission` with what carries over from earlier
  // levels (see the rule in the source).
  bool CanBeDone(const MissionData& mission) const;
  float ReachLevelProgress(const MissionData& mission) const;

  void ReportSavingError() const;
  void SetMissionTextShown(bool shown, const std::string& text);

  // --- calls into other parts of the game, each through that part's instance when there is one ---
  void SetCustomersSpawnBrain(bool enabled);
  void ForceSpawnCustomers(const std::vector<AreaType>& areaTypes);
  void ValidateCustomersInShop(const std::vector<AreaType>& areaTypes);
  void WaypointDisablePointTowards();
  void WaypointInit();
  void WaypointEnableMissionTarget();
  void WaypointDisableCurrentMissionIndicators();
  void CameraEnableMissionCamera();
  void HideNextLevelPoint();
  bool LevelContainsAnimalType(AnimalType animalType) const;
  bool IsTutorialLevel() const;
  void NotifyLevelMissionCompleted();
  int32_t PlayerLevel() const;
  int32_t PlayerFullMoney() const;
  void ReportStepStarted(int32_t step);
  void ReportStepCompleted(int32_t step);

  const LevelMissionsData* _levelMissionsData = nullptr;
  int32_t _missionIndex = -1;
  int32_t _currentValue = 0;
  bool _isDelayBeforeMissionStart = false;
  double _missionStartTime = 0.0;  // seconds of game time the running mission started
  int32_t _missionStartLevel = 1;  // the player level when the running mission started
  bool _isCleared = false;         // Clear ran: the level is finished, its next save means "first play"
  bool _isWaitingForInstructions = false;       // a first play waits for the instructions popup's close
  bool _isMissionShown = false;                 // OnMissionStart ran for the mission that runs now
  std::vector<PendingFinish> _pendingFinishes;  // in scheduling order
  std::optional<bool> _lastSpawnBrainSwitch;
  engine::Subscriptions _subscriptions;  // the channels heard while enabled
};

}  // namespace Tidewell
