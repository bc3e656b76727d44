/*
 * Supplies the icon's destination from the coin manager, null without one.
 */
#include "presentation/CoinUIHandler.h"

#include "presentation/CoinUIManager.h"

engine::SceneObject* CoinUIHandler::GetTarget() {
  CoinUIManager* manager = CoinUIManager::Instance();
  return manager ? manager->Target() : nullptr;
}
