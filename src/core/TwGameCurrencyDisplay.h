#pragma once

#include "core/EventChannels.h"
#include "core/TwGameCurrency.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "engine/ui/TextLabel.h"

namespace Tidewell {

// Shows the money in its short form, refreshed on every raise of the money-changed channel while
// enabled, and once at start.
class TwGameCurrencyDisplay : public engine::Component {
 public:
  static void Describe(engine::Describer<TwGameCurrencyDisplay>& d);

  // --- settings ---
  VoidEventChannelSO* _currencyChangedChannel = nullptr;
  engine::Ref<TwGameCurrency> currency;
  engine::Ref<engine::TextLabel> txtValue;

  // Writes the money's short form into txtValue.
  void UpdateValue();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  engine::Subscriptions _subscriptions;  // the channels heard while enabled
};

}  // namespace Tidewell
