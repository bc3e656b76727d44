/*
 * Builds a map from creature type to icon in Start and then keeps one current type, whose icon
 * EnableAnimal swaps and Disable hides. Until Start has run the map is empty and both calls do
 * nothing.
 */
#include "progression/AnimalsMissionIcon.h"

#include <cstdio>
#include <string>

#include "engine/data/Registry.h"

void AnimalObject::Describe(engine::Describer<AnimalObject>& d) {
  d.Field("AnimalType", &AnimalObject::AnimalType, engine::Requirement::Required)
      .Field("Icon", &AnimalObject::Icon, engine::Requirement::Required);
}

void AnimalsMissionIcon::Describe(engine::Describer<AnimalsMissionIcon>& d) {
  d.Field("animalObjs", &AnimalsMissionIcon::animalObjs)
      .Operation<AnimalType>("EnableAnimal", &AnimalsMissionIcon::EnableAnimal)
      .Operation("Disable", &AnimalsMissionIcon::Disable);
}

void AnimalsMissionIcon::Start() {
  _animalObjs.clear();
  for (size_t i = 0; i < animalObjs.size(); ++i) {
    const AnimalObject& entry = animalObjs[i];
    // emplace leaves an existing entry alone, so the first icon wins. The loop goes on to hide the
    // duplicate's icon too, which would otherwise stay visible with nothing to switch it off.
    if (!_animalObjs.emplace(entry.AnimalType, entry.Icon).second) {
      std::fputs(("AnimalsMissionIcon on '" + Object().Name() + "': animalObjs/" + std::to_string(i) +
                  " lists " + AnimalTypeName(entry.AnimalType) + " again; its first icon is used\n")
                     .c_str(),
                 stderr);
    }
    if (engine::SceneObject* icon = entry.Icon.Get()) icon->SetActive(false);
  }
}

engine::SceneObject* AnimalsMissionIcon::IconOf(AnimalType animalType) const {
  const auto it = _animalObjs.find(animalType);
  return it == _animalObjs.end() ? nullptr : it->second.Get();
}

void AnimalsMissionIcon::EnableAnimal(AnimalType animalType) {
  // Tested before anything is hidden, so an unknown type leaves the current icon showing.
  if (_animalObjs.find(animalType) == _animalObjs.end()) return;
  // Hiding comes before showing, so enabling the current type again ends with its icon visible.
  if (engine::SceneObject* current = IconOf(_currentAnimalType)) current->SetActive(false);
  _currentAnimalType = animalType;
  if (engine::SceneObject* icon = IconOf(animalType)) icon->SetActive(true);
}

void AnimalsMissionIcon::Disable() {
  if (engine::SceneObject* current = IconOf(_currentAnimalType)) current->SetActive(false);
}
