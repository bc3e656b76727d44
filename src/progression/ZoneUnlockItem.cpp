/*
 * Brings a milestone's item into play by two routes. Enable is the quiet one used when a zone
 * restores its state, while Unlock goes through Enable and then adds the effect and the second
 * setup call.
 */
#include "progression/ZoneUnlockItem.h"

#include "engine/data/Instantiate.h"
#include "engine/data/Registry.h"
#include "progression/IInitable.h"

void ZoneUnlockItem::Describe(engine::Describer<ZoneUnlockItem>& d) {
  d.Field("UnlockType", &ZoneUnlockItem::UnlockType)
      .Field("ImageOverride", &ZoneUnlockItem::ImageOverride)
      .Field("TextOverride", &ZoneUnlockItem::TextOverride)
      .Field("Position", &ZoneUnlockItem::Position)
      .Field("UnlockEffect", &ZoneUnlockItem::UnlockEffect)
      .Field("UnlockDuration", &ZoneUnlockItem::UnlockDuration)
      .Field("FocusWithZoomedCamera", &ZoneUnlockItem::FocusWithZoomedCamera)
      .Field("InitOnUnlock", &ZoneUnlockItem::InitOnUnlock)
      .Operation("Enable", &ZoneUnlockItem::Enable)
      .Operation("Unlock", &ZoneUnlockItem::Unlock);
}

engine::Vec3 ZoneUnlockItem::GetPosition() const {
  if (const engine::SceneObject* position = Position.Get()) return position->GetTransform().Position();
  return GetTransform().Position();
}

// Null when no holder is set or it carries no IInitable; both callers check for that.
IInitable* ZoneUnlockItem::Initable() const {
  const engine::SceneObject* holder = InitOnUnlock.Get();
  return holder ? holder->GetComponent<IInitable>() : nullptr;
}

void ZoneUnlockItem::Enable(bool enabled) {
  // The item is activated before its setup runs. Hiding ends here, with no matching call to the
  // IInitable.
  Object().SetActive(enabled);
  if (!enabled) return;
  if (IInitable* initable = Initable()) initable->InitOnEnable();
}

void ZoneUnlockItem::Unlock() {
  Enable(true);
  if (UnlockEffect) engine::Instantiate(GetScene(), *UnlockEffect, GetPosition(), engine::Quat(1, 0, 0, 0));
  // Comes after the InitOnEnable made by Enable, so an IInitable can rely on that order.
  if (IInitable* initable = Initable()) initable->InitOnUnlock();
}
