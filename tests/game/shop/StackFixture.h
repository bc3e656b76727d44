#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "engine/data/Template.h"
#include "framework/TwMoveWithCurve.h"
#include "game/support/GameFixture.h"
#include "shop/CharacterStack.h"
#include "shop/ShopTypes.h"
#include "shop/ShrinkedAnimal.h"

namespace game::test {

// A carrier with a stack and a catalogue whose creatures (Ant, Bee, AntRare) have a bare shop template:
// no curve mover, so every flight lands at once and tests can count landings step by step.
class StackFixture : public GameFixture {
 protected:
  StackFixture() { RegisterStackTypes(engine::TypeRegistry::Global()); }

  CharacterStack& SpawnStack(int32_t capacity, UpgradeLevelsDataSO* ladder = nullptr) {
    scene.BeginBuild();  // settings first, then the hooks, as a loaded scene does
    engine::SceneObject& carrier = scene.CreateObject("Carrier");
    engine::SceneObject& column = scene.CreateObject("Column", &carrier.GetTransform());
    column.GetTransform().SetLocalPosition({0, 1, 0});
    engine::SceneObject& curve = scene.CreateObject("Curve", &carrier.GetTransform());
    CharacterStack& stack = carrier.AddComponent<CharacterStack>();
    stack._parentStack = &column;
    stack._posCurve = &curve;
    stack._distanceInStack = 0.5f;
    stack._stackAmountUpgradeLevels = ladder;
    scene.EndBuild();
    stack.Init(false);
    if (!ladder) stack.SetCapacity(capacity);
    return stack;
  }

  ShrinkedAnimal& SpawnAnimal(AnimalType type, const engine::Vec3& position = {0, 0, 0}) {
    ShrinkedAnimal& animal = Spawn<ShrinkedAnimal>(std::string(AnimalTypeName(type)));
    animal.GetTransform().SetPosition(position);
    animal.Init(type, true, false);  // landed in the machine's garden: stackable
    return animal;
  }

  // A creature with a curve mover, so that its flights take time.
  ShrinkedAnimal& SpawnFlyingAnimal(AnimalType type) {
    scene.BeginBuild();
    engine::SceneObject& object = scene.CreateObject(std::string(AnimalTypeName(type)));
    object.AddComponent<Tidewell::TwMoveWithCurve>().toDisableOnFinish = false;
    ShrinkedAnimal& animal = object.AddComponent<ShrinkedAnimal>();
    scene.EndBuild();
    animal.Init(type, true, false);
    return animal;
  }

  // The catalogue: Ant and Bee in Area1 / Area2, AntRare the rare ant; all with the bare template.
  DataManager& SpawnCatalogue() {
    shopTemplate = std::make_unique<engine::Template>(
        "scenes/test/Shrunk.json", "Shrunk",
        nlohmann::json{{"id", "root"},
                       {"name", "Shrunk"},
                       {"components", nlohmann::json::array({{{"$type", "ShrinkedAnimal"}}})}},
        assets);
    for (AnimalType type : {AnimalType::Ant, AnimalType::Bee, AnimalType::AntRare}) {
      AnimalEntry e;
      e.Type = type;
      e.ShopTemplate = shopTemplate.get();
      e.TypeRare = type == AnimalType::Ant ? AnimalType::AntRare : type;
      e.IsRare = type == AnimalType::AntRare;
      animals.Animals.push_back(e);
    }
    settings.AnimalsData = &animals;
    levelData.AreasData = {{AreaType::Area1, 3, AnimalType::Ant, 5.0f, {}},
                           {AreaType::Area2, 3, AnimalType::Bee, 5.0f, {}}};
    DataManager& data =
        Spawn<DataManager>("DataManager", [this](DataManager& d) { d._gameSettings = &settings; });
    data.SetCurrentLevel(&levelData);
    return data;
  }

  std::unique_ptr<engine::Template> shopTemplate;
  AnimalEntryData animals;
  LevelData levelData;
  GameSettings settings;
};

}  // namespace game::test
