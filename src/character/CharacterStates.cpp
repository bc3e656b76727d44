/*
 * Turns tag hits, operation calls and a delayed start call into switches between authored entries.
 * They all end in TransitionToState, which finds the entry, runs SetStateActive off for the old
 * one and on for the new one, then sets the models and raises the channel. Awake has to run before
 * Start, because the switch-off pass in Start already reaches for the movement component. The bike
 * flag is separate from the current state and is read when a marker is touched.
 */
#include "character/CharacterStates.h"

#include <cstdio>
#include <string>

#include "character/CharacterMovement.h"
#include "character/CharacterStateChannel.h"
#include "engine/anim/Animator.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "framework/SpriteAnimator.h"

namespace {

// Used for the error text in TransitionToState. The last return covers a number outside the enum,
// such as 7 cast to the type.
const char* NameOf(CharacterStateType state) {
  switch (state) {
    case CharacterStateType::Hunting:
      return "Hunting";
    case CharacterStateType::Shop:
      return "Shop";
    case CharacterStateType::Bike:
      return "Bike";
  }
  return "unknown";
}

}  // namespace

void CharacterStates::CharacterState::Describe(engine::Describer<CharacterState>& d) {
  d.Field("StateType", &CharacterState::StateType)
      .Field("ObjectsToEnable", &CharacterState::ObjectsToEnable)
      .Field("MonoToEnable", &CharacterState::MonoToEnable)
      .Field("SpriteAnimator", &CharacterState::SpriteAnimator)
      .Field("ToChangeMovementSpeed", &CharacterState::ToChangeMovementSpeed)
      .Field("MovementSpeedMultiplier", &CharacterState::MovementSpeedMultiplier)
      .Field("ToSetAnimatorBool", &CharacterState::ToSetAnimatorBool)
      .Field("AnimatorStateBool", &CharacterState::AnimatorStateBool)
      .Field("EnableNormalModel", &CharacterState::EnableNormalModel)
      .Field("EnableBikeModel", &CharacterState::EnableBikeModel)
      .Field("OnEnterState", &CharacterState::OnEnterState)
      .Field("OnExitState", &CharacterState::OnExitState);
}

void CharacterStates::Describe(engine::Describer<CharacterStates>& d) {
  d.Field("_states", &CharacterStates::_states)
      .Field("_defaultState", &CharacterStates::_defaultState)
      .Field("_toDisableOtherStatesOnStart", &CharacterStates::_toDisableOtherStatesOnStart)
      .Field("_animator", &CharacterStates::_animator)
      .Field("_modelNormal", &CharacterStates::_modelNormal)
      .Field("_modelBike", &CharacterStates::_modelBike)
      .Field("_characterStateChangedEventChannel", &CharacterStates::_characterStateChangedEventChannel)
      .Operation("TransitionToState", &CharacterStates::TransitionToState)
      .Operation("EnableBike", &CharacterStates::EnableBike)
      .Operation("DisableBike", &CharacterStates::DisableBike);
}

void CharacterStates::Awake() {
  _characterMovement = Object().GetComponentInParent<CharacterMovement>();
}

void CharacterStates::Start() {
  // The switch-off pass is the full exit path: it also hides sprites, clears animator flags, puts
  // the speed factor back to 1 and invokes OnExitState for entries that were never entered.
  if (_toDisableOtherStatesOnStart) {
    for (CharacterState& state : _states) SetStateActive(state, false);
  }
  Invoke(&CharacterStates::TransitionToDefaultState, kDefaultStateDelay);
}

CharacterStateType CharacterStates::CurrentState() const {
  return _hasCurrentState ? _states[_currentState].StateType : _defaultState;
}

void CharacterStates::TransitionToDefaultState() {
  TransitionToState(_defaultState);
}

// Takes effect at the next "Hunting" marker. A keeper already in Hunting stays there until he
// touches one, and then enters Bike.
void CharacterStates::EnableBike() {
  _isBikeEnabled = true;
}

// A keeper in Bike stays in it until the next marker: "Hunting" then leads to Hunting, "Shop" to
// Shop.
void CharacterStates::DisableBike() {
  _isBikeEnabled = false;
}

// Returns a pointer into _states, not a copy. TransitionToState derives the index from it, so the
// vector must not be resized while the pointer is in use.
CharacterStates::CharacterState* CharacterStates::FindState(CharacterStateType stateType) {
  for (CharacterState& state : _states) {
    if (state.StateType == stateType) return &state;
  }
  return nullptr;
}

void CharacterStates::TransitionToState(CharacterStateType stateType) {
  // Touching a marker of the present state again ends here, so no exit or enter responses run and
  // the channel stays quiet.
  if (_hasCurrentState && _states[_currentState].StateType == stateType) return;
  // Looked up before anything is switched off, so a missing entry leaves the current one fully
  // active.
  CharacterState* next = FindState(stateType);
  if (!next) {
    std::fprintf(
        stderr, "CharacterStates on '%s': _states has no entry of state %s (%d); the keeper stays as he is\n",
        Object().Name().c_str(), NameOf(stateType), static_cast<int>(stateType));
    return;
  }
  // OnExitState responses run inside this call, while CurrentState() still gives the old type.
  if (_hasCurrentState) SetStateActive(_states[_currentState], false);
  _hasCurrentState = true;
  // Pointer distance gives the index: the third entry gives 2. It is stored before the entry is
  // switched on, so OnEnterState responses already read the new type from CurrentState().
  _currentState = static_cast<size_t>(next - _states.data());
  SetStateActive(*next, true);

  if (engine::SceneObject* model = _modelNormal.Get()) model->SetActive(next->EnableNormalModel);
  if (engine::SceneObject* model = _modelBike.Get()) model->SetActive(next->EnableBikeModel);
  // Raised last, when the entry and both models are already set, so listeners find the switch
  // complete.
  if (_characterStateChangedEventChannel) _characterStateChangedEventChannel->RaiseEvent(stateType);
}

// The old entry is switched off before the new one on, so the new state's speed factor wins and a
// state without one leaves the factor at 1.
void CharacterStates::SetStateActive(CharacterState& state, bool active) {
  for (const engine::Ref<engine::SceneObject>& object : state.ObjectsToEnable) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(active);
  }
  for (const engine::Ref<engine::Component>& component : state.MonoToEnable) {
    if (engine::Component* c = component.Get()) c->SetEnabled(active);
  }
  // Going from an entry with factor 1.5 to one with 0.8 sets 1.5, 1, 0.8. In the opposite order
  // the reset would come last and leave 1.
  if (state.ToChangeMovementSpeed) {
    if (CharacterMovement* movement = Movement()) {
      movement->SetMovementSpeedMultiplier(active ? state.MovementSpeedMultiplier : 1.0f);
    }
  }
  if (state.ToSetAnimatorBool) {
    if (engine::Animator* animator = _animator.Get()) animator->SetBool(state.AnimatorStateBool, active);
  }
  if (::SpriteAnimator* sprite = state.SpriteAnimator.Get()) {
    if (active) {
      sprite->StartShow();
    } else {
      sprite->StartHide();
    }
  }
  // The responses come after the entry's objects, components, speed, flag and sprite, so they see
  // those already switched.
  if (active) {
    state.OnEnterState.Invoke();
  } else {
    state.OnExitState.Invoke();
  }
}

CharacterMovement* CharacterStates::Movement() const {
  return _characterMovement.Get();
}

void CharacterStates::OnTriggerEnter(engine::Collider& other) {
  const std::string& tag = other.Object().Tag();
  // Other tags are ignored, and leaving a marker does nothing here: the state holds until another
  // marker is touched.
  if (tag == kHuntingTag) {
    TransitionToState(_isBikeEnabled ? CharacterStateType::Bike : CharacterStateType::Hunting);
  } else if (tag == kShopTag) {
    TransitionToState(CharacterStateType::Shop);
  }
}
