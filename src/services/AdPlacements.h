#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <string_view>

// The placement names the game passes to the ads SDK (the publisher's reports group ads by them).
namespace AdPlacements {

inline constexpr std::string_view kInterstitial = "default";  // every interstitial
inline constexpr std::string_view kBike = "Bike";             // the bike station's rewarded ride
inline constexpr std::string_view kUpgrade = "upgrade";       // an upgrade button without a name of its own

// A keeper or machine upgrade offered for a video: "upgrade:RopesAmount:level2", "upgrade:Ant:level1".
// `name`: the upgrade type's or the creature type's name; `currentLevel`: the level before the upgrade.
inline std::string Upgrade(std::string_view name, int32_t currentLevel) {
  return fmt::format("upgrade:{}:level{}", name, currentLevel);
}

}  // namespace AdPlacements
