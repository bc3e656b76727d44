#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/Registry.h"

class UpgradeArea;

// A station's menu panel. Showing it enables its buttons (they refresh themselves) and forbids
// interstitials until it is hidden again.
class UpgradeMenu : public engine::Component {
 public:
  static void Describe(engine::Describer<UpgradeMenu>& d);

  // --- settings ---
  engine::Ref<engine::SceneObject> _parentMenu;  // the menu panel

  virtual void ShowMenu();
  virtual void HideMenu();

  // The station that opens the menu tells it so; the panel's close button then closes through that
  // station (the stations live in the level, the menus in the main scene).
  void SetOpenedBy(UpgradeArea* area);
  // Closes the menu through the station that opened it (its Close: the menu hides and the station
  // raises OnMenuClose); only hides the panel when no station opened it.
  void Close();

  // The panel is shown.
  bool IsOpen() const;

 private:
  engine::Ref<UpgradeArea> _openedBy;
};
