/*
 * Writes the keeper's remaining rope count into a label. The three channels serve purely as
 * signals: whichever is raised, Refresh reads the count afresh from the character drag, so no
 * count is kept here that could drift.
 */
#include "presentation/RopesAmountDisplay.h"

#include <string>

#include "catching/CharacterDrag.h"
#include "core/GameManager.h"
#include "engine/data/Registry.h"
#include "engine/ui/TextLabel.h"

void RopesAmountDisplay::Describe(engine::Describer<RopesAmountDisplay>& d) {
  d.Field("_textAmount", &RopesAmountDisplay::_textAmount, engine::Requirement::Required)
      .Field("_onRopeShootChannel", &RopesAmountDisplay::_onRopeShootChannel)
      .Field("_onDropDraggablesChannel", &RopesAmountDisplay::_onDropDraggablesChannel)
      .Field("_onRopesUpdateChannel", &RopesAmountDisplay::_onRopesUpdateChannel)
      .Operation("Refresh", &RopesAmountDisplay::Refresh);
}

void RopesAmountDisplay::OnEnable() {
  // A channel that is not set is skipped, and the others still work.
  for (VoidEventChannelSO* channel : {_onRopeShootChannel, _onDropDraggablesChannel, _onRopesUpdateChannel}) {
    if (channel) _subscriptions.Add(channel->Subscribe(this, &RopesAmountDisplay::Refresh));
  }
  // Brings the label up to date at once, since raises made while disabled were not heard.
  Refresh();
}

void RopesAmountDisplay::OnDisable() {
  _subscriptions.Reset();
}

void RopesAmountDisplay::Refresh() {
  const GameManager* gameManager = GameManager::Instance();
  const CharacterDrag* drag = gameManager ? gameManager->CharacterDrag() : nullptr;
  engine::TextLabel* text = _textAmount.Get();
  if (drag && text) text->SetText(std::to_string(drag->RemainingRopes()));
}
