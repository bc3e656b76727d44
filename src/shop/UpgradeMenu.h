#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

class UpgradeArea;

// A station's menu panel. Showing it enables its buttons (they refresh themselves) and forbids
// interstitials until it is hidden again. The menus live in the main scene and the stations in the
// level: the station that opens a menu tells it so, and the panel's close button closes through it.
class UpgradeMenu : public engine::Component {
 public:
  static void Describe(engine::Describer<UpgradeMenu>& d);

  // --- settings ---
  engine::Ref<engine::SceneObject> _parentMenu;  // the menu panel

  virtual void ShowMenu();
  virtual void HideMenu();

  // The station that opens the menu tells it so before showing it.
  void SetOpenedBy(UpgradeArea* area);
  // The close button: nothing while the menu may not be hidden (a tutorial holds it open); otherwise
  // the station that opened it closes (its CloseMenu hides the menu and it raises OnMenuClose), or,
  // when no station opened it, the menu only hides.
  virtual void Close();

  // The panel is shown.
  bool IsOpen() const;

 protected:
  // The station that last opened the menu; null before any (or once it is gone).
  UpgradeArea* OpenedBy() const { return _openedBy.Get(); }
  // False while HideMenu would be ignored.
  virtual bool CanHide() const { return true; }

 private:
  engine::Ref<UpgradeArea> _openedBy;
};
