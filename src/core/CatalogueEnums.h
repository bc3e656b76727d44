#pragma once

#include <cstdint>

// Creature kinds. Stored and saved as their integer value, so the values never change.
enum class AnimalType : int32_t {
  Ant = 0,
  LadyBug = 1,
  Bee = 2,
  Frog = 3,
  Mantis = 4,
  Spider = 5,
  TRex = 6,
  Caterpillar = 7,
  CaterpillarSmall = 8,
  SpiderSmall = 9,
  AntRare = 10,
  Snail = 11,
  Gecko = 12,
  MantisRare = 13,
  BeeRare = 14,
};

// The wild areas of a level (and the zones that match them). A level's AreasData is indexed by this value.
enum class AreaType : int32_t {
  Area1 = 0,
  Area2 = 1,
  Area3 = 2,
  Area4 = 3,
};

// The enumerator's name ("Bee"), or "AnimalType(unknown)" for a value outside the list; for messages.
const char* AnimalTypeName(AnimalType type);
