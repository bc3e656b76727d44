#include "catching/KeeperLookup.h"

#include "catching/CharacterWeapon.h"
#include "engine/core/Scene.h"

CharacterWeapon* KeeperWeapon(engine::Scene& scene) {
  // Game manager: once it holds the keeper's weapon, answer GameManager::Instance()->CharacterWeapon().
  return scene.FindComponent<CharacterWeapon>();
}
