/*
 * Waits out a delay in a routine begun at Start, then hands the object to TwTrash.
 */
#include "framework/TimedDisable.h"

#include "engine/data/Registry.h"
#include "framework/TwTrash.h"

void TimedDisable::Describe(engine::Describer<TimedDisable>& d) {
  d.Field("TimeBeforeDisable", &TimedDisable::TimeBeforeDisable);
}

void TimedDisable::Start() {
  // The delay is read here once; later changes have no effect.
  StartRoutine(DisableLater(TimeBeforeDisable));
}

engine::Routine TimedDisable::DisableLater(float seconds) {
  co_await engine::WaitSeconds{seconds};
  Tidewell::TwTrash::Dispose(Object());
}
