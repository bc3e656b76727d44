#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/data/RegistryFwd.h"

class ZoneUnlockItem;
class ZoneUpgradeItem;

// One step of a zone: the creatures to count, the XP the upgrade past it gives, and what it opens.
struct Milestone {
  int32_t SellAmount = 0;
  int32_t XpReward = 0;
  engine::Ref<ZoneUnlockItem> ToUnlock;    // shown once the milestone is passed
  engine::Ref<ZoneUpgradeItem> ToUpgrade;  // applied once the milestone is passed, when ToUnlock is none

  static void Describe(engine::Describer<Milestone>& d);
};
