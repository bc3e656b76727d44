#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class TextLabel;
}
namespace Tidewell {
class TwTimer;
}

// A floating display of recent income: "+ " and the sum of the amounts added since it last cleared,
// hidden again when its timer runs out. Income in the first thresholdStartTime seconds of game time
// (the money loaded at start) is not shown. One per scene; reach it through Instance() from Start on.
class MoneyIndicator : public engine::Component {
 public:
  static MoneyIndicator* Instance();
  static void Describe(engine::Describer<MoneyIndicator>& d);

  // --- settings ---
  engine::Ref<Tidewell::TwTimer> timer;
  engine::Ref<engine::SceneObject> canvas;
  engine::Ref<engine::TextLabel> txtMoneyValue;
  float thresholdStartTime = 2;      // seconds of game time
  bool listenToMoneyChange = false;  // show every credited increase of the money

  void AddAmountToMoneyCanvas(int32_t amount);
  // The timer ran out: the sum starts again from 0 and the display hides.
  void ClearMoney();
  void UpdateUI();
  bool IsStartTime() const;
  int32_t CurrentMoneyAmount() const { return currentMoneyAmount; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  std::string _text;
  int32_t currentMoneyAmount = 0;
};
