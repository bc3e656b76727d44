#pragma once

#include <string>

#include "engine/core/Math.h"
#include "progression/UnlockType.h"

// An item a level-up reveals: the level-up popup lists it (kind, picture, caption) and the unlock
// schedule points the camera at it and unlocks it.
class IUnlockable {
 public:
  virtual ~IUnlockable() = default;
  virtual UnlockType GetUnlockType() const = 0;
  // World position the camera looks at.
  virtual engine::Vec3 GetPosition() const = 0;
  // The popup picture replacing the kind's default; empty: none.
  virtual std::string GetImageOverride() const = 0;
  // The popup caption replacing the kind's default; empty: none.
  virtual std::string GetTextOverride() const = 0;
  // Seconds the camera stays after the unlock, on top of the schedule's own time.
  virtual float GetUnlockDuration() const = 0;
  virtual void Unlock() = 0;
  virtual bool IsZoomedCamera() const = 0;
};
