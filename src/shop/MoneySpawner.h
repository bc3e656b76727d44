#pragma once

#include <cstdint>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class ObjectPool;
}

// Turns a payment into at most two coins (see GetCoinVal) that fly out of _posSpawn and land on a
// circle around it. Money is earned only when the keeper picks the coins up.
class MoneySpawner : public engine::Component {
 public:
  static constexpr float MONEY_DIVIDER_VALUE = 1.5f;

  static void Describe(engine::Describer<MoneySpawner>& d);

  // --- settings ---
  float _coinRadius = 2;                          // metres from _posSpawn to where coins land
  engine::Ref<engine::ObjectPool> _objectPooler;  // coins (each with a PickableCoin)
  // Seconds to wait after each coin, as a function of the seconds since the payment's first coin.
  engine::AnimationCurve _spawnRateAnimationCurve;
  float _posY = 0;                             // landing height of the coins (world)
  engine::Ref<engine::SceneObject> _posCurve;  // control point of the coins' flight
  engine::Ref<engine::SceneObject> _posSpawn;  // where coins appear; none: this object

  // Raised when all coins of one payment are out (after the wait that follows the last coin).
  engine::Event<> OnSpawnCompleted;
  // Raised by SpawnMoney with the amount asked for (before any coin is out).
  engine::Event<int32_t> OnSpawnRequested;
  // Raised by SpawnCoin with the coin's value once the coin is out.
  engine::Event<int32_t> OnCoinSpawned;

  // Starts paying out `amount` after `spawnDelay` seconds. With `updateMoneyIndicator` the money
  // indicator shows the amount. An amount of 0 (without delay) completes before this returns.
  void SpawnMoney(int32_t amount, float spawnDelay, bool updateMoneyIndicator);
  // The next coin's value: the integer part of min(remaining, max(total / 1.5, 1)), never more than
  // `remainingAmount`; 0 when nothing remains.
  static int32_t GetCoinVal(int32_t remainingAmount, int32_t totalAmount);
  void SpawnCoin(int32_t value);
  // A point on the circle of _coinRadius around `spawnPos`, at height _posY.
  engine::Vec3 GetRandomCirclePoint(const engine::Vec3& spawnPos);

  engine::Vec3 SpawnPosition() const;

  void Start() override;

 private:
  engine::Routine SpawnRoutine(int32_t amount, float spawnDelay);
};
