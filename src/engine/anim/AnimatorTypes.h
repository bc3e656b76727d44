#pragma once

#include <cstdint>
#include <string>

namespace engine {

template <class T>
class Describer;

// The kind of an animation controller parameter.
enum class AnimatorParameterType : int32_t { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

// How a transition tests its parameter. If / IfNot read a bool or a trigger (a set trigger counts as
// true); Greater, Less, Equals and NotEqual compare a float or an int with the threshold.
enum class AnimatorCondition : int32_t { If = 0, IfNot = 1, Greater = 2, Less = 3, Equals = 4, NotEqual = 5 };

// A parameter declared in data, with its starting value (bool and trigger: non-zero is set; int: rounded).
struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultValue = 0;

  static void Describe(Describer<AnimatorParameter>& d);
};

// One state of an animation controller. Its time runs at the controller's speed x `speed` x the value
// of the float parameter `speedParameter` (when named).
struct AnimatorState {
  std::string name;
  float length = 1;  // seconds of state time per cycle; 0 or less: endless (normalised time stays 0)
  bool loop = true;
  float speed = 1;
  std::string speedParameter;

  static void Describe(Describer<AnimatorState>& d);
};

// A transition authored as data: from `from` ("" = from any state other than `to`) to `to`, when the
// parameter passes the condition (no parameter: always) and, with `atEnd`, once the current state has
// completed a cycle. It cross-fades over `duration` seconds and consumes a trigger it tested.
struct AnimatorTransition {
  std::string from;
  std::string to;
  std::string parameter;
  AnimatorCondition condition = AnimatorCondition::If;
  float threshold = 0;
  bool atEnd = false;
  float duration = 0.25f;

  static void Describe(Describer<AnimatorTransition>& d);
};

// A clip of a clip player: `length` seconds at speed 1, played at `speed`.
struct AnimationClip {
  std::string name;
  float length = 1;  // 0 or less: endless
  float speed = 1;
  bool loop = true;

  static void Describe(Describer<AnimationClip>& d);
};

}  // namespace engine
