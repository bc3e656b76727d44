/*
 * Enters the framework's component classes and the trash bin interface in a type registry under
 * fixed text names. It runs straight through in three groups: the interface, the HUD widgets and
 * the motion helpers. It keeps no state of its own, as everything goes into the registry passed
 * in.
 */
#include "framework/FrameworkTypes.h"

#include "engine/data/Registry.h"
#include "framework/DelayedIndicator.h"
#include "framework/FollowProjectile.h"
#include "framework/ImageFiller.h"
#include "framework/MoveTowardsTarget.h"
#include "framework/RotateTowardsCamera3D.h"
#include "framework/SpriteAnimator.h"
#include "framework/TimedDisable.h"
#include "framework/TwFollowMouseCursor.h"
#include "framework/TwHoldableButton.h"
#include "framework/TwMoveWithCurve.h"
#include "framework/TwParticleToTarget.h"
#include "framework/TwRotateTowardsCameraOnStart.h"
#include "framework/TwRotateTowardsCameraOnUpdate.h"
#include "framework/TwSlider.h"
#include "framework/TwTimer.h"
#include "framework/TwTimerDisplay.h"
#include "framework/TwTrash.h"

// The quoted names are what scene data refers to, so changing one breaks data that still uses the
// old name although the code compiles. A new component needs its header included above and a line
// here.
void RegisterFrameworkTypes(engine::TypeRegistry& r) {
  using namespace Tidewell;
  // The trash bin interface, so that "#id:ITwTrashBin" finds the game's bin.
  r.Interface<ITwTrashBin>("ITwTrashBin");

  // HUD widgets.
  r.Component<TwSlider>("TwSlider");
  // Passes its base class as a second type argument, after that base has been registered.
  r.Component<ImageFiller, TwSlider>("ImageFiller");
  r.Component<TwTimer>("TwTimer");
  r.Component<TwTimerDisplay>("TwTimerDisplay");
  r.Component<TwHoldableButton>("TwHoldableButton");
  r.Component<DelayedIndicator>("DelayedIndicator");
  r.Component<SpriteAnimator>("SpriteAnimator");
  r.Component<TimedDisable>("TimedDisable");

  // Motion helpers.
  r.Component<MoveTowardsTarget>("MoveTowardsTarget");
  r.Component<TwMoveWithCurve>("TwMoveWithCurve");
  r.Component<TwParticleToTarget>("TwParticleToTarget");
  r.Component<TwRotateTowardsCameraOnStart>("TwRotateTowardsCameraOnStart");
  r.Component<TwRotateTowardsCameraOnUpdate>("TwRotateTowardsCameraOnUpdate");
  r.Component<RotateTowardsCamera3D>("RotateTowardsCamera3D");
  r.Component<TwFollowMouseCursor>("TwFollowMouseCursor");
  r.Component<FollowProjectile>("FollowProjectile");
}
