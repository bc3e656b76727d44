/*
 * Routes a spent object to its scene's bin or, without one, deactivates it; destroyed objects are
 * left alone.
 */
#include "framework/TwTrash.h"

namespace Tidewell {

void TwTrash::Dispose(engine::SceneObject& object) {
  if (object.IsDestroyed()) return;
  const TwTrash* slot = object.GetScene().FindSystem<TwTrash>();
  if (ITwTrashBin* bin = slot ? slot->Bin() : nullptr) {
    bin->AddToTrash(&object);
  } else {
    object.SetActive(false);
  }
}

}  // namespace Tidewell
