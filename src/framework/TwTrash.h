#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace Tidewell {

// Where spent objects go. The game's trash bin implements it; framework widgets reach it through
// TwTrash without knowing the game layer.
class ITwTrashBin {
 public:
  virtual ~ITwTrashBin() = default;
  // Takes `go` out of play (deactivated, parked until the bin is emptied). Null is ignored.
  virtual void AddToTrash(engine::SceneObject* go) = 0;
};

// The scene's current trash bin: one slot per scene (scene.GetSystem<TwTrash>()). A bin puts itself
// in while it is enabled and takes itself out when disabled; the slot reads empty once the bin is
// destroyed.
class TwTrash final : public engine::SceneSystem {
 public:
  explicit TwTrash(engine::Scene& /*scene*/) {}

  // Makes `bin` the scene's trash bin (the latest one set wins).
  void SetBin(ITwTrashBin* bin) { bin_.Reset(bin); }
  // Empties the slot, but only while `bin` is the one in it.
  void ClearBin(const ITwTrashBin* bin) {
    if (bin_.Get() == bin) bin_.Reset();
  }
  ITwTrashBin* Bin() const { return bin_.Get(); }

  // Hands `object` to its scene's trash bin. A scene without one still takes the object out of
  // play: it is deactivated where it is.
  static void Dispose(engine::SceneObject& object);

 private:
  engine::Ref<ITwTrashBin> bin_;
};

}  // namespace Tidewell
