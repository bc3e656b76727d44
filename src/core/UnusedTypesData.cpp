/*
 * Binds the list of types that may stay unplaced to its data fields; each entry must give a
 * reason.
 */
#include "core/UnusedTypesData.h"

#include "engine/data/Registry.h"

void UnusedTypeEntry::Describe(engine::Describer<UnusedTypeEntry>& d) {
  d.Field("Type", &UnusedTypeEntry::Type, engine::Requirement::Required)
      .Field("Reason", &UnusedTypeEntry::Reason, engine::Requirement::Required);
}

void UnusedTypesData::Describe(engine::Describer<UnusedTypesData>& d) {
  d.Field("Types", &UnusedTypesData::Types);
}
