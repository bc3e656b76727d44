/*
 * Keeps an amount of money that grows through a queue and shrinks at once. AddToCurrency stores an
 * addition and schedules PerformAddition, which credits the oldest one by way of Credited, while
 * Pay subtracts directly. Loading, crediting and paying all go through SetCurrentAmount, so
 * listeners hear of them in the same way. Save writes what the amount will be once the queue has
 * drained, and leaves the live state alone.
 */
#include "core/TwGameCurrency.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/GameManager.h"
#include "core/SaturatingMath.h"
#include "engine/core/Services.h"
#include "engine/data/Registry.h"
#include "engine/services/SaveStore.h"
#include "framework/TwUtilities.h"

namespace Tidewell {

namespace {
constexpr int32_t kMaxAmount = std::numeric_limits<int32_t>::max();
}  // namespace

void TwGameCurrency::Describe(engine::Describer<TwGameCurrency>& d) {
  d.Field("_currencyChangedChannel", &TwGameCurrency::_currencyChangedChannel, engine::Requirement::Required)
      .Field("initialAmount", &TwGameCurrency::initialAmount)
      .Field("delayAddition", &TwGameCurrency::delayAddition)
      .Field("savingKey", &TwGameCurrency::savingKey, engine::Requirement::Required)
      .Field("OnValueIncreased", &TwGameCurrency::OnValueIncreased);
}

int32_t TwGameCurrency::CurrentFullAmount() const {
  // Summed in 64 bits, because two large int32 values would overflow before the cap could apply.
  const int64_t full = int64_t{currentAmount} + queueSumValue;
  return full > kMaxAmount ? kMaxAmount : static_cast<int32_t>(full);
}

void TwGameCurrency::SetCurrentAmount(int32_t value) {
  prevAmount = currentAmount;
  currentAmount = value;
  if (_currencyChangedChannel) _currencyChangedChannel->RaiseEvent();
  if (currentAmount > prevAmount) OnValueIncreased.Invoke(currentAmount - prevAmount);
}

void TwGameCurrency::Load() {
  SetCurrentAmount(
      engine::LoadSaved(GetServices().saveStore, savingKey, initialAmount, engine::SaveAtLeast{0}));
}

bool TwGameCurrency::WriteAmount(int32_t amount) {
  engine::SaveStore* store = GetServices().saveStore;
  // A null store counts as a failed write and is reported like one.
  if (store && store->Save(savingKey, amount) == engine::SaveResult::Ok) return true;
  if (GameManager* gameManager = GameManager::Instance()) gameManager->OnSavingError("money");
  return false;
}

void TwGameCurrency::Save() {
  int32_t amount = currentAmount;
  // Rounds up per addition, as PerformAddition does: with a multiplier of 1.5, two additions of 1
  // take 10 to 12 and then 14, while one addition of 2 would give 13.
  for (int32_t pending : queueAddition) amount = Credited(amount, pending);
  WriteAmount(amount);
}

void TwGameCurrency::DebugSave(int32_t amount) {
  WriteAmount(amount);
}

void TwGameCurrency::AddToCurrency(int32_t valueToAdd, bool isInstant) {
  if (valueToAdd < 1) return;
  queueAddition.push_back(valueToAdd);
  queueSumValue = saturating::Add(queueSumValue, valueToAdd);
  Invoke(&TwGameCurrency::PerformAddition, isInstant ? 0.0f : delayAddition);
}

void TwGameCurrency::PerformAddition() {
  if (queueAddition.empty()) return;
  const int32_t addition = queueAddition.front();
  queueAddition.pop_front();
  // The sum saturates, so it can be lower than the queue's true total; the floor at 0 keeps later
  // subtractions from taking it negative.
  queueSumValue = std::max(saturating::Sub(queueSumValue, addition), 0);
  const int32_t before = currentAmount;
  SetCurrentAmount(Credited(currentAmount, addition));
  OnCredited.Raise(saturating::Sub(currentAmount, before));
}

int32_t TwGameCurrency::Credited(int32_t amount, int32_t addition) const {
  const float credit = std::ceil(_moneyMultiple * static_cast<float>(addition));
  // A double holds every int32 exactly, and the cap is tested before the cast, which is undefined
  // for values out of range.
  const double total = static_cast<double>(amount) + static_cast<double>(credit);
  return total >= kMaxAmount ? kMaxAmount : static_cast<int32_t>(total);
}

bool TwGameCurrency::Pay(int32_t amountToPay) {
  if (currentAmount < amountToPay) return false;
  SetCurrentAmount(currentAmount - amountToPay);
  OnPaid.Raise(amountToPay);
  return true;
}

void TwGameCurrency::AddRemainingAmountForPay(int32_t amountToPay) {
  if (currentAmount >= amountToPay) return;
  // Additions still pending do not reduce the shortfall: with 30 in hand and 100 to pay, 70 is
  // queued regardless.
  const int32_t topUp = saturating::Sub(amountToPay, currentAmount);
  AddToCurrency(topUp, true);
  OnToppedUp.Raise(topUp);
}

std::string TwGameCurrency::GetSimplifyAmount() const {
  return TwUtilities::SimplifyNumbers(currentAmount);
}

}  // namespace Tidewell
