/*
 * Registers a popup slot's caption and picture as required fields, and shows or hides the slot by
 * switching its scene object.
 */
#include "progression/UnlockedItemUI.h"

#include "engine/data/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

void UnlockedItemUI::Describe(engine::Describer<UnlockedItemUI>& d) {
  d.Field("Text", &UnlockedItemUI::Text, engine::Requirement::Required)
      .Field("Image", &UnlockedItemUI::Image, engine::Requirement::Required)
      .Operation("SetEnabled", &UnlockedItemUI::SetEnabled);
}

void UnlockedItemUI::SetEnabled(bool enabled) {
  Object().SetActive(enabled);
}
