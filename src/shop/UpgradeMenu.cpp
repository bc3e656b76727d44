/*
 * Shows and hides a station's menu panel and switches ads off and on along with it. Closing goes
 * back through the station recorded by SetOpenedBy, so that its own closing steps run as well.
 */
#include "shop/UpgradeMenu.h"

#include "engine/data/Registry.h"
#include "services/AdsManager.h"
#include "shop/UpgradeArea.h"

void UpgradeMenu::Describe(engine::Describer<UpgradeMenu>& d) {
  d.Field("_parentMenu", &UpgradeMenu::_parentMenu, engine::Requirement::Required)
      .Operation("ShowMenu", &UpgradeMenu::ShowMenu)
      .Operation("HideMenu", &UpgradeMenu::HideMenu)
      .Operation("Close", &UpgradeMenu::Close);
}

void UpgradeMenu::ShowMenu() {
  if (engine::SceneObject* panel = _parentMenu.Get()) panel->SetActive(true);
  // Must be paired with HideMenu, which is where ads are enabled again.
  if (AdsManager* ads = AdsManager::Instance()) ads->DisableShowingAds();
}

void UpgradeMenu::HideMenu() {
  if (engine::SceneObject* panel = _parentMenu.Get()) panel->SetActive(false);
  if (AdsManager* ads = AdsManager::Instance()) ads->EnableShowingAds();
}

bool UpgradeMenu::IsOpen() const {
  const engine::SceneObject* panel = _parentMenu.Get();
  return panel && panel->ActiveSelf();
}

void UpgradeMenu::SetOpenedBy(UpgradeArea* area) {
  _openedBy.Reset(area);
}

void UpgradeMenu::Close() {
  if (!CanHide()) return;
  // HideMenu is not called on this path: the station's CloseMenu has to do it. An empty reference
  // falls back to hiding the panel directly, and no OnMenuClose is raised then.
  if (UpgradeArea* area = _openedBy.Get()) {
    area->Close();
  } else {
    HideMenu();
  }
}
