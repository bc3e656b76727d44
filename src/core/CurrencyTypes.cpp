/*
 * Registers the currency component and its display with the engine's type registry under fixed
 * string names.
 */
#include "core/GameTypes.h"
#include "core/TwGameCurrency.h"
#include "core/TwGameCurrencyDisplay.h"
#include "engine/data/Registry.h"

void RegisterCurrencyTypes(engine::TypeRegistry& r) {
  r.Component<Tidewell::TwGameCurrency>("TwGameCurrency");
  r.Component<Tidewell::TwGameCurrencyDisplay>("TwGameCurrencyDisplay");
}
