#pragma once

#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

// A developer switch for slow motion: the scene's time scale 0.25 on, 1 off. Wired to a button or a
// key binding in the scene.
class SlowmoToggler : public engine::Component {
 public:
  static void Describe(engine::Describer<SlowmoToggler>& d);

  static constexpr float kSlowmoTimeScale = 0.25f;

  void Slowmo(bool slowmo);
};
