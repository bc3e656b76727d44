#pragma once

#include "presentation/IconUIController.h"

// The coin icon that flies to the money counter (CoinUIManager's Target).
class CoinUIHandler : public IconUIController {
 public:
  static void Describe(engine::Describer<CoinUIHandler>& /*d*/) {}

  engine::SceneObject* GetTarget() override;
};
