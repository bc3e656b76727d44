/*
 * Keeps a text label in step with the money by listening to a channel instead of polling. OnEnable
 * subscribes UpdateValue, OnDisable drops the subscription, and both the channel and Start lead to
 * the same refresh.
 */
#include "core/TwGameCurrencyDisplay.h"

#include "engine/data/Registry.h"

namespace Tidewell {

void TwGameCurrencyDisplay::Describe(engine::Describer<TwGameCurrencyDisplay>& d) {
  d.Field("_currencyChangedChannel", &TwGameCurrencyDisplay::_currencyChangedChannel,
          engine::Requirement::Required)
      .Field("currency", &TwGameCurrencyDisplay::currency, engine::Requirement::Required)
      .Field("txtValue", &TwGameCurrencyDisplay::txtValue, engine::Requirement::Required)
      .Operation("UpdateValue", &TwGameCurrencyDisplay::UpdateValue);
}

void TwGameCurrencyDisplay::OnEnable() {
  if (_currencyChangedChannel)
    _subscriptions.Add(_currencyChangedChannel->Subscribe(this, &TwGameCurrencyDisplay::UpdateValue));
}

void TwGameCurrencyDisplay::OnDisable() {
  _subscriptions.Reset();
}

void TwGameCurrencyDisplay::Start() {
  // Fills the label without waiting for a raise, since the amount may not change for a while.
  UpdateValue();
}

void TwGameCurrencyDisplay::UpdateValue() {
  if (currency && txtValue) txtValue->SetText(currency->GetSimplifyAmount());
}

}  // namespace Tidewell
