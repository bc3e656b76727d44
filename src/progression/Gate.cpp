#include "progression/Gate.h"

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "engine/nav/NavMeshSystem.h"
#include "presentation/CameraManager.h"

void Gate::Describe(engine::Describer<Gate>& d) {
  d.Field("animator", &Gate::animator)
      .Field("animOpen", &Gate::animOpen)
      .Field("animClose", &Gate::animClose)
      .Field("collider", &Gate::collider)
      .Field("delayUnlock", &Gate::delayUnlock)
      .Field("delayDisableAfterOpen", &Gate::delayDisableAfterOpen)
      .Operation("Close", &Gate::Close)
      .Operation("Disable", &Gate::Disable);
}

void Gate::Open(bool enableCamera) {
  if (!_isLocked) return;
  _isLocked = false;
  _openedWithCamera = enableCamera;
  if (CameraManager* cameras = CameraManager::Instance(); enableCamera && cameras) {
    cameras->EnableFollowCamera(&Object(), 0);
  }
  _opening = StartRoutine(Opening());
}

engine::Routine Gate::Opening() {
  co_await engine::WaitSeconds{delayUnlock};
  if (engine::Animator* anim = animator.Get()) anim->Play(animOpen);
  if (engine::SceneObject* body = collider.Get()) body->SetActive(false);
  RebuildNavigation();
  co_await engine::WaitSeconds{delayDisableAfterOpen};
  Object().SetActive(false);
}

// The closed gate's body is a static blocker baked into the walkers' navigation mesh: walkers may
// use the way once it is open, and never walk into a closed gate.
void Gate::RebuildNavigation() {
  if (auto* navigation = GetScene().FindSystem<engine::NavMeshSystem>()) navigation->RequestRebuild();
}

void Gate::Close() {
  if (_isLocked) return;
  // An opening still on its way would otherwise take the body away again.
  if (_opening) StopRoutine(_opening);
  _opening = {};
  if (engine::Animator* anim = animator.Get()) anim->Play(animClose);
  if (engine::SceneObject* body = collider.Get()) body->SetActive(true);
  RebuildNavigation();
  _isLocked = true;
}

void Gate::Disable() {
  Object().SetActive(false);
}
