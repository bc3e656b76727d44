#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/AnimatorTypes.h"
#include "engine/core/Callback.h"
#include "engine/core/Object.h"

namespace engine {

// An animation controller: named parameters, named states with a playhead, cross-fades and optional
// data transitions. Headless it is state that gameplay drives and tests read; the renderer turns the
// current state (and the one fading out) into motion.
//
// Time: the playhead advances in Update by the frame's game time x `speed` x the state's own rate, so
// a time scale of 0 or a disabled animator freezes it. Cross-fades last `seconds` of game time x `speed`.
// Per frame, in this order: the playheads advance (raising onStateEnd), then the first transition whose
// condition holds fires (at most one per frame).
//
// Parameters are declared in `parameters` or made by their first Set. Each has one kind; a Set of
// another kind than the parameter's is ignored, and a Get of another kind (or of a missing parameter)
// reads 0 / false.
class Animator final : public Component {
 public:
  // --- settings ---
  std::vector<AnimatorState> states;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // entered on Awake; "" = the first state
  float speed = 1;           // playback speed of the whole controller

  static void Describe(Describer<Animator>& d);

  // --- parameters ---
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetInt(const std::string& name, int32_t value);
  int32_t GetInt(const std::string& name) const;
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  // A trigger stays set until a transition that tests it fires, ConsumeTrigger reads it or ResetTrigger.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const;
  // True once per SetTrigger: reads the trigger and clears it (for readers other than transitions).
  bool ConsumeTrigger(const std::string& name);
  bool HasParameter(const std::string& name) const;

  // --- states ---
  bool HasState(const std::string& name) const;
  // Starts `state` at once at `normalizedTime` (0..1), also when it is the current state; ends any
  // cross-fade. False (nothing changes) when there is no such state.
  bool Play(const std::string& state, float normalizedTime = 0);
  // Fades from the current state to `state` over `seconds`, `state` starting at `normalizedTime`.
  // Fading to the current state changes nothing; `seconds` <= 0 is Play. False when there is no such state.
  bool CrossFade(const std::string& state, float seconds, float normalizedTime = 0);

  // The current state ("" before any state exists). During a cross-fade: the state faded to.
  const std::string& CurrentState() const;
  bool IsInState(const std::string& name) const { return CurrentState() == name; }
  // Seconds of state time within the current cycle.
  float StateTime() const { return current_.time; }
  // Position in the current cycle, 0..1 (a finished non-looping state reads 1; endless states 0).
  float NormalizedTime() const { return NormalizedTimeOf(current_); }
  // Cycles the current state has completed since it was entered.
  int32_t CompletedCycles() const { return current_.cycles; }
  // A non-looping state that has reached its end.
  bool IsStateFinished() const { return current_.finished; }

  bool IsInTransition() const { return previous_.state >= 0; }
  // The state fading out ("" when none) and the weight of the current state, 0 -> 1 over the fade.
  const std::string& PreviousState() const;
  float PreviousNormalizedTime() const { return NormalizedTimeOf(previous_); }
  float TransitionWeight() const;

  // Raised with the state's name each frame in which the current state completes a cycle (a
  // non-looping state: once, when it reaches its end).
  Event<const std::string&> onStateEnd;

  void Awake() override;
  void Update(float deltaTime) override;

 private:
  struct Value {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float number = 0;  // Float
    int32_t integer = 0;
    bool flag = false;  // Bool, Trigger
  };
  struct Playhead {
    int32_t state = -1;  // index into `states`
    float time = 0;
    int32_t cycles = 0;
    bool finished = false;
  };

  int32_t FindState(const std::string& name) const;
  const AnimatorParameter* Declared(const std::string& name) const;
  // The parameter's value, from a Set or else from its declaration; false when it exists in neither.
  bool Read(const std::string& name, Value& out) const;
  // The stored parameter of that kind, made when missing; null when it exists with another kind.
  Value* Writable(const std::string& name, AnimatorParameterType type);
  void EnterDefaultState();
  float RateOf(const AnimatorState& s) const;
  // Advances by `scaledSeconds` of controller time; true when a cycle ended.
  bool Advance(Playhead& p, float scaledSeconds) const;
  float NormalizedTimeOf(const Playhead& p) const;
  bool Passes(const AnimatorTransition& t) const;
  void RunTransitions();

  std::vector<Value> values_;  // declaration / first-Set order
  Playhead current_;
  Playhead previous_;
  float fadeSeconds_ = 0;
  float fadeElapsed_ = 0;
};

}  // namespace engine
