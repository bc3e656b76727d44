/*
 * Passes a milestone's upgrade on to whatever IUpgradable the referenced object carries. Unlock
 * spawns the effect and then shares Restore with the zone's loading path, which wants the upgrade
 * alone.
 */
#include "progression/ZoneUpgradeItem.h"

#include "engine/data/Instantiate.h"
#include "engine/data/Registry.h"
#include "progression/IUpgradable.h"

void ZoneUpgradeItem::Describe(engine::Describer<ZoneUpgradeItem>& d) {
  d.Field("ItemType", &ZoneUpgradeItem::ItemType)
      .Field("ImageOverride", &ZoneUpgradeItem::ImageOverride)
      .Field("TextOverride", &ZoneUpgradeItem::TextOverride)
      .Field("Position", &ZoneUpgradeItem::Position)
      .Field("UpgradeEffect", &ZoneUpgradeItem::UpgradeEffect)
      .Field("UpgradeDuration", &ZoneUpgradeItem::UpgradeDuration)
      .Field("FocusWithZoomedCamera", &ZoneUpgradeItem::FocusWithZoomedCamera)
      .Field("UpgradableItem", &ZoneUpgradeItem::UpgradableItem)
      .Operation("Upgrade", &ZoneUpgradeItem::Upgrade);
}

// The optional Position object overrides the item's own place, also for the effect spawned by
// Unlock.
engine::Vec3 ZoneUpgradeItem::GetPosition() const {
  if (const engine::SceneObject* position = Position.Get()) return position->GetTransform().Position();
  return GetTransform().Position();
}

void ZoneUpgradeItem::Unlock() {
  if (UpgradeEffect) engine::Instantiate(GetScene(), *UpgradeEffect, GetPosition(), engine::Quat(1, 0, 0, 0));
  Restore();
}

// Each call is one more step, not a jump to a set state: three calls take an UpgradableItem from
// look 0 to look 3. Call it once per passed milestone.
void ZoneUpgradeItem::Restore() {
  const engine::SceneObject* holder = UpgradableItem.Get();
  if (IUpgradable* upgradable = holder ? holder->GetComponent<IUpgradable>() : nullptr) upgradable->Upgrade();
}
