#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/data/Asset.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/FieldContext.h"
#include "engine/data/OpValue.h"
#include "engine/data/RegistryFwd.h"

namespace engine {

struct ReadContext;
struct WriteContext;

enum class Requirement { Optional, Required };
enum class TypeKind { Component, DataAsset, Record, Interface };

// One described member. `self` is the object as the kind of its type sees it, cast to void*:
// a Component* for component types, a DataAsset* for asset types, the record itself for records.
struct FieldInfo {
  std::string name;
  Requirement requirement = Requirement::Optional;
  const char* kind = "";   // the codec's kind, for tools: "float", "ref", "asset", "list"...
  bool reference = false;  // a reference: Ref<...>, an asset, a template (or a list of them)
  std::function<void(void* self, const nlohmann::json& value, ReadContext& c)> read;
  std::function<nlohmann::json(const void* self, WriteContext& c)> write;
};

// One operation a response list may call.
struct OperationInfo {
  std::string name;
  OpParam param = OpParam::None;
  std::type_index paramType = typeid(void);                // the enum or the pointed-to type
  bool (*accepts)(engine::Component* argument) = nullptr;  // Component params: can it be passed
  // Calls the operation on `self` (a component of the describing type); false when `arg` does not fit.
  std::function<bool(engine::Component& self, const OpValue& arg)> invoke;
};

// The names of one registered enumeration, in registration order.
struct EnumTable {
  std::string name;
  std::vector<std::pair<std::string, int64_t>> values;

  const char* NameOf(int64_t value) const;  // null when the value has no name
  bool Find(std::string_view valueName, int64_t& out) const;
  std::string List() const;  // "Ant, LadyBug, Bee"
};

// What the registry knows of one type: its name and kind, its bases, its fields and operations, and
// how to make one.
class TypeInfo {
 public:
  const std::string& Name() const { return name_; }
  TypeKind Kind() const { return kind_; }
  std::type_index CppType() const { return cppType_; }
  // False for a type seen only as a base of a registered type, never registered itself.
  bool IsRegistered() const { return registered_; }

  const std::vector<const TypeInfo*>& Bases() const { return bases_; }
  // This type, or one it derives from or implements (through any chain of registered bases).
  bool IsA(const TypeInfo& other) const;

  const std::vector<FieldInfo>& OwnFields() const { return fields_; }
  // Every field, the bases' first (in the order the bases were listed), then this type's own.
  void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;
  const FieldInfo* FindField(std::string_view name) const;
  const std::vector<OperationInfo>& OwnOperations() const { return operations_; }
  // This type's operation of that name, else the first found in its bases.
  const OperationInfo* FindOperation(std::string_view name) const;

  // Factories; null when the type cannot be made (abstract, interface, or not of that kind).
  std::unique_ptr<engine::Component> CreateComponent() const {
    return componentFactory_ ? componentFactory_() : nullptr;
  }
  std::unique_ptr<DataAsset> CreateAsset() const { return assetFactory_ ? assetFactory_() : nullptr; }
  bool CanCreate() const { return componentFactory_ || assetFactory_; }

  // Reads every field from the JSON object `j` into `self` (see FieldInfo for what `self` is). Absent
  // and null members keep the C++ defaults. Reports unknown members (other than `reserved` ones),
  // values of the wrong shape and missing required fields.
  void Read(void* self, const nlohmann::json& j, ReadContext& c,
            std::initializer_list<std::string_view> reserved = {}) const;
  // Read for a change on top of values read before (a template instance's "set"): the same, except
  // that absent required fields are no fault, since they were read with the original.
  void ReadChanges(void* self, const nlohmann::json& j, ReadContext& c,
                   std::initializer_list<std::string_view> reserved = {}) const;
  // Every field of `self` as a JSON object.
  nlohmann::json Write(const void* self, WriteContext& c) const;

 private:
  friend class TypeRegistry;
  template <class T>
  friend class Describer;
  explicit TypeInfo(std::type_index type) : cppType_(type) {}
  void ReadFields(void* self, const nlohmann::json& j, ReadContext& c,
                  std::initializer_list<std::string_view> reserved, bool requireAll) const;

  std::string name_;
  TypeKind kind_ = TypeKind::Record;
  std::type_index cppType_;
  bool registered_ = false;
  std::vector<const TypeInfo*> bases_;
  std::vector<FieldInfo> fields_;
  std::vector<OperationInfo> operations_;
  std::unique_ptr<engine::Component> (*componentFactory_)() = nullptr;
  std::unique_ptr<DataAsset> (*assetFactory_)() = nullptr;
};

// Every type the data can name. Game folders register their types once at start-up; registering a
// name again is a no-op. Main thread only.
class TypeRegistry {
 public:
  static TypeRegistry& Global();

  TypeRegistry() = default;
  ~TypeRegistry();
  TypeRegistry(const TypeRegistry&) = delete;
  TypeRegistry& operator=(const TypeRegistry&) = delete;

  // Registers a component type; T::Describe(Describer<T>&) is called once if T has it. Bases: registered
  // component types or interfaces it derives from (their fields come first; `#id:Base` matches T).
  template <class T, class... Bases>
  TypeInfo& Component(std::string name);
  // A DataAsset type; same rules.
  template <class T, class... Bases>
  TypeInfo& Asset(std::string name);
  // An interface: no fields, no factory; `#id:Name` finds a component implementing it.
  template <class T>
  TypeInfo& Interface(std::string name);
  // An enumeration: JSON gives a value's name (or its integer).
  template <class E>
  void Enum(std::string name, std::initializer_list<std::pair<const char*, E>> values);
  // A record struct (a JSON object inside a field); registered on first use by a Describe. The name is
  // only for messages.
  template <class T>
  TypeInfo& Record(std::string name = {});

  const TypeInfo* Find(std::string_view name) const;
  template <class T>
  const TypeInfo* Of() const {
    return Of(typeid(T));
  }
  const TypeInfo* Of(std::type_index type) const;
  // The registered type of a live component (also of one made in code); null when unregistered.
  const TypeInfo* TypeOf(const engine::Component& component) const;
  const TypeInfo* TypeOf(const DataAsset& asset) const;
  template <class E>
  const EnumTable* EnumOf() const {
    return FindEnum(typeid(E));
  }
  const EnumTable* FindEnum(std::type_index type) const;
  // The registered name of a C++ type, else a readable form of its C++ name (for messages).
  std::string NameOf(std::type_index type) const;

  // Every named type, in registration order.
  const std::vector<const TypeInfo*>& Types() const { return ordered_; }

 private:
  TypeInfo& Slot(std::type_index type);
  // Names `type`; returns it and whether this call registered it (false: the name or type was known).
  std::pair<TypeInfo*, bool> Begin(std::string name, std::type_index type, TypeKind kind,
                                   std::initializer_list<TypeInfo*> bases);
  void AddEnum(std::type_index type, std::string name, std::vector<std::pair<std::string, int64_t>> values);

  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, std::unique_ptr<EnumTable>> enums_;
  std::vector<const TypeInfo*> ordered_;
};

// Handed to T::Describe: lists T's settings and the operations a response list may call.
template <class T>
class Describer {
 public:
  Describer(TypeInfo& info, TypeRegistry& registry) : info_(info), registry_(registry) {}

  // A setting read from the JSON member `name`. M may be: bool, int32_t, uint32_t, float, double,
  // std::string, a registered enum (the value's name, or its integer), Vec2/Vec3 ([x,y,z]), Quat (Euler
  // degrees [x,y,z]), Color ([r,g,b,a] or "#RRGGBB" / "#RRGGBBAA"), a record struct with
  // `static void Describe(Describer<Rec>&)` (a JSON object), std::vector<X> of any of these (an array),
  // Ref<C> with C a component type or an interface ("#id": the first component of object `id` castable
  // to C; "#id:TypeName": the component whose registered type is TypeName or derives from it /
  // implements it), Ref<SceneObject> ("#id"), A* with A derived from DataAsset ("@data/x.json", or an
  // inline object {"$type": "...", ...}), const Template* ("@scenes/templates/x.json"), ResponseList.
  // JSON null or an absent member leaves the C++ default (the member initialiser).
  template <class M>
  Describer& Field(std::string_view name, M T::*member, Requirement r = Requirement::Optional);

  // Operations a response list may call: void() or void(A), A one of bool, int32_t, float, std::string,
  // a registered enum, SceneObject*, or a pointer to a component type. Only component types have them.
  Describer& Operation(std::string_view name, void (T::*op)());
  template <class A>
  Describer& Operation(std::string_view name, void (T::*op)(A));

  TypeRegistry& Registry() { return registry_; }
  TypeInfo& Info() { return info_; }

 private:
  TypeInfo& info_;
  TypeRegistry& registry_;
};

namespace detail {

// The object behind a field's `self` (see FieldInfo).
template <class T>
T* SelfCast(void* self) {
  if constexpr (std::is_base_of_v<engine::Component, T>) {
    return static_cast<T*>(static_cast<engine::Component*>(self));
  } else if constexpr (std::is_base_of_v<DataAsset, T>) {
    return static_cast<T*>(static_cast<DataAsset*>(self));
  } else {
    return static_cast<T*>(self);
  }
}
template <class T>
const T* SelfCast(const void* self) {
  return SelfCast<T>(const_cast<void*>(self));
}

// Registers the records a member type contains, so that reading never has to.
template <class M>
void RegisterNested(TypeRegistry& registry) {
  if constexpr (IsRecord<M>) {
    registry.Record<M>();
  } else if constexpr (IsVector<M>) {
    RegisterNested<typename M::value_type>(registry);
  }
}

std::string ReadableTypeName(std::type_index type);
// "; did you mean 'x'?" for the candidate nearest to a misspelt name, or "".
std::string SuggestName(std::string_view wrong, const std::vector<std::string_view>& candidates);

}  // namespace detail

template <class T, class... Bases>
// NOLINTNEXTLINE(performance-unnecessary-value-param): it is moved on (tidy misreads the dependent call)
TypeInfo& TypeRegistry::Component(std::string name) {
  static_assert(std::is_base_of_v<engine::Component, T>,
                "TypeRegistry::Component: T must derive from Component");
  static_assert((std::is_base_of_v<Bases, T> && ...),
                "TypeRegistry::Component: every base must be a base of T");
  auto [info, fresh] = Begin(std::move(name), typeid(T), TypeKind::Component, {&Slot(typeid(Bases))...});
  if (fresh) {
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      info->componentFactory_ = []() -> std::unique_ptr<engine::Component> { return std::make_unique<T>(); };
    }
    if constexpr (detail::HasDescribe<T>) {
      Describer<T> d(*info, *this);
      T::Describe(d);
    }
  }
  return *info;
}

template <class T, class... Bases>
// NOLINTNEXTLINE(performance-unnecessary-value-param): it is moved on (tidy misreads the dependent call)
TypeInfo& TypeRegistry::Asset(std::string name) {
  static_assert(std::is_base_of_v<DataAsset, T>, "TypeRegistry::Asset: T must derive from DataAsset");
  static_assert((std::is_base_of_v<Bases, T> && ...), "TypeRegistry::Asset: every base must be a base of T");
  auto [info, fresh] = Begin(std::move(name), typeid(T), TypeKind::DataAsset, {&Slot(typeid(Bases))...});
  if (fresh) {
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      info->assetFactory_ = []() -> std::unique_ptr<DataAsset> { return std::make_unique<T>(); };
    }
    if constexpr (detail::HasDescribe<T>) {
      Describer<T> d(*info, *this);
      T::Describe(d);
    }
  }
  return *info;
}

template <class T>
TypeInfo& TypeRegistry::Interface(std::string name) {
  static_assert(std::is_polymorphic_v<T>, "TypeRegistry::Interface: T must have a virtual function");
  return *Begin(std::move(name), typeid(T), TypeKind::Interface, {}).first;
}

template <class E>
void TypeRegistry::Enum(std::string name, std::initializer_list<std::pair<const char*, E>> values) {
  static_assert(std::is_enum_v<E>, "TypeRegistry::Enum: E must be an enumeration");
  std::vector<std::pair<std::string, int64_t>> v;
  v.reserve(values.size());
  for (const auto& [valueName, value] : values) v.emplace_back(valueName, static_cast<int64_t>(value));
  AddEnum(typeid(E), std::move(name), std::move(v));
}

template <class T>
TypeInfo& TypeRegistry::Record(std::string name) {
  TypeInfo& info = Slot(typeid(T));
  if (info.registered_) return info;
  info.registered_ = true;  // before Describe: a record may contain a list of itself
  info.kind_ = TypeKind::Record;
  info.name_ = name.empty() ? detail::ReadableTypeName(typeid(T)) : std::move(name);
  if constexpr (detail::HasDescribe<T>) {
    Describer<T> d(info, *this);
    T::Describe(d);
  }
  return info;
}

template <class T>
template <class M>
Describer<T>& Describer<T>::Field(std::string_view name, M T::*member, Requirement r) {
  static_assert(detail::HasCodec<M>, "Describer::Field: this member type cannot be read from data");
  detail::RegisterNested<M>(registry_);
  FieldInfo f;
  f.name = std::string(name);
  f.requirement = r;
  f.kind = FieldCodec<M>::kKind;
  f.reference = FieldCodec<M>::kReference;
  f.read = [member](void* self, const nlohmann::json& value, ReadContext& c) {
    FieldCodec<M>::Read(detail::SelfCast<T>(self)->*member, value, c);
  };
  f.write = [member](const void* self, WriteContext& c) {
    return FieldCodec<M>::Write(detail::SelfCast<T>(self)->*member, c);
  };
  info_.fields_.push_back(std::move(f));
  return *this;
}

template <class T>
Describer<T>& Describer<T>::Operation(std::string_view name, void (T::*op)()) {
  if constexpr (std::is_base_of_v<engine::Component, T>) {
    OperationInfo o;
    o.name = std::string(name);
    o.invoke = [op](engine::Component& self, const OpValue&) {
      (static_cast<T&>(self).*op)();
      return true;
    };
    info_.operations_.push_back(std::move(o));
  }
  return *this;
}

template <class T>
template <class A>
Describer<T>& Describer<T>::Operation(std::string_view name, void (T::*op)(A)) {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_base_of_v<engine::Component, T>) {
    OperationInfo o;
    o.name = std::string(name);
    o.param = detail::OpParamOf<D>();
    if constexpr (std::is_pointer_v<D>) {
      o.paramType = typeid(std::remove_cv_t<std::remove_pointer_t<D>>);
      if constexpr (detail::IsComponentPointer<D>) {
        o.accepts = [](engine::Component* c) { return dynamic_cast<D>(c) != nullptr; };
      }
    } else {
      o.paramType = typeid(D);
    }
    o.invoke = [op](engine::Component& self, const OpValue& v) {
      D arg{};
      if (!detail::FromOpValue(v, arg)) return false;
      (static_cast<T&>(self).*op)(arg);
      return true;
    };
    info_.operations_.push_back(std::move(o));
  }
  return *this;
}

}  // namespace engine
