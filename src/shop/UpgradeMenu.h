#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/Registry.h"

// A station's menu panel. Showing it enables its buttons (they refresh themselves) and forbids
// interstitials until it is hidden again.
class UpgradeMenu : public engine::Component {
 public:
  static void Describe(engine::Describer<UpgradeMenu>& d);

  // --- settings ---
  engine::Ref<engine::SceneObject> _parentMenu;  // the menu panel

  virtual void ShowMenu();
  virtual void HideMenu();

  // The panel is shown.
  bool IsOpen() const;
};
