#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "core/CatalogueEnums.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

// The icon of one creature on the mission HUD.
struct AnimalObject {
  ::AnimalType AnimalType = ::AnimalType::Ant;
  engine::Ref<engine::SceneObject> Icon;

  static void Describe(engine::Describer<AnimalObject>& d);
};

// Shows the icon of one creature at a time (the creature a mission is about). Scene responses call
// EnableAnimal and Disable; types without an icon are ignored.
class AnimalsMissionIcon : public engine::Component {
 public:
  static void Describe(engine::Describer<AnimalsMissionIcon>& d);

  // --- settings ---
  // One entry per creature type; a type listed again is reported and its first icon is used.
  std::vector<AnimalObject> animalObjs;

  // Hides the current creature's icon and shows the icon of `animalType`, which becomes current.
  // Nothing when `animalType` has no icon.
  void EnableAnimal(AnimalType animalType);
  // Hides the current creature's icon (nothing when it has none).
  void Disable();

  AnimalType CurrentAnimalType() const { return _currentAnimalType; }

  // Indexes the icons by type and hides every one of them.
  void Start() override;

 private:
  engine::SceneObject* IconOf(AnimalType animalType) const;

  std::map<AnimalType, engine::Ref<engine::SceneObject>> _animalObjs;
  AnimalType _currentAnimalType = AnimalType::Ant;
};
