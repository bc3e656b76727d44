/*
 * Pushes the keeper's ropes into the HUD slots by index. Refresh rebuilds the whole row each time,
 * and leaves unchanged slots to SetFull, which skips a rope it already shows.
 */
#include "presentation/RopeHudSlots.h"

#include <cstddef>

#include "catching/CharacterDrag.h"
#include "core/GameManager.h"
#include "engine/data/Registry.h"
#include "presentation/RopeHudSlot.h"

void RopeHudSlots::Describe(engine::Describer<RopeHudSlots>& d) {
  d.Field("_slots", &RopeHudSlots::_slots, engine::Requirement::Required)
      .Field("_onRopesUpdateChannel", &RopeHudSlots::_onRopesUpdateChannel)
      .Operation("Refresh", &RopeHudSlots::Refresh);
}

void RopeHudSlots::OnEnable() {
  if (_onRopesUpdateChannel)
    _subscriptions.Add(_onRopesUpdateChannel->Subscribe(this, &RopeHudSlots::Refresh));
  // Catches up with rope changes raised while this was disabled and not subscribed.
  Refresh();
}

void RopeHudSlots::OnDisable() {
  _subscriptions.Reset();
}

void RopeHudSlots::Refresh() {
  const GameManager* gameManager = GameManager::Instance();
  const CharacterDrag* drag = gameManager ? gameManager->CharacterDrag() : nullptr;
  if (!drag) return;
  // A negative count is raised to 0 before the cast; -1 would otherwise become a huge size_t and
  // every slot would pass the test.
  const auto owned = static_cast<size_t>(drag->CurrentRopesCount() > 0 ? drag->CurrentRopesCount() : 0);
  for (size_t i = 0; i < _slots.size(); ++i) {
    RopeHudSlot* slot = _slots[i].Get();
    if (!slot) continue;
    if (i < owned && i < drag->ropes.size() && drag->ropes[i].Get() && drag->CurrentRopeData()) {
      slot->SetFull(CharacterDrag::RopeContainer{drag->CurrentRopeData(), drag->ropes[i]});
    } else {
      slot->SetEmpty();
    }
  }
}
