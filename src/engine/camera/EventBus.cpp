/*
 * Holds one reset function for each event type whose channel has been made; Reset runs them all.
 */
#include "engine/camera/EventBus.h"

namespace engine {

namespace {
std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> resets;
  return resets;
}
}  // namespace

void EventBus::AddReset(void (*reset)()) {
  Resets().push_back(reset);
}

void EventBus::Reset() {
  for (auto* reset : Resets()) reset();
}

}  // namespace engine
