#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "engine/data/ResponseList.h"
#include "progression/AreaStates.h"

namespace engine {
class TweenAnimation;
class Template;
}  // namespace engine
class RopeDisplay;
class SceneObjectEventChannelSO;

// An area that opens without money: once unlockable it unlocks after its lock animation, or
// _durationUnlock seconds after a body walks into its trigger volume, whichever comes first (once).
// Its state is saved under _keySavingId + _keySavingState. Sits on the pad itself: Disabled deactivates
// its own object.
class UnlockableArea : public engine::Component {
 public:
  static void Describe(engine::Describer<UnlockableArea>& d);

  // --- settings ---
  engine::Ref<engine::SceneObject> _objEnableOnUnlock;  // optional; shown only once unlocked
  float _delayEnableOnPurchase = 1;  // seconds the camera shows the opened object before completing
  engine::Ref<engine::SceneObject> _parentLocked;
  engine::Ref<engine::TweenAnimation> _animLock;  // optional
  engine::Ref<RopeDisplay> _lockedRopeDisplay;    // optional; the rope the locked area requires
  float _delayUnlockAnimation = 0.5f;             // seconds from the lock animation's start to the unlock
  float _durationUnlock = 1;                      // seconds from a body walking in to the unlock
  engine::Ref<engine::SceneObject> _parentUnlockable;  // hidden while locked
  bool _enableZoomedCameraOnUnlock = true;
  bool _toMovePlayerOnUnlock = false;                       // move the keeper when the unlock starts
  engine::Vec3 _posPlayerOnUnlock{0, 0, 0};                 // world position the keeper is moved to
  const engine::Template* _unlockEffectTemplate = nullptr;  // optional
  SceneObjectEventChannelSO* _trashChannel = nullptr;
  std::string _keySavingId;
  std::string _keySavingState;
  engine::ResponseList Unlocked;  // after the unlock completed

  // Enters the saved state; absent or Disabled: SetDisabled. A saved value that is not a state is
  // reported and read as nothing saved; the key is kept.
  void Init();
  void SetDisabled();
  void SetLocked(int32_t ropeId);
  // Unlocks now (isInstant) or after the lock animation's delay.
  void SetUnlockable(bool isInstant);
  // Shows the opened object and raises the trash channel with the area's own object.
  void SetUnlocked();
  // Starts the unlock (camera, then completion). Ignored once unlocked or while an unlock is completing,
  // so the animation and the walk-in never complete it twice.
  void UnlockArea();
  // Writes the state unless Disabled; a failed write is reported as "unlockable area".
  void Save();

  // --- properties ---
  UnlockableAreaState CurrentState() const { return _currentState; }
  bool IsUnlocking() const { return _isUnlocking; }
  std::string StateKey() const { return _keySavingId + _keySavingState; }
  // Every key the area saves under; read by the level manager when it builds the level (an unlocked
  // area goes to the trash bin) and deleted at the level's end.
  std::vector<std::string> SaveKeys() const { return {StateKey()}; }

  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void CompleteUnlock();
  void ReportError(const std::string& message) const;

  UnlockableAreaState _currentState = UnlockableAreaState::Disabled;
  bool _isUnlocking = false;  // a body walked in; the unlock is scheduled
  int32_t _lockRopeId = 0;
  bool _isCompleting = false;  // UnlockArea ran; completion may be waiting for the camera
};
