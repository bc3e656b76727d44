/*
 * Runs a small state machine over playheads that index the `states` vector, with named parameters
 * steering which state comes next. Setters write into `values_`, and lookups fall back to the
 * declared defaults until a parameter is first set. Play and CrossFade replace the current
 * playhead, and CrossFade also keeps the old one running as the state fading out. Update moves
 * both playheads and the fade timer, raises onStateEnd, then lets RunTransitions test the data
 * transitions, which read the same parameters and call Play or CrossFade themselves.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Registry.h"

namespace engine {

namespace {
// Static storage, so the name getters can return a reference even when no state applies.
const std::string kNoName;
}  // namespace

void AnimatorParameter::Describe(Describer<AnimatorParameter>& d) {
  d.Field("name", &AnimatorParameter::name, Requirement::Required)
      .Field("type", &AnimatorParameter::type)
      .Field("defaultValue", &AnimatorParameter::defaultValue);
}

void AnimatorState::Describe(Describer<AnimatorState>& d) {
  d.Field("name", &AnimatorState::name, Requirement::Required)
      .Field("length", &AnimatorState::length)
      .Field("loop", &AnimatorState::loop)
      .Field("speed", &AnimatorState::speed)
      .Field("speedParameter", &AnimatorState::speedParameter);
}

void AnimatorTransition::Describe(Describer<AnimatorTransition>& d) {
  d.Field("from", &AnimatorTransition::from)
      .Field("to", &AnimatorTransition::to, Requirement::Required)
      .Field("parameter", &AnimatorTransition::parameter)
      .Field("condition", &AnimatorTransition::condition)
      .Field("threshold", &AnimatorTransition::threshold)
      .Field("atEnd", &AnimatorTransition::atEnd)
      .Field("duration", &AnimatorTransition::duration);
}

void Animator::Describe(Describer<Animator>& d) {
  // Registers the settings and the two trigger operations; stored parameter values, playheads and
  // fade timers are left out.
  d.Field("states", &Animator::states)
      .Field("parameters", &Animator::parameters)
      .Field("transitions", &Animator::transitions)
      .Field("defaultState", &Animator::defaultState)
      .Field("speed", &Animator::speed)
      .Operation("SetTrigger", &Animator::SetTrigger)
      .Operation("ResetTrigger", &Animator::ResetTrigger);
}

// --- parameters ---

const AnimatorParameter* Animator::Declared(const std::string& name) const {
  for (const AnimatorParameter& p : parameters) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

// A stored value wins over the declaration, so editing a default has no effect on a parameter that
// has already been set.
bool Animator::Read(const std::string& name, Value& out) const {
  for (const Value& v : values_) {
    if (v.name == name) {
      out = v;
      return true;
    }
  }
  if (const AnimatorParameter* p = Declared(name)) {
    out.name = p->name;
    out.type = p->type;
    out.number = p->defaultValue;
    // Number, integer and flag are all filled from the one default, and callers pick by type. A
    // default of 2.5 gives number 2.5, integer 3 (lround rounds halves away from zero) and flag
    // true.
    out.integer = static_cast<int32_t>(std::lround(p->defaultValue));
    out.flag = p->defaultValue != 0;
    return true;
  }
  return false;
}

// The pointer goes into `values_`, so use it at once: a later call that adds a parameter may
// reallocate the vector.
Animator::Value* Animator::Writable(const std::string& name, AnimatorParameterType type) {
  for (Value& v : values_) {
    if (v.name == name) return v.type == type ? &v : nullptr;
  }
  Value fresh;
  // A declared parameter starts as a copy of its default and keeps its declared type; an unknown
  // name takes the type of this first Set.
  if (!Read(name, fresh)) {
    fresh.name = name;
    fresh.type = type;
  }
  // Tested before the push, so a Set of the wrong kind leaves no entry behind.
  if (fresh.type != type) return nullptr;
  values_.push_back(std::move(fresh));
  return &values_.back();
}

void Animator::SetFloat(const std::string& name, float value) {
  if (Value* v = Writable(name, AnimatorParameterType::Float)) v->number = value;
}

float Animator::GetFloat(const std::string& name) const {
  Value v;
  return Read(name, v) && v.type == AnimatorParameterType::Float ? v.number : 0.0f;
}

void Animator::SetInt(const std::string& name, int32_t value) {
  if (Value* v = Writable(name, AnimatorParameterType::Int)) v->integer = value;
}

int32_t Animator::GetInt(const std::string& name) const {
  Value v;
  return Read(name, v) && v.type == AnimatorParameterType::Int ? v.integer : 0;
}

void Animator::SetBool(const std::string& name, bool value) {
  if (Value* v = Writable(name, AnimatorParameterType::Bool)) v->flag = value;
}

bool Animator::GetBool(const std::string& name) const {
  Value v;
  return Read(name, v) && v.type == AnimatorParameterType::Bool && v.flag;
}

void Animator::SetTrigger(const std::string& name) {
  if (Value* v = Writable(name, AnimatorParameterType::Trigger)) v->flag = true;
}

void Animator::ResetTrigger(const std::string& name) {
  if (Value* v = Writable(name, AnimatorParameterType::Trigger)) v->flag = false;
}

bool Animator::IsTriggerSet(const std::string& name) const {
  Value v;
  return Read(name, v) && v.type == AnimatorParameterType::Trigger && v.flag;
}

bool Animator::ConsumeTrigger(const std::string& name) {
  if (!IsTriggerSet(name)) return false;
  ResetTrigger(name);
  return true;
}

bool Animator::HasParameter(const std::string& name) const {
  Value v;
  return Read(name, v);
}

// --- states ---

int32_t Animator::FindState(const std::string& name) const {
  // With duplicate names the first state wins, and later ones cannot be reached by name.
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int32_t>(i);
  }
  return -1;
}

bool Animator::HasState(const std::string& name) const {
  return FindState(name) >= 0;
}

bool Animator::Play(const std::string& state, float normalizedTime) {
  const int32_t index = FindState(state);
  if (index < 0) return false;
  const float length = states[static_cast<size_t>(index)].length;
  current_ = Playhead{};
  current_.state = index;
  // The fraction becomes seconds: 0.25 of a 2 second state starts at 0.5. An endless state has no
  // fraction to apply and starts at 0.
  current_.time = length > 0 ? std::clamp(normalizedTime, 0.0f, 1.0f) * length : 0.0f;
  previous_ = Playhead{};
  fadeSeconds_ = fadeElapsed_ = 0;
  return true;
}

bool Animator::CrossFade(const std::string& state, float seconds, float normalizedTime) {
  const int32_t index = FindState(state);
  if (index < 0) return false;
  // Returns before touching anything, so a fade already leading to this state carries on.
  if (index == current_.state) return true;
  if (seconds <= 0 || current_.state < 0) return Play(state, normalizedTime);
  // Copied first because Play overwrites `current_` and clears `previous_`. Fading again in
  // mid-fade drops the state that was already fading out.
  const Playhead from = current_;
  Play(state, normalizedTime);
  previous_ = from;
  fadeSeconds_ = seconds;
  fadeElapsed_ = 0;
  return true;
}

const std::string& Animator::CurrentState() const {
  const auto i = static_cast<size_t>(current_.state);
  // The index is checked against the size because `states` is public and may shrink after a state
  // was entered.
  return current_.state >= 0 && i < states.size() ? states[i].name : kNoName;
}

const std::string& Animator::PreviousState() const {
  const auto i = static_cast<size_t>(previous_.state);
  return previous_.state >= 0 && i < states.size() ? states[i].name : kNoName;
}

float Animator::TransitionWeight() const {
  // Without a fade the current state has full weight. During one the weight is linear: 0.1 of 0.4
  // seconds gives 0.25.
  if (previous_.state < 0 || fadeSeconds_ <= 0) return 1.0f;
  return std::clamp(fadeElapsed_ / fadeSeconds_, 0.0f, 1.0f);
}

float Animator::NormalizedTimeOf(const Playhead& p) const {
  if (p.state < 0 || static_cast<size_t>(p.state) >= states.size()) return 0.0f;
  const float length = states[static_cast<size_t>(p.state)].length;
  return length > 0 ? std::clamp(p.time / length, 0.0f, 1.0f) : 0.0f;
}

float Animator::RateOf(const AnimatorState& s) const {
  float rate = s.speed;
  Value v;
  // A speed parameter that names no float parameter is ignored rather than freezing the state.
  if (!s.speedParameter.empty() && Read(s.speedParameter, v) && v.type == AnimatorParameterType::Float) {
    rate *= v.number;
  }
  return rate;
}

bool Animator::Advance(Playhead& p, float scaledSeconds) const {
  if (p.state < 0 || static_cast<size_t>(p.state) >= states.size()) return false;
  const AnimatorState& s = states[static_cast<size_t>(p.state)];
  if (p.finished) return false;
  // Negative rates run the state backwards but stop at 0, and reaching 0 does not count as a
  // completed cycle.
  p.time = std::max(0.0f, p.time + scaledSeconds * RateOf(s));
  if (s.length <= 0) return false;
  if (!s.loop) {
    // Once the end is reached, `finished` makes later calls return early, so the end is reported
    // once.
    if (p.time < s.length) return false;
    p.time = s.length;
    p.finished = true;
    return true;
  }
  if (p.time < s.length) return false;
  // One long step may cover several cycles: length 2 and time 4.5 give 2 cycles and leave 0.5. The
  // result is still a single true, so onStateEnd is raised once for both.
  const float cycles = std::floor(p.time / s.length);
  p.time -= cycles * s.length;
  p.cycles += static_cast<int32_t>(cycles);
  return true;
}

void Animator::EnterDefaultState() {
  if (states.empty()) return;
  // An unknown default name falls back to the first state, because Play returns false without
  // changing anything.
  if (defaultState.empty() || !Play(defaultState)) Play(states.front().name);
}

bool Animator::Passes(const AnimatorTransition& t) const {
  if (t.parameter.empty()) return true;
  Value v;
  const bool known = Read(t.parameter, v);
  switch (t.condition) {
    case AnimatorCondition::If:
    case AnimatorCondition::IfNot: {
      // A missing parameter, or one of a numeric kind, counts as off, so If fails and IfNot
      // passes.
      const bool on = known &&
                      (v.type == AnimatorParameterType::Bool || v.type == AnimatorParameterType::Trigger) &&
                      v.flag;
      return t.condition == AnimatorCondition::If ? on : !on;
    }
    default:
      break;
  }
  // A missing, bool or trigger parameter compares as 0, so Less with threshold 0.5 passes.
  float value = 0;
  if (known && v.type == AnimatorParameterType::Float) value = v.number;
  if (known && v.type == AnimatorParameterType::Int) value = static_cast<float>(v.integer);
  switch (t.condition) {
    case AnimatorCondition::Greater:
      return value > t.threshold;
    case AnimatorCondition::Less:
      return value < t.threshold;
    case AnimatorCondition::Equals:
      return value == t.threshold;
    case AnimatorCondition::NotEqual:
      return value != t.threshold;
    default:
      return false;
  }
}

// Order in `transitions` is priority: the first one that passes is taken and the rest wait for a
// later frame.
void Animator::RunTransitions() {
  const std::string& current = CurrentState();
  for (const AnimatorTransition& t : transitions) {
    if (t.from.empty() ? t.to == current : t.from != current) continue;
    // Stays satisfied once the first cycle is complete, so a parameter that changes later can fire
    // the transition in mid-cycle.
    if (t.atEnd && current_.cycles == 0 && !current_.finished) continue;
    // Both tests come before the trigger is reset, so a transition that cannot fire does not use
    // it up.
    if (!HasState(t.to) || !Passes(t)) continue;
    if (!t.parameter.empty()) {
      Value v;
      if (Read(t.parameter, v) && v.type == AnimatorParameterType::Trigger) ResetTrigger(t.parameter);
    }
    // A state leading to itself needs Play, since CrossFade to the current state does nothing.
    if (t.from == t.to || t.duration <= 0) {
      Play(t.to);
    } else {
      CrossFade(t.to, t.duration);
    }
    return;
  }
}

// --- frame ---

void Animator::Awake() {
  // A state started before Awake is kept.
  if (current_.state < 0) EnterDefaultState();
}

void Animator::Update(float deltaTime) {
  // Covers states that were added after Awake.
  if (current_.state < 0) EnterDefaultState();
  const float scaled = deltaTime * speed;

  // Playheads: the state fading out keeps running until the fade ends.
  if (previous_.state >= 0) {
    // The result is ignored, so the state fading out raises no onStateEnd.
    Advance(previous_, scaled);
    // The fade runs on scaled time: at `speed` 2, a 0.5 second fade takes 0.25 seconds of game
    // time.
    fadeElapsed_ += scaled;
    if (fadeElapsed_ >= fadeSeconds_) {
      previous_ = Playhead{};
      fadeSeconds_ = fadeElapsed_ = 0;
    }
  }
  if (Advance(current_, scaled)) {
    const std::string ended = CurrentState();  // a listener may change the state
    onStateEnd.Raise(ended);
    // A listener may have disabled the animator, and then no transition may fire this frame. If it
    // changed the state instead, the transitions below test the new one.
    if (!IsActiveAndEnabled()) return;
  }

  // Transitions.
  RunTransitions();
}

}  // namespace engine
