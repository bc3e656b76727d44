#pragma once
// The codecs between JSON and member types, one FieldCodec<M> per supported M; Describer::Field
// instantiates them. A type of its own format (a curve, say) may add a specialisation with the same
// members (kKind, kReference, Read, Write).

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/Asset.h"
#include "engine/data/FieldContext.h"

namespace engine {

template <class T>
class Describer;
class ResponseList;
class SceneObject;
class Template;

// Read(out, json, context): sets `out` from a non-null JSON value, or reports a fault at the context's
// pointer and leaves `out` as it was. Write(value, context): the JSON that Read turns back into `value`.
// kKind names the codec for tools; kReference marks references (to scene objects, assets, templates).
template <class M>
struct FieldCodec;

namespace detail {

template <class T>
concept HasDescribe = requires(Describer<T>& d) {
  T::Describe(d);
};
// A plain struct described field by field (a JSON object inside a field).
template <class T>
concept IsRecord = HasDescribe<T> && !std::is_base_of_v<Component, T> && !std::is_base_of_v<DataAsset, T>;

template <class M>
concept HasCodec = requires {
  FieldCodec<M>::kKind;
};

template <class M>
struct IsVectorTrait : std::false_type {};
template <class X, class Alloc>
struct IsVectorTrait<std::vector<X, Alloc>> : std::true_type {};
template <class M>
constexpr bool IsVector = IsVectorTrait<M>::value;

// "a string", "a number", "an array"...: how a JSON value reads in a message.
std::string JsonKind(const nlohmann::json& j);
// Reports "expected <expected>, got <kind of j>".
void ExpectedGot(const ReadContext& c, std::string_view expected, const nlohmann::json& j);
// The double whose shortest form is the float's shortest form (0.1f is written 0.1, not 0.100000001).
double JsonFloat(float value);

// Enumerations by their registered table (a fault when the enumeration is not registered).
bool ReadEnum(std::type_index type, const nlohmann::json& j, ReadContext& c, int64_t& out);
nlohmann::json WriteEnum(std::type_index type, int64_t value, WriteContext& c);

// Records by their registered description.
void ReadRecord(std::type_index type, void* self, const nlohmann::json& j, ReadContext& c);
nlohmann::json WriteRecord(std::type_index type, const void* self, WriteContext& c);

using AssignComponent = bool (*)(void* slot, Component* candidate);
void ReadComponentRef(void* slot, AssignComponent assign, std::type_index wanted, const nlohmann::json& j,
                      ReadContext& c);
void ReadObjectRef(Ref<SceneObject>& slot, const nlohmann::json& j, ReadContext& c);
nlohmann::json WriteComponentRef(const Component* target, WriteContext& c);
nlohmann::json WriteObjectRef(const SceneObject* target, WriteContext& c);

// False after a fault; true with `out` null for JSON null.
bool ReadAssetRef(const nlohmann::json& j, ReadContext& c, DataAsset*& out);
void WrongAssetType(const ReadContext& c, std::type_index wanted, const DataAsset& got);
nlohmann::json WriteAssetRef(const DataAsset* asset, WriteContext& c);

}  // namespace detail

// NOLINTBEGIN(bugprone-macro-parentheses): Type is a type name, which cannot be parenthesised
#define KEEPER_SCALAR_CODEC(Type, KindName)                               \
  template <>                                                             \
  struct FieldCodec<Type> {                                               \
    static constexpr const char* kKind = KindName;                        \
    static constexpr bool kReference = false;                             \
    static void Read(Type& out, const nlohmann::json& j, ReadContext& c); \
    static nlohmann::json Write(const Type& value, WriteContext& c);      \
  }
// NOLINTEND(bugprone-macro-parentheses)

KEEPER_SCALAR_CODEC(bool, "bool");
KEEPER_SCALAR_CODEC(int32_t, "int");
KEEPER_SCALAR_CODEC(uint32_t, "uint");
KEEPER_SCALAR_CODEC(float, "float");
KEEPER_SCALAR_CODEC(double, "double");
KEEPER_SCALAR_CODEC(std::string, "string");
KEEPER_SCALAR_CODEC(Vec2, "vec2");
KEEPER_SCALAR_CODEC(Vec3, "vec3");
KEEPER_SCALAR_CODEC(Quat, "quat");
KEEPER_SCALAR_CODEC(Color, "color");
#undef KEEPER_SCALAR_CODEC

template <>
struct FieldCodec<const Template*> {
  static constexpr const char* kKind = "template";
  static constexpr bool kReference = true;
  static void Read(const Template*& out, const nlohmann::json& j, ReadContext& c);
  static nlohmann::json Write(const Template* const& value, WriteContext& c);
};

// A response list of calls on scene objects.
template <>
struct FieldCodec<ResponseList> {
  static constexpr const char* kKind = "responses";
  static constexpr bool kReference = false;
  static void Read(ResponseList& out, const nlohmann::json& j, ReadContext& c);
  static nlohmann::json Write(const ResponseList& value, WriteContext& c);
};

template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
  static constexpr const char* kKind = "enum";
  static constexpr bool kReference = false;
  static void Read(E& out, const nlohmann::json& j, ReadContext& c) {
    int64_t value = 0;
    if (detail::ReadEnum(typeid(E), j, c, value)) out = static_cast<E>(value);
  }
  static nlohmann::json Write(const E& value, WriteContext& c) {
    return detail::WriteEnum(typeid(E), static_cast<int64_t>(value), c);
  }
};

template <class R>
requires detail::IsRecord<R>
struct FieldCodec<R> {
  static constexpr const char* kKind = "record";
  static constexpr bool kReference = false;
  static void Read(R& out, const nlohmann::json& j, ReadContext& c) {
    detail::ReadRecord(typeid(R), &out, j, c);
  }
  static nlohmann::json Write(const R& value, WriteContext& c) {
    return detail::WriteRecord(typeid(R), &value, c);
  }
};

template <class X>
requires detail::HasCodec<X>
struct FieldCodec<std::vector<X>> {
  static constexpr const char* kKind = "list";
  static constexpr bool kReference = FieldCodec<X>::kReference;
  // Replaces the whole list. Elements are filled in place after one resize, so scene references
  // inside them keep their slots until the build resolves them.
  static void Read(std::vector<X>& out, const nlohmann::json& j, ReadContext& c) {
    if (!j.is_array()) {
      detail::ExpectedGot(c, "an array", j);
      return;
    }
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      PointerStep step(c, i);
      if constexpr (std::is_same_v<X, bool>) {
        bool value = false;
        FieldCodec<bool>::Read(value, j[i], c);
        out[i] = value;
      } else {
        FieldCodec<X>::Read(out[i], j[i], c);
      }
    }
  }
  static nlohmann::json Write(const std::vector<X>& value, WriteContext& c) {
    nlohmann::json a = nlohmann::json::array();
    for (size_t i = 0; i < value.size(); ++i) {
      if constexpr (std::is_same_v<X, bool>) {
        a.push_back(static_cast<bool>(value[i]));
      } else {
        a.push_back(FieldCodec<X>::Write(value[i], c));
      }
    }
    return a;
  }
};

template <class C>
struct FieldCodec<Ref<C>> {
  static constexpr const char* kKind = std::is_same_v<C, SceneObject> ? "object-ref" : "ref";
  static constexpr bool kReference = true;
  static void Read(Ref<C>& out, const nlohmann::json& j, ReadContext& c) {
    if constexpr (std::is_same_v<C, SceneObject>) {
      detail::ReadObjectRef(out, j, c);
    } else {
      static_assert(std::is_polymorphic_v<C>, "Ref<C> fields need a component type or an interface");
      detail::ReadComponentRef(&out, &Assign, typeid(C), j, c);
    }
  }
  static nlohmann::json Write(const Ref<C>& value, WriteContext& c) {
    if constexpr (std::is_same_v<C, SceneObject>) {
      return detail::WriteObjectRef(value.Get(), c);
    } else if constexpr (std::is_base_of_v<Component, C>) {
      return detail::WriteComponentRef(value.Get(), c);
    } else {
      return detail::WriteComponentRef(dynamic_cast<const Component*>(value.Get()), c);
    }
  }

 private:
  static bool Assign(void* slot, Component* candidate) {
    C* target = dynamic_cast<C*>(candidate);
    if (!target) return false;
    static_cast<Ref<C>*>(slot)->Reset(target);
    return true;
  }
};

template <class A>
requires std::is_base_of_v<DataAsset, std::remove_const_t<A>>
struct FieldCodec<A*> {
  static constexpr const char* kKind = "asset";
  static constexpr bool kReference = true;
  static void Read(A*& out, const nlohmann::json& j, ReadContext& c) {
    using Plain = std::remove_const_t<A>;
    DataAsset* asset = nullptr;
    if (!detail::ReadAssetRef(j, c, asset)) return;
    if (!asset) {
      out = nullptr;
      return;
    }
    Plain* typed = dynamic_cast<Plain*>(asset);
    if (!typed) {
      detail::WrongAssetType(c, typeid(Plain), *asset);
      return;
    }
    out = typed;
  }
  static nlohmann::json Write(A* const& value, WriteContext& c) { return detail::WriteAssetRef(value, c); }
};

}  // namespace engine
