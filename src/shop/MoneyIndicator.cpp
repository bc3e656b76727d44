/*
 * Adds up income and shows the running sum until a timer runs out. Amounts come from direct calls
 * or, if listenToMoneyChange is set, from the currency's OnCredited event; each one restarts the
 * timer, whose end calls ClearMoney. Start connects both events, so the timer and the
 * GameManager's money must be reachable by then.
 */
#include "shop/MoneyIndicator.h"

#include <fmt/format.h>

#include "core/GameManager.h"
#include "core/TwGameCurrency.h"
#include "engine/core/Callback.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/ui/TextLabel.h"
#include "framework/TwTimer.h"

namespace {
constinit engine::InstanceSlot<MoneyIndicator> s_instance;
}  // namespace

MoneyIndicator* MoneyIndicator::Instance() {
  return s_instance.Get();
}

void MoneyIndicator::Describe(engine::Describer<MoneyIndicator>& d) {
  d.Field("timer", &MoneyIndicator::timer, engine::Requirement::Required)
      .Field("canvas", &MoneyIndicator::canvas, engine::Requirement::Required)
      .Field("txtMoneyValue", &MoneyIndicator::txtMoneyValue, engine::Requirement::Required)
      .Field("thresholdStartTime", &MoneyIndicator::thresholdStartTime)
      .Field("listenToMoneyChange", &MoneyIndicator::listenToMoneyChange)
      .Operation("AddAmountToMoneyCanvas", &MoneyIndicator::AddAmountToMoneyCanvas)
      .Operation("ClearMoney", &MoneyIndicator::ClearMoney);
}

void MoneyIndicator::Awake() {
  s_instance.Claim(this);
}

void MoneyIndicator::OnDestroy() {
  s_instance.Release(this);
}

void MoneyIndicator::Start() {
  if (Tidewell::TwTimer* t = timer.Get()) {
    const engine::Callback<> clear(this, &MoneyIndicator::ClearMoney);
    // Removing first keeps a single registration, so one timer end or one credit is not handled
    // twice.
    t->OnTimerEnd.Remove(clear);
    t->OnTimerEnd.Add(clear);
  }
  if (listenToMoneyChange) {
    GameManager* gameManager = GameManager::Instance();
    if (Tidewell::TwGameCurrency* money = gameManager ? gameManager->Money() : nullptr) {
      const engine::Callback<int32_t> add(this, &MoneyIndicator::AddAmountToMoneyCanvas);
      money->OnCredited.Remove(add);
      money->OnCredited.Add(add);
    }
  }
  _text.clear();
  currentMoneyAmount = 0;
}

bool MoneyIndicator::IsStartTime() const {
  // Inclusive, and measured on the game clock rather than from this object's own start.
  return GetTime().NowTicks() <= engine::Time::ToTicks(thresholdStartTime);
}

void MoneyIndicator::AddAmountToMoneyCanvas(int32_t amount) {
  // Early amounts are dropped, not saved up for later.
  if (IsStartTime()) return;
  currentMoneyAmount += amount;
  UpdateUI();
  // Every amount extends the display: 5 and then 10 before the timer ends shows "+ 5", then "+
  // 15". After the clear, a further 3 shows "+ 3".
  if (Tidewell::TwTimer* t = timer.Get()) t->ResetTimer();
  // Shown last, when the label already holds the new sum.
  if (engine::SceneObject* c = canvas.Get()) c->SetActive(true);
}

void MoneyIndicator::UpdateUI() {
  _text = fmt::format("+ {}", currentMoneyAmount);
  if (engine::TextLabel* label = txtMoneyValue.Get()) label->SetText(_text);
}

void MoneyIndicator::ClearMoney() {
  // The label keeps its old text while hidden; the next amount rewrites it before the canvas
  // appears.
  currentMoneyAmount = 0;
  if (engine::SceneObject* c = canvas.Get()) c->SetActive(false);
}
