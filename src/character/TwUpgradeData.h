#pragma once

#include <cstdint>

#include "engine/data/RegistryFwd.h"

namespace Tidewell {

// One rung of an upgrade ladder, authored in a data asset.
template <class T>
struct TwUpgradeData {
  int32_t Level = 0;  // rung number as shown (stations add one) and reported (analytics, ad placements)
  int32_t Cost = 0;   // price in money of upgrading into this rung
  T Value{};          // value in force while this rung is the current one
  bool IsLockedByLevel = false;  // buyable only from player level LevelLock on
  int32_t LevelLock = 0;

  static void Describe(engine::Describer<TwUpgradeData>& d) {
    d.Field("Level", &TwUpgradeData::Level)
        .Field("Cost", &TwUpgradeData::Cost)
        .Field("Value", &TwUpgradeData::Value)
        .Field("IsLockedByLevel", &TwUpgradeData::IsLockedByLevel)
        .Field("LevelLock", &TwUpgradeData::LevelLock);
  }
};

}  // namespace Tidewell
