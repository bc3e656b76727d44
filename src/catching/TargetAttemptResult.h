#pragma once

#include <cstdint>

// The answer to "may the keeper rope this object now?" (CharacterDrag::CanDragItem).
enum class TargetAttemptResult : int32_t {
  Valid = 0,                   // it may be targeted and roped
  InvalidTarget = 1,           // it is not waiting to be caught (its state is not Initialized)
  LockedLevel = 2,             // the player's experience level is below the object's Level
  NoAvailableRope = 3,         // every rope the keeper owns is already out
  NoAvailableRopeInLevel = 4,  // kept for the data; no rule answers it
};
