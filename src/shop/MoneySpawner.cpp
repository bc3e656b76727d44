/*
 * Pays out an amount as a series of pooled coins that land on a circle around the spawn point.
 * SpawnMoney announces the amount and starts a routine, which splits it with GetCoinVal and paces
 * the coins by a curve. Each call has its own routine and its own remainder, so payouts can
 * overlap.
 */
#include "shop/MoneySpawner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "engine/pool/ObjectPool.h"
#include "shop/MoneyIndicator.h"
#include "shop/PickableCoin.h"

void MoneySpawner::Describe(engine::Describer<MoneySpawner>& d) {
  d.Field("_coinRadius", &MoneySpawner::_coinRadius)
      .Field("_objectPooler", &MoneySpawner::_objectPooler, engine::Requirement::Required)
      .Field("_spawnRateAnimationCurve", &MoneySpawner::_spawnRateAnimationCurve)
      .Field("_posY", &MoneySpawner::_posY)
      .Field("_posCurve", &MoneySpawner::_posCurve)
      .Field("_posSpawn", &MoneySpawner::_posSpawn);
}

void MoneySpawner::Start() {
  if (engine::ObjectPool* pool = _objectPooler.Get()) pool->Fill();
}

void MoneySpawner::SpawnMoney(int32_t amount, float spawnDelay, bool updateMoneyIndicator) {
  // The indicator shows the full amount at once, before the delay and before any coin exists.
  if (MoneyIndicator* indicator = MoneyIndicator::Instance(); indicator && updateMoneyIndicator) {
    indicator->AddAmountToMoneyCanvas(amount);
  }
  OnSpawnRequested.Raise(amount);
  StartRoutine(SpawnRoutine(amount, spawnDelay));
}

engine::Routine MoneySpawner::SpawnRoutine(int32_t amount, float spawnDelay) {
  if (spawnDelay > 0) co_await engine::WaitSeconds{spawnDelay};
  const int32_t total = amount;
  int32_t remaining = amount;
  // Taken after the initial delay, so the curve starts at 0 with the first coin.
  const double start = GetTime().Now();
  while (remaining > 0) {
    const int32_t value = GetCoinVal(remaining, total);
    SpawnCoin(value);
    // Reduced even when the pool had no coin to give, so the loop ends regardless. The coin values
    // add up to exactly the amount.
    remaining -= value;
    co_await engine::WaitSeconds{
        _spawnRateAnimationCurve.Evaluate(static_cast<float>(GetTime().Now() - start))};
  }
  // Comes after the wait that follows the last coin; an amount of 0 or less raises it without any
  // coin.
  OnSpawnCompleted.Raise();
}

int32_t MoneySpawner::GetCoinVal(int32_t remainingAmount, int32_t totalAmount) {
  if (remainingAmount <= 0) return 0;
  // The share comes from the total, not the remainder, so coins stay equal until the last. If the
  // divider were 10, a total of 25 would give 2.5, cut to 2: twelve coins of 2 and one of 1. The
  // floor of 1 keeps small totals from giving coins worth 0, which would keep the loop from
  // ending.
  const float share = std::max(static_cast<float>(totalAmount) / MONEY_DIVIDER_VALUE, 1.0f);
  const auto value = static_cast<int32_t>(std::min(static_cast<float>(remainingAmount), share));
  // Large integers can round up as floats: 16777219 becomes 16777220, and this cap takes the extra
  // 1 back.
  return std::min(value, remainingAmount);
}

engine::Vec3 MoneySpawner::SpawnPosition() const {
  return _posSpawn ? _posSpawn->GetTransform().Position() : GetTransform().Position();
}

void MoneySpawner::SpawnCoin(int32_t value) {
  engine::ObjectPool* pool = _objectPooler.Get();
  engine::SceneObject* object = pool ? pool->Get() : nullptr;
  if (!object) return;
  // Coins lie in the world, whoever paid: a pool kept on a customer must not carry them away when the
  // customer walks off and returns to its own pool.
  object->GetTransform().SetParent(nullptr, true);
  const engine::Vec3 spawnPos = SpawnPosition();
  // Moved before activation, so the coin does not appear where it was last used.
  object->GetTransform().SetPosition(spawnPos);
  object->SetActive(true);
  const engine::Vec3 landing = GetRandomCirclePoint(spawnPos);
  if (PickableCoin* coin = object->GetComponent<PickableCoin>()) {
    coin->Init(value, landing, _posCurve.Get());
    OnCoinSpawned.Raise(value);
  }
}

engine::Vec3 MoneySpawner::GetRandomCirclePoint(const engine::Vec3& spawnPos) {
  // A uniform point inside the unit circle by rejection, normalised to a direction.
  engine::Random& random = GetRandom();
  engine::Vec2 p{1, 0};
  for (int attempt = 0; attempt < 32; ++attempt) {
    const engine::Vec2 q{random.Range(-1, 1), random.Range(-1, 1)};
    const float len2 = glm::dot(q, q);
    // Points outside the circle are rejected because normalising them would favour the diagonals;
    // the lower bound avoids dividing by almost 0. If all attempts fail, the direction stays (1,
    // 0).
    if (len2 <= 1 && len2 > 1e-8f) {
      p = q / std::sqrt(len2);
      break;
    }
  }
  // Coins land on the rim, not inside: q = (0.3, 0.4) becomes (0.6, 0.8), and with radius 2 moves
  // x by 1.2 and z by 1.6. _posY is a world height, independent of the spawn point's.
  return {spawnPos.x + p.x * _coinRadius, _posY, spawnPos.z + p.y * _coinRadius};
}
