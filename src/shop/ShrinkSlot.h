#pragma once

#include "core/CatalogueEnums.h"
#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class Image;
class Slider;
class TextLabel;
}  // namespace engine

// One slot of the shrink machine: counts down one creature's shrink time, one fixed step at a time,
// and shows the creature's sprite, its yield ("x{0}") and the progress. The machine starts it and
// listens to OnProcessEnd.
class ShrinkSlot : public engine::Component {
 public:
  static void Describe(engine::Describer<ShrinkSlot>& d);

  // --- settings ---
  engine::Ref<engine::Image> _imgCurrentAnimal;      // sprite of the creature being shrunk
  engine::Ref<engine::TextLabel> _txtMultiple;       // the yield, "x{0}"
  engine::Ref<engine::SceneObject> _posAnimalSpawn;  // where shrunk creatures appear
  engine::Ref<engine::SceneObject> _parentUI;        // root of the slot's display
  engine::Ref<engine::Slider> _slider;               // shrink progress, 0..total seconds
  engine::Ref<engine::SceneObject> _curvePos;        // control point of the flight to the garden

  // Raised by EndProcess while the slot still holds its creature (CurrentAnimal is valid in the
  // listener); the slot is freed right after the listeners return.
  engine::Event<ShrinkSlot*> OnProcessEnd;

  // Starts shrinking one creature of `animalType` for its catalogue shrink time (1 s when the type is
  // not catalogued); `multiple` is only shown. Ignored while the slot is occupied. The first fixed
  // step's worth of time is taken at once.
  void StartProcess(AnimalType animalType, int32_t multiple);
  // Raises OnProcessEnd(this), then frees the slot and hides its display.
  void EndProcess();
  // Stops the countdown and frees the slot without raising OnProcessEnd: the creature inside is given
  // up (a level end settles it). Nothing while the slot is free.
  void CancelProcess();

  engine::SceneObject* CurvePos() const { return _curvePos.Get(); }
  engine::SceneObject* SpawnPos() const { return _posAnimalSpawn.Get(); }
  AnimalType CurrentAnimal() const { return _currentAnimal; }
  bool IsOccupied() const { return _isOccupied; }
  float RemainingTime() const { return _remainingTime; }  // seconds

  void Start() override;

 private:
  engine::Routine ProcessRoutine();
  void ShowDisplay(bool shown);

  float _remainingTime = 0;  // seconds
  float _totalTime = 0;      // seconds
  bool _isOccupied = false;
  AnimalType _currentAnimal = AnimalType::Ant;
  engine::WaitFixedStep waitFor;
  engine::RoutineHandle _processRoutine;
};
