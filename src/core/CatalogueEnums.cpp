/*
 * Turns a creature kind into text for messages, with one case per enumerator and no lookup table
 * to keep in numeric order.
 */
#include "core/CatalogueEnums.h"

const char* AnimalTypeName(AnimalType type) {
  switch (type) {
    case AnimalType::Ant:
      return "Ant";
    case AnimalType::LadyBug:
      return "LadyBug";
    case AnimalType::Bee:
      return "Bee";
    case AnimalType::Frog:
      return "Frog";
    case AnimalType::Mantis:
      return "Mantis";
    case AnimalType::Spider:
      return "Spider";
    case AnimalType::TRex:
      return "TRex";
    case AnimalType::Caterpillar:
      return "Caterpillar";
    case AnimalType::CaterpillarSmall:
      return "CaterpillarSmall";
    case AnimalType::SpiderSmall:
      return "SpiderSmall";
    case AnimalType::AntRare:
      return "AntRare";
    case AnimalType::Snail:
      return "Snail";
    case AnimalType::Gecko:
      return "Gecko";
    case AnimalType::MantisRare:
      return "MantisRare";
    case AnimalType::BeeRare:
      return "BeeRare";
  }
  // The switch has no default, so a value outside the enum, such as 15 cast from stored data,
  // drops out of it and ends here.
  return "AnimalType(unknown)";
}
