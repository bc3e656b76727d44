#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/CatalogueEnums.h"
#include "engine/data/RegistryFwd.h"
#include "presentation/PointType.h"
#include "progression/MissionType.h"

namespace Tidewell {

// One mission of a level's list (LevelMissionsData::Missions): what it counts, its target, and what it
// shows and switches while it runs. Authored data, read-only during play. Delays are seconds of game
// time, added to the missions manager's own delays when their flag is set.
struct MissionData {
  std::string Name;  // carried in the data; nothing reads it
  MissionType Type = MissionType::CatchAnimal;
  // The mission ends when its count is at least Value; for ReachLevel, the player level to reach.
  int32_t Value = 0;
  int32_t XpReward = 0;              // carried in the data; nothing reads it
  bool ContainsSlider = false;       // the mission button shows a progress slider
  bool ToEnableMissionText = false;  // show MissionText while the mission runs
  std::string MissionText;
  // The wild area counted by CatchAnimal and DropAnimal; also where the camera and arrow point.
  ::AreaType AreaType = ::AreaType::Area1;
  bool UsingAreaAnimal = false;  // carried in the data; nothing reads it
  // At start, one high-priority customer wish per entry, for the creature of that area.
  std::vector<::AreaType> SpawnedCostumersRequestedAnimals;
  // At start, each entry no customer in the shop accounts for yet becomes a high-priority wish.
  std::vector<::AreaType> ValidateCostumersInShop;
  bool ToSetCustomersSpeed = false;  // customers move at CustomersSpeedMultiple while it runs
  float CustomersSpeedMultiple = 1.0f;
  bool EnableCameraOnStart = false;      // show the mission camera on the goal at start
  bool ToOverrideEnabledCamera = false;  // the camera targets EnabledCameraOverride instead
  PointType EnabledCameraOverride = PointType::None;
  bool ToPointTowardsTarget = false;        // show the waypoint arrow to the goal
  bool ToEnablePointerAboveTarget = false;  // carried in the data; nothing reads it
  bool ShowClickIndication = false;         // carried in the data; nothing reads it
  bool AddDelayBeforeMissionStart = false;
  float MissionStartDelayAddition = 0.0f;
  bool AddDelayBeforeEnablingPointer = false;
  float MissionPointerStartDelayAddition = 0.0f;
  bool AddDelayBeforeDisablingCamera = false;
  float DisableCameraDelayAddition = 0.0f;
  bool AddDelayBeforeMissionEnd = false;  // extra wait between the mission's end and its reward
  float MissionEndDelayAddition = 0.0f;
  bool ToEnableCustomerSpawnLogicOnFinish = false;  // finishing it switches customers on (ends the tutorial)
  bool ToEnableAdsOnFinish = false;                 // finishing it raises the tutorial-finished channel
  int32_t ShrinkedAreaIndex = 0;  // the garden the camera and arrow point at for garden missions

  static void Describe(engine::Describer<MissionData>& d);
};

}  // namespace Tidewell
