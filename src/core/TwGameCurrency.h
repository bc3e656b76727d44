#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "core/EventChannels.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "engine/data/ResponseList.h"

namespace Tidewell {

// The player's money. Earned in small amounts that are credited one scheduled step per amount after a
// short delay, spent by paying exact sums. Every change of the amount raises the money-changed channel.
// Reached as GameManager's Money.
class TwGameCurrency : public engine::Component {
 public:
  static void Describe(engine::Describer<TwGameCurrency>& d);

  // --- settings ---
  VoidEventChannelSO* _currencyChangedChannel = nullptr;  // raised after every change of the amount
  int32_t initialAmount = 0;                              // money of a new game (nothing saved)
  float delayAddition = 0.0f;                             // seconds before a non-instant addition is credited
  std::string savingKey;                                  // save-store key of the amount
  engine::ResponseList OnValueIncreased;                  // takes an int32: the size of each increase

  // Read-only notifications for tools that keep a ledger of the money (the simulator). Raised after
  // the change: OnCredited with the increase one crediting step made (top-ups included), OnToppedUp
  // with the addition a top-up queued, OnPaid with every successful payment.
  engine::Event<int32_t> OnCredited;
  engine::Event<int32_t> OnToppedUp;
  engine::Event<int32_t> OnPaid;

  int32_t CurrentAmount() const { return currentAmount; }
  // The amount plus the additions not yet credited (counted without the multiplier).
  int32_t CurrentFullAmount() const;
  // Applied to each addition when it is credited (rounded up). 1 unless something changes it.
  float MoneyMultiple() const { return _moneyMultiple; }
  void SetMoneyMultiple(float multiple) { _moneyMultiple = multiple; }

  // Sets the amount to the saved one, or initialAmount when nothing is saved. Goes through the same
  // path as every change: raises the channel, and OnValueIncreased gets the whole loaded amount.
  // Called once by the game manager's start-up.
  void Load();
  // Writes the amount under savingKey, counting the additions still waiting to be credited, so that
  // coins picked up just before a pause or quit are not lost. A failure is reported as "money".
  void Save();
  // Debug tools: writes `amount` as the saved money (failure reported as "money").
  void DebugSave(int32_t amount);

  // Queues `valueToAdd` (ignored below 1) and schedules one crediting step: at once (next scheduled-call
  // phase) when `isInstant`, else after delayAddition seconds. Each step credits the oldest pending
  // amount, whichever call scheduled it.
  void AddToCurrency(int32_t valueToAdd, bool isInstant);
  // Pending additions do not count.
  bool CanPay(int32_t amountToPay) const { return currentAmount >= amountToPay; }
  // Subtracts `amountToPay` and returns true, or returns false and changes nothing when the amount is
  // smaller.
  bool Pay(int32_t amountToPay);
  // Tops the amount up, instantly, to `amountToPay` when it is smaller (the upgrade tutorials).
  void AddRemainingAmountForPay(int32_t amountToPay);
  // The amount in its short form ("1.5K").
  std::string GetSimplifyAmount() const;

 private:
  // The one place the amount changes: remembers the previous amount, raises the channel, then reports
  // an increase to OnValueIncreased.
  void SetCurrentAmount(int32_t value);
  // One scheduled crediting step: credits the oldest pending addition, times the multiplier.
  void PerformAddition();
  // What `amount` becomes once `addition` is credited: + ceil(multiplier x addition) in single
  // precision, held at the largest int32 instead of wrapping round.
  int32_t Credited(int32_t amount, int32_t addition) const;
  bool WriteAmount(int32_t amount);

  int32_t currentAmount = 0;
  int32_t prevAmount = 0;
  std::deque<int32_t> queueAddition;  // added, not yet credited; oldest first
  int32_t queueSumValue = 0;          // sum of queueAddition
  float _moneyMultiple = 1.0f;
};

}  // namespace Tidewell
