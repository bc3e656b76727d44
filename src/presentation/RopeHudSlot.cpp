/*
 * Holds one rope and its data for a HUD slot and keeps the badge in step with them. SetFull and
 * SetEmpty decide what the slot holds, while the two rope channels change nothing but the icon's
 * tint. Both channels lead to the same handler, which asks the rope for its state instead of
 * relying on which channel was raised.
 */
#include "presentation/RopeHudSlot.h"

#include "catching/DragRope.h"
#include "engine/core/Math.h"
#include "engine/data/Registry.h"
#include "presentation/RopeDisplay.h"

namespace {
constexpr engine::Color kAvailable{1, 1, 1, 1};
constexpr engine::Color kInUse{0.5f, 0.5f, 0.5f, 1};
}  // namespace

void RopeHudSlot::Describe(engine::Describer<RopeHudSlot>& d) {
  d.Field("_ropeDisplay", &RopeHudSlot::_ropeDisplay, engine::Requirement::Required)
      .Field("_parentEmpty", &RopeHudSlot::_parentEmpty, engine::Requirement::Required)
      .Field("_onRopeActivate", &RopeHudSlot::_onRopeActivate, engine::Requirement::Required)
      .Field("_onRopeDeactivate", &RopeHudSlot::_onRopeDeactivate, engine::Requirement::Required)
      .Operation("SetEmpty", &RopeHudSlot::SetEmpty);
}

void RopeHudSlot::OnEnable() {
  if (_onRopeActivate) _subscriptions.Add(_onRopeActivate->Subscribe(this, &RopeHudSlot::OnRopeChanged));
  if (_onRopeDeactivate) _subscriptions.Add(_onRopeDeactivate->Subscribe(this, &RopeHudSlot::OnRopeChanged));
}

void RopeHudSlot::OnDisable() {
  _subscriptions.Reset();
}

bool RopeHudSlot::IsRopeAvailable() const {
  const DragRope* rope = _currentRope.Get();
  return !_isEmpty && rope && !rope->IsActive();
}

// Clearing the rope reference also makes OnRopeChanged ignore later raises for the rope that was
// here.
void RopeHudSlot::SetEmpty() {
  _currentRope.Reset(nullptr);
  ropeData = RopeData{};
  _isEmpty = true;
  if (engine::SceneObject* empty = _parentEmpty.Get()) empty->SetActive(true);
  if (RopeDisplay* display = _ropeDisplay.Get()) display->Object().SetActive(false);
}

void RopeHudSlot::SetFull(const CharacterDrag::RopeContainer& ropeContainer) {
  if (!ropeContainer.Data) return;
  // The _isEmpty test matters for a cleared slot: its null rope and default data could otherwise
  // match a container that has no rope object, and the slot would stay empty.
  if (!_isEmpty && _currentRope.Get() == ropeContainer.Rope.Get() && ropeData.Id == ropeContainer.Data->Id)
    return;
  _isEmpty = false;
  _currentRope = ropeContainer.Rope;
  ropeData = *ropeContainer.Data;
  RopeDisplay* display = _ropeDisplay.Get();
  if (display) display->Init(ropeData);
  if (engine::SceneObject* empty = _parentEmpty.Get()) empty->SetActive(false);
  // Switching off first gives a real off-to-on change even when the display was already active.
  if (display) {
    display->Object().SetActive(false);
    display->Object().SetActive(true);
  }
}

void RopeHudSlot::OnRopeChanged(DragRope* rope) {
  // An empty slot has a null current rope, so without the null test a raise carrying null would
  // count as a match.
  if (!rope || rope != _currentRope.Get()) return;
  if (RopeDisplay* display = _ropeDisplay.Get())
    display->SetIconColor(IsRopeAvailable() ? kAvailable : kInUse);
}
