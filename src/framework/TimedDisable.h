#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/data/RegistryFwd.h"

// Removes its object a while after its first frame: TimeBeforeDisable seconds of game time after
// Start the object goes to the scene's trash bin. Deactivating the object before then cancels it.
class TimedDisable : public engine::Component {
 public:
  static void Describe(engine::Describer<TimedDisable>& d);

  // --- settings ---
  float TimeBeforeDisable = 2;  // seconds of game time

  void Start() override;

 private:
  engine::Routine DisableLater(float seconds);
};
