/*
 * Controls when an upgrade station can be used and what follows from opening and closing it. The
 * interaction point receives the station in Start; IsInteractable gates its use and Interact leads
 * to OnCharacterEnterArea. OpenMenu and CloseMenu are empty hooks here, so a derived station
 * supplies the actual menu, while this class raises the events and schedules the trash sweep.
 */
#include "shop/UpgradeArea.h"

#include "catching/CharacterDrag.h"
#include "core/GameManager.h"
#include "engine/data/Registry.h"
#include "presentation/PlayerInteractionPoint.h"
#include "shop/TrashBin.h"

void UpgradeArea::Describe(engine::Describer<UpgradeArea>& d) {
  d.Field("_toEnable", &UpgradeArea::_toEnable)
      .Field("_objArrow", &UpgradeArea::_objArrow)
      .Field("_clearTrash", &UpgradeArea::_clearTrash)
      .Field("_delayClearTrash", &UpgradeArea::_delayClearTrash)
      .Field("_cameraFollow", &UpgradeArea::_cameraFollow)
      .Field("_pointTarget", &UpgradeArea::_pointTarget)
      .Field("_interactionPoint", &UpgradeArea::_interactionPoint)
      .Operation("SetEnabled", &UpgradeArea::SetEnabled)
      .Operation("OnCharacterEnterArea", &UpgradeArea::OnCharacterEnterArea)
      .Operation("OpenMenu", &UpgradeArea::OpenMenu)
      .Operation("CloseMenu", &UpgradeArea::CloseMenu)
      .Operation("ClearTrash", &UpgradeArea::ClearTrash)
      .Operation("Close", &UpgradeArea::Close);
}

void UpgradeArea::Start() {
  if (PlayerInteractionPoint* point = _interactionPoint.Get()) point->Init(this);
}

void UpgradeArea::SetEnabled(bool value) {
  _isEnabled = value;
  if (engine::SceneObject* shown = _toEnable.Get()) shown->SetActive(value);
}

bool UpgradeArea::IsInteractable() {
  const GameManager* gameManager = GameManager::Instance();
  // Without a game manager or a drag component the keeper counts as dragging nothing, so
  // _isEnabled alone decides.
  const ::CharacterDrag* drag = gameManager ? gameManager->CharacterDrag() : nullptr;
  const bool isDragging = drag && drag->IsDragging();
  return !isDragging && _isEnabled;
}

void UpgradeArea::Interact() {
  OnCharacterEnterArea();
}

void UpgradeArea::OnCharacterEnterArea() {
  // The menu opens before OnMenuOpen is raised, so listeners run after the derived station's
  // OpenMenu.
  OpenMenu();
  if (engine::SceneObject* arrow = _objArrow.Get()) arrow->SetActive(false);
  OnMenuOpen.Raise();
  if (_clearTrash) Invoke(&UpgradeArea::ClearTrash, _delayClearTrash);
}

void UpgradeArea::ClearTrash() {
  const GameManager* gameManager = GameManager::Instance();
  if (::TrashBin* bin = gameManager ? gameManager->TrashBin() : nullptr) bin->ClearTrash();
}

void UpgradeArea::Close() {
  // Same order as on opening: the hook runs first, so OnMenuClose listeners run after the menu was
  // told to close.
  CloseMenu();
  OnMenuClose.Raise();
}
