#pragma once

#include "core/EventChannels.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "framework/TwTrash.h"

// The scene's disposal point for spent objects (bought creatures of departed customers, dropped wild
// creatures, bought area pads, finished timers). A spent object is deactivated and parked under the
// bin; ClearTrash destroys everything parked, in one sweep (an upgrade station asks for it when it
// opens).
//
// While enabled it hears the trash channel and is the scene's bin for framework widgets (TwTrash).
class TrashBin : public engine::Component, public Tidewell::ITwTrashBin {
 public:
  static void Describe(engine::Describer<TrashBin>& d);

  // --- settings ---
  SceneObjectEventChannelSO* _trashChannel = nullptr;

  // Deactivates `go` and parks it under the bin, keeping its world pose. Null and destroyed objects
  // are ignored, and so are the bin itself and its ancestors (parking them would make a loop).
  void AddToTrash(engine::SceneObject* go) override;
  // Destroys every object parked in the bin (at the end of this frame).
  void ClearTrash();

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Subscriptions _subscriptions;  // the channels heard while enabled
};
