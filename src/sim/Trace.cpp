/*
 * Prints a readable log of the bot's progress to stderr. Each call to Trace compares the player
 * with what TraceState remembers and prints what has changed, plus a periodic status of two lines.
 * The first of these comes from the bot's last view, the second from GameDetail, which adds state
 * read from the game itself. The caller must pass the same TraceState throughout a run, or lines
 * are repeated.
 */
#include "sim/Trace.h"

#include <cstdio>
#include <string>

#include "core/GameManager.h"
#include "core/GameTypes.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "progression/ExperienceSystem.h"
#include "progression/Zone.h"
#include "shop/CharacterStack.h"
#include "shop/CustomersManager.h"
#include "shop/CustomersQueue.h"
#include "shop/ShrinkedAnimal.h"
#include "shop/ShrinkedArea.h"

namespace sim {

namespace {

std::string Where(const engine::Vec3& p) {
  // The height is left out: x 2, y 1, z -6 prints as (2.0,-6.0).
  char text[48];
  std::snprintf(text, sizeof text, "(%.1f,%.1f)", p.x, p.z);
  return text;
}

// The --trace status line's second half: what the bot sees in more detail, and what it cannot see (the
// gardens' fill and queues, the zones, the XP, the stack's kinds, the customers).
std::string GameDetail(engine::Scene& scene, const bot::WorldView& v) {
  // Each part brings its own leading space, which is why the caller's format has none after
  // "game".
  std::string d;
  const LevelManager* levels = LevelManager::Instance();
  if (const Level* level = levels ? levels->CurrentLevel() : nullptr) {
    for (const auto& g : level->ShrinkedAreas()) {
      if (!g || !g->Object().ActiveInHierarchy()) continue;
      const auto landed = static_cast<int32_t>(g->ShrinkedAnimals().size());
      const CustomersQueue* queue = g->CustomerQueue();
      // Animals in the garden's list come first, then those counted but not in it: a list of 3, an
      // amount of 5 and a capacity of 8 print as 3+2/8.
      d += " " + g->Object().Name() + " " + AnimalTypeName(g->AnimalType()) + " " + std::to_string(landed) +
           "+" + std::to_string(g->CurrentAmount() - landed) + "/" + std::to_string(g->Capacity()) +
           " queue " + std::to_string(queue ? queue->QueueCount() : 0) + ";";
    }
  }
  for (const Zone* zone : scene.FindComponents<Zone>()) {
    if (!zone->IsInitialized()) continue;
    d += " " + zone->Object().Name() + " m" + std::to_string(zone->MilestoneIndex()) + " " +
         std::to_string(zone->CurrentMilestoneSellCounter()) + "/" +
         std::to_string(zone->CurrentMilestoneSellTarget()) + (zone->IsUpgradeAvailable() ? " UP" : "") + ";";
  }
  if (const ExperienceSystem* xp = ExperienceSystem::Instance()) {
    d += " xp " + std::to_string(xp->CurrentXp()) + " level " + std::to_string(xp->CurrentLevel()) + ";";
  }
  d += " stations";
  for (const bot::Spot& p : v.upgradeStations) d += " " + Where(p.position);
  d += ";";
  if (!v.keeperCanMove) d += " keeper held;";
  d += " points " + std::to_string(v.interactionPoints.size()) + ";";
  for (const bot::Spot& p : v.interactionPoints) d += " " + Where(p.position);
  if (!v.dropPoints.empty()) d += " drop at " + Where(v.dropPoints.front().position);
  if (v.draggingPortalPart) d += " dragging a portal part";
  for (AnimalType kind : v.draggedTypes) d += std::string(" dragging ") + AnimalTypeName(kind);
  // Only portal parts get a position here; the status line already counts all catchables.
  for (const bot::Spot& c : v.catchable) {
    if (c.portalPart) d += " part at " + Where(c.position);
  }
  if (v.exitPoint) d += " way out at " + Where(v.exitPoint->position);
  d += " keeper " + Where(v.keeper);
  const GameManager* gm = GameManager::Instance();
  if (const CharacterStack* stack = gm ? gm->CharacterStack() : nullptr) {
    d += " stack";
    for (int32_t i = 0; i < stack->Count(); ++i) {
      // A null entry prints as a dash, so the other kinds keep their places in the order.
      const ShrinkedAnimal* a = stack->AnimalAt(i);
      d += std::string(" ") + (a ? AnimalTypeName(a->AnimalType()) : "-");
    }
    d += ";";
  }
  if (const CustomersManager* customers = CustomersManager::Instance()) {
    d += " customers " + std::to_string(customers->Customers().size()) +
         (customers->IsSpawnBrainEnabled() ? " (spawning)" : " (not spawning)");
  }
  return d;
}

}  // namespace

void Trace(engine::Scene& scene, const bot::Autoplayer& player, TraceState& state) {
  const double t = scene.GetTime().Now();
  // The remembered task starts empty, so the first named task is printed as a change.
  if (player.CurrentTask() != state.task) {
    state.task = player.CurrentTask();
    std::fprintf(stderr, "%9.2f  task %s\n", t, state.task.c_str());
  }
  // Comparing the count rather than the name shows a second tap on the same button too; several
  // taps between two calls give one line, for the last.
  if (player.Taps() != state.taps) {
    state.taps = player.Taps();
    std::string others;
    for (const bot::TapTarget& b : player.LastView().buttons) others += " " + b.name;
    std::fprintf(stderr, "%9.2f  tap  %s (tappable:%s)\n", t, player.LastTap().c_str(), others.c_str());
  }
  // nextStatus starts at 0, so the first call prints at once. Later ones are timed from the
  // previous status, not from multiples of ten: one at 0.02 is followed by one at 10.02 or later.
  if (t >= state.nextStatus) {
    // What the bot sees, every ten seconds, then the game's side.
    state.nextStatus = t + 10;
    const bot::WorldView& v = player.LastView();
    int open = 0, full = 0;
    // The conditional picks which counter to raise: three gardens, one of them full, give 2 open
    // and 1 full.
    for (const bot::GardenSpot& g : v.gardens) (g.full ? full : open) += 1;
    std::fprintf(stderr,
                 "%9.2f  seen dragged %d%s, catchable %zu, pen %zu, stack %d%s, gardens %d open + %d full, "
                 "coins %zu, pads %zu, stations %zu, buttons %zu, money %d, waypoint %s, mission %d \"%s\"\n",
                 t, v.dragged, v.ropesFull ? " (ropes full)" : "", v.catchable.size(), v.penCreatures.size(),
                 v.stackCount, v.stackFull ? " (full)" : "", open, full, v.coins.size(),
                 v.purchasablePads.size(), v.upgradeStations.size(), v.buttons.size(), v.money,
                 v.waypoint ? "shown" : "none", v.missionIndex, v.missionText.c_str());
    std::fprintf(stderr, "%9.2f  game%s\n", t, GameDetail(scene, v).c_str());
  }
}

}  // namespace sim
