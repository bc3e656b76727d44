/*
 * Runs a timed countdown for one creature at a time and mirrors it on a display whose parts may be
 * missing. StartProcess fills a free slot and launches ProcessRoutine, which uses up the time and
 * hands over to EndProcess. CancelProcess is the other way out and tells no listener. The occupied
 * flag keeps a second start from overwriting a running countdown.
 */
#include "shop/ShrinkSlot.h"

#include <fmt/format.h>

#include <string>

#include "core/DataManager.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"

void ShrinkSlot::Describe(engine::Describer<ShrinkSlot>& d) {
  d.Field("_imgCurrentAnimal", &ShrinkSlot::_imgCurrentAnimal)
      .Field("_txtMultiple", &ShrinkSlot::_txtMultiple)
      .Field("_posAnimalSpawn", &ShrinkSlot::_posAnimalSpawn, engine::Requirement::Required)
      .Field("_parentUI", &ShrinkSlot::_parentUI)
      .Field("_slider", &ShrinkSlot::_slider)
      .Field("_curvePos", &ShrinkSlot::_curvePos);
}

void ShrinkSlot::Start() {
  if (engine::Slider* slider = _slider.Get()) slider->Object().SetActive(false);
  ShowDisplay(false);
}

void ShrinkSlot::StartProcess(AnimalType animalType, int32_t multiple) {
  if (_isOccupied) return;
  const DataManager* data = DataManager::Instance();
  _currentAnimal = animalType;
  _totalTime = data ? data->GetAnimalShrinkTime(animalType) : 1.0f;  // the catalogue's own fallback
  _remainingTime = _totalTime;

  ShowDisplay(true);
  if (engine::Image* image = _imgCurrentAnimal.Get())
    image->SetSprite(data ? data->GetAnimalSprite(animalType) : "");
  if (engine::TextLabel* text = _txtMultiple.Get()) text->SetText(fmt::format("x{0}", multiple));

  _isOccupied = true;
  if (engine::Slider* slider = _slider.Get()) {
    slider->Object().SetActive(true);
    slider->SetMaxValue(_totalTime);
    slider->SetValue(0);
  }
  // Started last because the routine takes its first step at once: the times, the flag and the
  // slider must be set by then.
  _processRoutine = StartRoutine(ProcessRoutine());
}

engine::Routine ShrinkSlot::ProcessRoutine() {
  // A total of 1 s with a fixed step of 0.02 s takes about 50 passes. A total of zero skips the
  // loop and ends the process immediately.
  while (_remainingTime > 0) {
    _remainingTime -= GetTime().FixedDeltaTime();
    if (engine::Slider* slider = _slider.Get()) slider->SetValue(_totalTime - _remainingTime);
    co_await waitFor;
  }
  EndProcess();
}

void ShrinkSlot::EndProcess() {
  // The listener reads CurrentAnimal, so the slot is freed only after it returns.
  OnProcessEnd.Raise(this);
  _isOccupied = false;
  if (engine::Slider* slider = _slider.Get()) slider->Object().SetActive(false);
  ShowDisplay(false);
}

void ShrinkSlot::CancelProcess() {
  if (!_isOccupied) return;
  // Left running, the routine would still reach EndProcess and raise the event for a creature
  // already given up.
  StopRoutine(_processRoutine);
  _isOccupied = false;
  _remainingTime = 0;
  if (engine::Slider* slider = _slider.Get()) slider->Object().SetActive(false);
  ShowDisplay(false);
}

void ShrinkSlot::ShowDisplay(bool shown) {
  if (engine::SceneObject* root = _parentUI.Get()) root->SetActive(shown);
}
