/*
 * Registers the rope weapon's result enum, event channels and components with the type registry,
 * each under a text name that matches its C++ name.
 */
#include "catching/AutoRotator.h"
#include "catching/CatchingTypes.h"
#include "catching/CharacterDrag.h"
#include "catching/CharacterWeapon.h"
#include "catching/DragRope.h"
#include "catching/GrabPoint.h"
#include "catching/RopeChannels.h"
#include "catching/RopeReeler.h"
#include "catching/TargetAttemptResult.h"
#include "catching/TieRenderers.h"
#include "engine/data/Registry.h"

// The rope weapon, the ropes with their grab points and reel, and the keeper's drag component.
void RegisterWeaponTypes(engine::TypeRegistry& r) {
  // The pairs are written out by hand, so a new enumerator needs its own entry here to have a
  // registered name.
  r.Enum<TargetAttemptResult>("TargetAttemptResult",
                              {{"Valid", TargetAttemptResult::Valid},
                               {"InvalidTarget", TargetAttemptResult::InvalidTarget},
                               {"LockedLevel", TargetAttemptResult::LockedLevel},
                               {"NoAvailableRope", TargetAttemptResult::NoAvailableRope},
                               {"NoAvailableRopeInLevel", TargetAttemptResult::NoAvailableRopeInLevel}});

  // Channels are registered as assets, apart from the components below: a component such as
  // RopeReeler holds a plain pointer to a channel and subscribes to it while enabled.
  r.Asset<RopeEventChannelSO>("RopeEventChannelSO");
  r.Asset<RopeDraggableEventChannelSO>("RopeDraggableEventChannelSO");

  r.Component<AutoRotator>("AutoRotator");
  r.Component<TieRenderers>("TieRenderers");
  r.Component<GrabPoint>("GrabPoint");
  r.Component<DragRope>("DragRope");
  r.Component<RopeReeler>("RopeReeler");
  r.Component<CharacterDrag>("CharacterDrag");
  r.Component<CharacterWeapon>("CharacterWeapon");
}
