/*
 * Shows or hides one level object together with its upgrade station, and tells the camera where to
 * look while that happens.
 */
#include "progression/Unlockable.h"

#include "engine/data/Registry.h"
#include "shop/UpgradeArea.h"

void Unlockable::Describe(engine::Describer<Unlockable>& d) {
  d.Field("UnlockType", &Unlockable::UnlockType)
      .Field("ToUnlock", &Unlockable::ToUnlock)
      .Field("Position", &Unlockable::Position)
      .Field("ImageOverride", &Unlockable::ImageOverride)
      .Field("TextOverride", &Unlockable::TextOverride)
      .Field("UpgradeArea", &Unlockable::UpgradeArea)
      .Field("DurationUnlock", &Unlockable::DurationUnlock)
      .Field("UseZoomedCamera", &Unlockable::UseZoomedCamera);
}

// Read from the transform at the moment of the call, so an object that has moved is found where it
// is now.
engine::Vec3 Unlockable::GetPosition() const {
  if (const engine::SceneObject* position = Position.Get()) return position->GetTransform().Position();
  if (const engine::SceneObject* item = ToUnlock.Get()) return item->GetTransform().Position();
  return engine::Vec3(0, 0, 0);
}

void Unlockable::Unlock() {
  SetShown(true);
}

void Unlockable::Lock() {
  SetShown(false);
}

// Shared by Unlock and Lock so that object and station cannot drift apart; either reference may be
// empty, and the other is still switched.
void Unlockable::SetShown(bool shown) {
  if (engine::SceneObject* item = ToUnlock.Get()) item->SetActive(shown);
  // The station's own switch (its indicator and interaction), not only the component's.
  if (::UpgradeArea* station = UpgradeArea.Get()) station->SetEnabled(shown);
}
