#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {

// The argument of one response-list call: a value bound in data, or the argument of the raised event.
// Enumerations travel as their integer; objects and components as handles (they may die meanwhile).
struct OpValue {
  enum class Kind : uint8_t { None, Bool, Int, Float, String, Object, Component };

  Kind kind = Kind::None;
  bool boolValue = false;
  int32_t intValue = 0;
  float floatValue = 0;
  std::string stringValue;
  Ref<SceneObject> object;
  Ref<engine::Component> component;
};

// The parameter kinds an operation may take (see Describer::Operation).
enum class OpParam : uint8_t { None, Bool, Int, Float, String, Enum, Object, Component };

namespace detail {

template <class A>
constexpr bool IsComponentPointer =
    std::is_pointer_v<A>&& std::is_polymorphic_v<std::remove_cv_t<std::remove_pointer_t<A>>> &&
    !std::is_same_v<std::remove_cv_t<std::remove_pointer_t<A>>, SceneObject>;

template <class A>
constexpr OpParam OpParamOf() {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, bool>) {
    return OpParam::Bool;
  } else if constexpr (std::is_same_v<D, int32_t>) {
    return OpParam::Int;
  } else if constexpr (std::is_same_v<D, float>) {
    return OpParam::Float;
  } else if constexpr (std::is_same_v<D, std::string>) {
    return OpParam::String;
  } else if constexpr (std::is_enum_v<D>) {
    return OpParam::Enum;
  } else if constexpr (std::is_same_v<D, SceneObject*>) {
    return OpParam::Object;
  } else {
    static_assert(
        IsComponentPointer<D>,
        "an operation takes bool, int32_t, float, std::string, a registered enum, SceneObject* or a "
        "pointer to a component type");
    return OpParam::Component;
  }
}

// An event argument as an OpValue. Integers and enums become Int; pointers to components (or to an
// interface a component implements) become Component.
template <class A>
OpValue ToOpValue(const A& value) {
  using D = std::remove_cvref_t<A>;
  OpValue v;
  if constexpr (std::is_same_v<D, bool>) {
    v.kind = OpValue::Kind::Bool;
    v.boolValue = value;
  } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
    v.kind = OpValue::Kind::Int;
    v.intValue = static_cast<int32_t>(value);
  } else if constexpr (std::is_floating_point_v<D>) {
    v.kind = OpValue::Kind::Float;
    v.floatValue = static_cast<float>(value);
  } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
    v.kind = OpValue::Kind::String;
    v.stringValue = std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<D, SceneObject*> || std::is_same_v<D, const SceneObject*>) {
    v.kind = OpValue::Kind::Object;
    v.object.Reset(const_cast<SceneObject*>(value));
  } else if constexpr (std::is_pointer_v<D>) {
    using P = std::remove_cv_t<std::remove_pointer_t<D>>;
    v.kind = OpValue::Kind::Component;
    if constexpr (std::is_base_of_v<engine::Component, P>) {
      v.component.Reset(const_cast<P*>(value));
    } else {
      static_assert(std::is_polymorphic_v<P>, "event arguments that are pointers must point to components");
      v.component.Reset(dynamic_cast<engine::Component*>(const_cast<P*>(value)));
    }
  } else {
    static_assert(sizeof(D) == 0, "unsupported response-list argument type");
  }
  return v;
}

// Converts `v` to an operation's parameter; false when it does not fit (the call is then skipped).
template <class D>
bool FromOpValue(const OpValue& v, D& out) {
  using K = OpValue::Kind;
  if constexpr (std::is_same_v<D, bool>) {
    if (v.kind != K::Bool) return false;
    out = v.boolValue;
  } else if constexpr (std::is_same_v<D, int32_t> || std::is_enum_v<D>) {
    if (v.kind != K::Int) return false;
    out = static_cast<D>(v.intValue);
  } else if constexpr (std::is_same_v<D, float>) {
    if (v.kind == K::Float) {
      out = v.floatValue;
    } else if (v.kind == K::Int) {
      out = static_cast<float>(v.intValue);
    } else {
      return false;
    }
  } else if constexpr (std::is_same_v<D, std::string>) {
    if (v.kind != K::String) return false;
    out = v.stringValue;
  } else if constexpr (std::is_same_v<D, SceneObject*>) {
    if (v.kind != K::Object) return false;
    out = v.object.Get();
  } else {
    using P = std::remove_pointer_t<D>;
    if (v.kind != K::Component) return false;
    engine::Component* c = v.component.Get();
    if (!c) {
      out = nullptr;
      return true;
    }
    out = dynamic_cast<P*>(c);
    if (!out) return false;
  }
  return true;
}

}  // namespace detail
}  // namespace engine
