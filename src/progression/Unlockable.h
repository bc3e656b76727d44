#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "progression/IUnlockable.h"
#include "progression/UnlockType.h"

class UpgradeArea;

// One item of a LevelUnlock: an object of the level shown from a player level on, with its upgrade
// station. Revealed with the camera at the level-up that reaches the level, or shown directly at start.
struct Unlockable : public IUnlockable {
  ::UnlockType UnlockType = ::UnlockType::RareAnimal;
  engine::Ref<engine::SceneObject> ToUnlock;  // shown when unlocked, hidden when locked
  engine::Ref<engine::SceneObject> Position;  // where the camera looks; none: ToUnlock's position
  std::string ImageOverride;                  // popup picture; empty: the kind's default
  std::string TextOverride;                   // popup caption; empty: the kind's default
  // The upgrade station switched on with the item and off when locked; none: no station.
  engine::Ref<::UpgradeArea> UpgradeArea;
  float DurationUnlock = 0.0f;  // extra seconds of camera after the unlock
  bool UseZoomedCamera = false;

  static void Describe(engine::Describer<Unlockable>& d);

  // Hides ToUnlock and disables UpgradeArea.
  void Lock();

  ::UnlockType GetUnlockType() const override { return UnlockType; }
  // Position's world position, else ToUnlock's; the origin when neither is set.
  engine::Vec3 GetPosition() const override;
  std::string GetImageOverride() const override { return ImageOverride; }
  std::string GetTextOverride() const override { return TextOverride; }
  float GetUnlockDuration() const override { return DurationUnlock; }
  // Shows ToUnlock and enables UpgradeArea.
  void Unlock() override;
  bool IsZoomedCamera() const override { return UseZoomedCamera; }

 private:
  void SetShown(bool shown);
};
