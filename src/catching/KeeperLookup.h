#pragma once

namespace engine {
class Scene;
}
class CharacterWeapon;

// The keeper's weapon (the keeper is its object): the game manager's, else the scene's one weapon;
// null when there is none. Read by catchable objects and creatures when they need the keeper (the
// catch impulse, the chase duration, the direction to flee from), from Start onwards. Not for the
// fixed-step hot path: without a game manager it searches the scene.
CharacterWeapon* KeeperWeapon(engine::Scene& scene);
