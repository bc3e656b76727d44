/*
 * Writes samples of the running game as CSV rows. Open puts down the header, Sample gathers one
 * row from the game's managers, the scene and the observer, and Close reports whether the stream
 * held up. A manager that is absent leaves a fixed value in its columns. The header and the row
 * format must keep the same column order.
 */
#include "sim/Timeline.h"

#include <cstdint>
#include <cstdio>

#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "core/TwGameCurrency.h"
#include "progression/ExperienceSystem.h"
#include "progression/TwMissionsManager.h"
#include "shop/CharacterStack.h"
#include "shop/CustomersManager.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkedArea.h"

namespace sim {

namespace {

// Text without a comma, quote or newline passes unchanged; otherwise it is wrapped in quotes and
// inner quotes are doubled, so a"b becomes "a""b".
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char ch : text) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return quoted + "\"";
}

}  // namespace

bool Timeline::Open(const std::string& path) {
  if (path.empty()) return true;
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) return false;
  out_ << "t,level_index,money,money_earned,xp,player_level,mission_index,sold,stack,pen,gardens_amount,"
          "gardens_capacity,customers,stalled,bot_task\n";
  return static_cast<bool>(out_);
}

void Timeline::Sample(engine::Scene& scene, const bot::RunObserver& observer, const bot::Autoplayer* player) {
  if (!Enabled()) return;
  const double t = scene.GetTime().Now();
  const LevelManager* levels = LevelManager::Instance();
  const GameManager* gm = GameManager::Instance();
  const Tidewell::TwGameCurrency* money = gm ? gm->Money() : nullptr;
  if (!money) money = scene.FindComponent<Tidewell::TwGameCurrency>(true);
  const ExperienceSystem* xp = ExperienceSystem::Instance();
  const auto* missions = Tidewell::TwMissionsManager::Instance();
  const CharacterStack* stack = gm ? gm->CharacterStack() : nullptr;
  const ShrinkManager* machine = ShrinkManager::Instance();
  const CustomersManager* customers = CustomersManager::Instance();
  int64_t gardensAmount = 0, gardensCapacity = 0;
  if (const Level* level = levels ? levels->CurrentLevel() : nullptr) {
    // Inactive gardens count in neither sum: active ones at 3 of 10 and 5 of 10 give 8 and 20.
    for (const auto& g : level->ShrinkedAreas()) {
      if (!g || !g->Object().ActiveInHierarchy()) continue;
      gardensAmount += g->CurrentAmount();
      gardensCapacity += g->Capacity();
    }
  }
  const bot::RunCounters& c = observer.Counters();
  char row[512];
  // A missing mission manager gives -1, which sets it apart from index 0. The format ends in a
  // comma because the task, the only text column, follows outside the fixed buffer.
  std::snprintf(
      row, sizeof row, "%.2f,%d,%lld,%lld,%d,%d,%d,%lld,%d,%zu,%lld,%lld,%zu,%.2f,", t,
      levels ? levels->CurrentLevelIndex() : 0, static_cast<long long>(money ? money->CurrentAmount() : 0),
      static_cast<long long>(c.moneyCollected), xp ? xp->CurrentXp() : 0, xp ? xp->CurrentLevel() : 0,
      missions ? missions->CurrentMissionIndex() : -1, static_cast<long long>(c.sold),
      stack ? stack->Count() : 0, machine ? machine->ShrinkedAnimals().size() : 0,
      static_cast<long long>(gardensAmount), static_cast<long long>(gardensCapacity),
      customers ? customers->Customers().size() : 0, observer.StalledSeconds());
  out_ << row << CsvField(player ? player->CurrentTask() : "") << "\n";
  lastT_ = t;
}

void Timeline::Finish(engine::Scene& scene, const bot::RunObserver& observer, const bot::Autoplayer* player) {
  // lastT_ holds a copy of the same clock value, so exact comparison works; it starts at -1, so a
  // run never sampled still gets its row.
  if (Enabled() && scene.GetTime().Now() != lastT_) Sample(scene, observer, player);
}

bool Timeline::Close() {
  if (!Enabled()) return true;
  // Writes are buffered, so a failure may show only when close flushes them; an earlier one stays
  // set in the stream.
  out_.close();
  return static_cast<bool>(out_);
}

}  // namespace sim
