#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/CatalogueEnums.h"
#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "engine/data/ResponseList.h"
#include "progression/Milestone.h"

class AnimalTypeChannelSO;
class AreaTypeEventChannelSO;
class MilestoneDisplay;
class ShrinkedArea;

// The shop zone of one wild area. Counts the creatures of the area that are sold (or, when the game
// settings say so, placed in gardens) against its milestones. Reaching the current milestone's target
// makes the zone upgradable (further creatures are ignored); Upgrade gains the milestone's XP and
// restarts the count at 0 for the next milestone. The milestone index and count are saved under
// _keyLevel and _keySavingCounter.
//
// A zone is initialised once per scene: the first Init loads the saved state and restores the passed
// milestones' items; later calls change nothing, so progress not yet saved is never replaced by the
// saved values and passed upgrades are never applied twice.
class Zone : public engine::Component {
 public:
  static void Describe(engine::Describer<Zone>& d);

  // --- settings ---
  ::AreaType _areaType = ::AreaType::Area1;  // Area1 marks the first zone, initialised at start
  std::vector<Milestone> _milestones;        // in order
  engine::Ref<::MilestoneDisplay> _milestoneDisplay;
  engine::Ref<ShrinkedArea> _firstShrinkedArea;  // optional; set up whenever the zone is initialised
  std::string _keySavingCounter;
  std::string _keyLevel;
  AreaTypeEventChannelSO* _onZoneUpgradeChannel = nullptr;  // raised with _areaType on each upgrade
  AnimalTypeChannelSO* _onAnimalSellChannel = nullptr;
  AnimalTypeChannelSO* _onAnimalPlacedChannel = nullptr;
  engine::ResponseList OnUpgrade;  // invoked on each upgrade
  // Raised whenever the count, the milestone or the upgradable state changes (the display listens).
  engine::Event<> OnMilestoneStateChange;

  // Loads the saved index and count and restores the items of the passed milestones (once per scene).
  void Init();
  // Counts one creature of `animalType`; other creatures, and every creature while upgradable, are
  // ignored.
  void UpdateSelledCounter(AnimalType animalType);
  // Gains the current milestone's XP and moves on to the next milestone; nothing unless upgradable.
  void Upgrade();
  // Writes the index and count unless both are 0; a failure is reported as "zone" + the area number.
  void Save();
  // Forgets the zone's saved index and count (both keys deleted): a level end. Reported like Save.
  void DeleteSave();
  // The saved milestone index (0 when none).
  int32_t GetCurrentMilestoneIndex() const;
  // The XP of the milestones below the saved milestone index.
  int32_t GetTotalXpGained() const;

  // --- properties ---
  ::AreaType AreaType() const { return _areaType; }
  ::MilestoneDisplay* MilestoneDisplay() const { return _milestoneDisplay.Get(); }
  int32_t MilestoneIndex() const { return _milestoneIndex; }
  bool IsUpgradeAvailable() const { return _isUpgradeAvailable; }
  bool IsInitialized() const { return _isInitialized; }
  int32_t TotalMilestones() const { return static_cast<int32_t>(_milestones.size()); }
  bool IsMilestonesOver() const { return _milestoneIndex >= TotalMilestones(); }
  // The milestone being counted; null once the milestones are over (or for a negative saved index).
  const Milestone* CurrentMilestone() const;
  int32_t CurrentMilestoneSellCounter() const { return _currentSellCounter; }
  // The current milestone's SellAmount; 0 when there is none.
  int32_t CurrentMilestoneSellTarget() const;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void RestorePassedMilestones();
  // Makes the zone upgradable when the current target is reached; true when it just became so.
  bool CheckMilestone();
  bool CountsPlacements() const;

  int32_t _currentSellCounter = 0;
  int32_t _milestoneIndex = 0;
  bool _isUpgradeAvailable = false;
  bool _isInitialized = false;
  engine::Subscription _counting;  // the counting channel joined on enable
};
