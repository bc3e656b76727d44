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
class IUpgradable;

// The upgrade a zone milestone applies (a better look, a faster worker): applied with the camera at the
// level-up that follows the milestone, and directly for passed milestones when the zone is initialised.
class ZoneUpgradeItem : public engine::Component, public IUnlockable {
 public:
  static void Describe(engine::Describer<ZoneUpgradeItem>& d);

  // --- settings ---
  ::UnlockType ItemType = ::UnlockType::RareAnimal;
  std::string ImageOverride;                        // popup picture; empty: the kind's default
  std::string TextOverride;                         // popup caption; empty: the kind's default
  engine::Ref<engine::SceneObject> Position;        // camera and effect position; none: the item's own
  const engine::Template* UpgradeEffect = nullptr;  // spawned when applied; optional
  float UpgradeDuration = 0.0f;                     // extra seconds of camera after the upgrade
  bool FocusWithZoomedCamera = true;
  engine::Ref<engine::SceneObject> UpgradableItem;  // holds the IUpgradable to upgrade; optional

  // Same as Unlock.
  void Upgrade() { Unlock(); }
  // The upgrade alone, without the effect: a passed milestone put back when its zone is initialised.
  void Restore();

  ::UnlockType GetUnlockType() const override { return ItemType; }
  engine::Vec3 GetPosition() const override;
  std::string GetImageOverride() const override { return ImageOverride; }
  std::string GetTextOverride() const override { return TextOverride; }
  float GetUnlockDuration() const override { return UpgradeDuration; }
  // The effect at the item's position, then one Upgrade of the IUpgradable.
  void Unlock() override;
  bool IsZoomedCamera() const override { return FocusWithZoomedCamera; }
};
