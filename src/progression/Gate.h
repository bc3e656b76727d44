#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class Animator;
}

// A gate that blocks part of the level until the level manager opens it (when the mission named by
// the level's data has ended). Open: after delayUnlock seconds the opening state plays and the blocking
// body goes; after a further delayDisableAfterOpen seconds the whole gate goes. Locked from the start.
class Gate : public engine::Component {
 public:
  static void Describe(engine::Describer<Gate>& d);

  // --- settings ---
  engine::Ref<engine::Animator> animator;
  std::string animOpen;                       // the opening state
  std::string animClose;                      // the closing state
  engine::Ref<engine::SceneObject> collider;  // the blocking body, active while closed
  float delayUnlock = 0;                      // seconds from Open to the opening animation
  float delayDisableAfterOpen = 0;            // seconds from the opening animation to removing the gate

  // Nothing when the gate is already unlocked. Otherwise it is unlocked at once and opens after
  // delayUnlock seconds; `enableCamera`: the follow camera is pointed at the gate first.
  void Open(bool enableCamera);
  // Nothing when the gate is locked; otherwise plays the closing state, the blocking body comes back
  // and the gate is locked again.
  void Close();
  // Removes the gate (its object is deactivated): for levels that use no gate.
  void Disable();

  bool IsLocked() const { return _isLocked; }
  // Whether the last Open asked for the camera (false before any Open).
  bool OpenedWithCamera() const { return _openedWithCamera; }

 private:
  engine::Routine Opening();
  void RebuildNavigation();

  bool _isLocked = true;
  bool _openedWithCamera = false;
  engine::RoutineHandle _opening;
};
