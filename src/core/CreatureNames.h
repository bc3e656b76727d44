#pragma once

#include <string>

#include "core/CatalogueEnums.h"

// How the game's texts write a creature: "small caterpillar", plural "small caterpillars". A value
// outside the catalogue's kinds reads "AnimalType(<value>)" in both.
std::string CreatureDisplayName(AnimalType type);
std::string CreaturePluralName(AnimalType type);
