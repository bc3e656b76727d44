#pragma once

#include <cstdint>

#include "character/PickableItem.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace Tidewell {
class TwMoveWithCurve;
}

// A coin left by a payment (on the coin template): it flies to its landing point, and the keeper who
// walks over it adds its value to the money. Its curve mover must keep the coin active when the landing
// flight ends.
class PickableCoin : public PickableItem {
 public:
  static void Describe(engine::Describer<PickableCoin>& d);

  // --- settings ---
  engine::Ref<Tidewell::TwMoveWithCurve> moveWithCurve;

  // Right after the spawner activated it: a coin of 0 switches itself off; otherwise it flies from
  // where it is to `posTarget` through `posCurve` (straight onto it without a curve point).
  void Init(int32_t value, const engine::Vec3& posTarget, engine::SceneObject* posCurve);
  // Adds the value to the money (not instantly), sends a HUD coin and counts CollectMoney.
  void OnItemPicked() override;

  int32_t Value() const { return value; }

 private:
  int32_t value = 0;
};
