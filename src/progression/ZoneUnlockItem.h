#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "progression/IUnlockable.h"
#include "progression/UnlockType.h"

namespace engine {
class Template;
}
class IInitable;

// The item a zone milestone opens (a garden, a worker, a stand): hidden until the milestone is passed,
// revealed at the level-up that follows, restored directly when the zone is initialised later.
// Enable shows or hides the item's own object.
class ZoneUnlockItem : public engine::Component, public IUnlockable {
 public:
  static void Describe(engine::Describer<ZoneUnlockItem>& d);

  // --- settings ---
  ::UnlockType UnlockType = ::UnlockType::RareAnimal;
  std::string ImageOverride;                       // popup picture; empty: the kind's default
  std::string TextOverride;                        // popup caption; empty: the kind's default
  engine::Ref<engine::SceneObject> Position;       // camera and effect position; none: the item's own
  const engine::Template* UnlockEffect = nullptr;  // spawned when unlocked; optional
  float UnlockDuration = 0.0f;                     // extra seconds of camera after the unlock
  bool FocusWithZoomedCamera = true;
  engine::Ref<engine::SceneObject> InitOnUnlock;  // holds the IInitable set up with the item; optional

  // Shows or hides the item; showing also runs the IInitable's InitOnEnable.
  void Enable(bool enabled);

  ::UnlockType GetUnlockType() const override { return UnlockType; }
  engine::Vec3 GetPosition() const override;
  std::string GetImageOverride() const override { return ImageOverride; }
  std::string GetTextOverride() const override { return TextOverride; }
  float GetUnlockDuration() const override { return UnlockDuration; }
  // Enable(true), the effect at the item's position, then the IInitable's InitOnUnlock.
  void Unlock() override;
  bool IsZoomedCamera() const override { return FocusWithZoomedCamera; }

 private:
  IInitable* Initable() const;
};
