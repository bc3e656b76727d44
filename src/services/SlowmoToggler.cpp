/*
 * Switches the scene between slow and normal speed by setting its time scale outright, so repeated
 * calls don't compound.
 */
#include "services/SlowmoToggler.h"

#include "engine/core/Scene.h"
#include "engine/data/Registry.h"

void SlowmoToggler::Describe(engine::Describer<SlowmoToggler>& d) {
  d.Operation("Slowmo", &SlowmoToggler::Slowmo);
}

void SlowmoToggler::Slowmo(bool slowmo) {
  GetScene().MutableTime().SetTimeScale(slowmo ? kSlowmoTimeScale : 1.0f);
}
