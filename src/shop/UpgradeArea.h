#pragma once

#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "presentation/IInteractable.h"
#include "presentation/PointType.h"

class PlayerInteractionPoint;

// An upgrade station: the keeper opens its menu by standing on its interaction point while the
// station is enabled and he drags nothing. Opening hides the arrow hint, raises OnMenuOpen and, with
// _clearTrash, empties the game manager's trash bin _delayClearTrash seconds later. The missions switch
// stations on and off with SetEnabled; a station starts switched off.
class UpgradeArea : public engine::Component, public IInteractable {
 public:
  static void Describe(engine::Describer<UpgradeArea>& d);

  // --- settings ---
  engine::Ref<engine::SceneObject> _toEnable;      // shown while the station is enabled; optional
  engine::Ref<engine::SceneObject> _objArrow;      // arrow hint, hidden once the station is first opened
  bool _clearTrash = true;                         // empty the trash bin after opening
  float _delayClearTrash = 2;                      // seconds from opening to that sweep
  engine::Ref<engine::SceneObject> _cameraFollow;  // camera target
  ::PointTarget _pointTarget;                      // waypoint target
  engine::Ref<PlayerInteractionPoint> _interactionPoint;  // where the keeper stands; optional

  engine::Event<> OnMenuOpen;
  engine::Event<> OnMenuClose;

  // Hands the station to its interaction point.
  void Start() override;
  // Switches the station (not the component) on or off: IsEnabled and _toEnable follow. Hides
  // Component::SetEnabled on purpose; call engine::Component::SetEnabled for the component itself.
  virtual void SetEnabled(bool value);
  virtual void OpenMenu() {}
  virtual void CloseMenu() {}
  // The station is enabled and the keeper drags nothing.
  bool IsInteractable() override;
  // The keeper stood on the interaction point long enough: OnCharacterEnterArea.
  void Interact() override;

  void OnCharacterEnterArea();
  // The game manager's trash bin destroys what it holds.
  void ClearTrash();
  // CloseMenu, then OnMenuClose.
  void Close();

  // --- properties ---
  bool IsEnabled() const { return _isEnabled; }
  const ::PointTarget& PointTarget() const { return _pointTarget; }
  engine::SceneObject* CameraFollow() const { return _cameraFollow.Get(); }

 private:
  bool _isEnabled = false;
};
