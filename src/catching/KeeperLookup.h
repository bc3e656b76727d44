#pragma once

namespace engine {
class Scene;
}
class CharacterWeapon;

// The keeper's weapon (the keeper is its object), or null when the scene has none. Read by the
// catchable objects and creatures when they need the keeper: the catch impulse, the chase duration,
// the direction to flee from. Not for the fixed-step hot path.
CharacterWeapon* KeeperWeapon(engine::Scene& scene);
