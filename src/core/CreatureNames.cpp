/*
 * Turns a creature type into its singular or plural text by table lookup; both public functions
 * share one helper and differ in the column they pass.
 */
#include "core/CreatureNames.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

// BeeRare must stay the highest enumerator. A kind without a row would leave null pointers at the
// table's end, and building a std::string from null is undefined.
constexpr size_t kKindCount = static_cast<size_t>(AnimalType::BeeRare) + 1;

// By AnimalType value: singular, plural.
constexpr std::array<std::array<const char*, 2>, kKindCount> kCreatureNames = {{
    {"ant", "ants"},
    {"ladybug", "ladybugs"},
    {"bee", "bees"},
    {"frog", "frogs"},
    {"mantis", "mantises"},
    {"spider", "spiders"},
    {"t-rex", "t-rexes"},
    {"caterpillar", "caterpillars"},
    {"small caterpillar", "small caterpillars"},
    {"small spider", "small spiders"},
    {"rare ant", "rare ants"},
    {"snail", "snails"},
    {"gecko", "geckos"},
    {"rare mantis", "rare mantises"},
    {"rare bee", "rare bees"},
}};

std::string NameForm(AnimalType type, size_t form) {
  const auto value = static_cast<int32_t>(type);
  // Range check before indexing: -1 reads "AnimalType(-1)".
  if (value < 0 || static_cast<size_t>(value) >= kCreatureNames.size())
    return "AnimalType(" + std::to_string(value) + ")";
  return kCreatureNames[static_cast<size_t>(value)][form];
}

}  // namespace

std::string CreatureDisplayName(AnimalType type) {
  return NameForm(type, 0);
}

std::string CreaturePluralName(AnimalType type) {
  return NameForm(type, 1);
}
