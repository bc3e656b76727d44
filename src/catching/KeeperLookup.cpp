#include "catching/KeeperLookup.h"

#include "catching/CharacterWeapon.h"
#include "core/GameManager.h"
#include "engine/core/Scene.h"

CharacterWeapon* KeeperWeapon(engine::Scene& scene) {
  if (const GameManager* game = GameManager::Instance()) {
    if (CharacterWeapon* weapon = game->CharacterWeapon()) return weapon;
  }
  // A scene without a game manager (tools, tests, a bare level): the keeper is the one weapon in it.
  return scene.FindComponent<CharacterWeapon>();
}
