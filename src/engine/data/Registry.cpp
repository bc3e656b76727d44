/*
 * Keeps the run-time descriptions of types and enumerations that let JSON be read into objects,
 * written back and checked by name. A type gets one entry per `type_index`, made on demand by Slot
 * and filled in once by Begin; the name map and the ordered list only point at these entries.
 * Reading walks the fields, bases first, and hands each value to that field's own reader, then
 * goes over the JSON keys to report those no field claims. Lookups by name or type return null
 * when nothing is registered, and faults found while reading go to the ReadContext instead of
 * stopping the read.
 */
#include "engine/data/Registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/data/Diagnostics.h"

namespace engine {

namespace {

// Edit distance, for "did you mean" hints on misspelt names.
size_t Distance(std::string_view a, std::string_view b) {
  // One row of the edit-distance table is enough: after pass i, row[j] is the cost of turning the
  // first i characters of `a` into the first j of `b`. "cat" against "cut" gives 1, a single
  // substitution.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // Holds the previous pass's value one column to the left, which the loop overwrites before the
    // next column needs it.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string detail::SuggestName(std::string_view wrong, const std::vector<std::string_view>& candidates) {
  std::string_view best;
  // The limit grows with the length of the name: up to 8 characters allow 2 edits, 12 allow 4. The
  // extra 1 is there because the test below is strict, which also makes the first of equally close
  // candidates win.
  size_t bestDistance = std::max<size_t>(2, wrong.size() / 3) + 1;
  for (std::string_view candidate : candidates) {
    const size_t d = Distance(wrong, candidate);
    if (d < bestDistance) {
      bestDistance = d;
      best = candidate;
    }
  }
  return best.empty() ? std::string() : "; did you mean '" + std::string(best) + "'?";
}

// --- EnumTable ---

const char* EnumTable::NameOf(int64_t value) const {
  // When two names share a value, the one listed first is returned.
  for (const auto& [valueName, v] : values) {
    if (v == value) return valueName.c_str();
  }
  return nullptr;
}

bool EnumTable::Find(std::string_view valueName, int64_t& out) const {
  for (const auto& [n, v] : values) {
    if (n == valueName) {
      out = v;
      return true;
    }
  }
  return false;
}

std::string EnumTable::List() const {
  std::string out;
  for (const auto& [n, v] : values) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

// --- TypeInfo ---

bool TypeInfo::IsA(const TypeInfo& other) const {
  // Comparing addresses is enough because the registry keeps a single TypeInfo per type.
  if (this == &other) return true;
  for (const TypeInfo* base : bases_) {
    if (base->IsA(other)) return true;
  }
  return false;
}

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& fn) const {
  // Bases go first, so inherited fields are read before the type's own. A base reached along two
  // paths is visited twice.
  for (const TypeInfo* base : bases_) base->ForEachField(fn);
  for (const FieldInfo& f : fields_) fn(f);
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  // Own fields are searched before the bases, so a field hides an inherited one of the same name.
  for (const FieldInfo& f : fields_) {
    if (f.name == name) return &f;
  }
  for (const TypeInfo* base : bases_) {
    if (const FieldInfo* f = base->FindField(name)) return f;
  }
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view name) const {
  for (const OperationInfo& o : operations_) {
    if (o.name == name) return &o;
  }
  for (const TypeInfo* base : bases_) {
    if (const OperationInfo* o = base->FindOperation(name)) return o;
  }
  return nullptr;
}

void TypeInfo::Read(void* self, const nlohmann::json& j, ReadContext& c,
                    std::initializer_list<std::string_view> reserved) const {
  ReadFields(self, j, c, reserved, true);
}

void TypeInfo::ReadChanges(void* self, const nlohmann::json& j, ReadContext& c,
                           std::initializer_list<std::string_view> reserved) const {
  ReadFields(self, j, c, reserved, false);
}

void TypeInfo::ReadFields(void* self, const nlohmann::json& j, ReadContext& c,
                          std::initializer_list<std::string_view> reserved, bool requireAll) const {
  if (!j.is_object()) {
    detail::ExpectedGot(c, "an object", j);
    return;
  }
  ForEachField([&](const FieldInfo& f) {
    const auto it = j.find(f.name);
    PointerStep step(c, f.name);
    // An explicit null counts as absent: the object keeps the value it had. Only a full read
    // complains about a missing required field; ReadChanges passes false because a change list
    // names just what differs.
    if (it == j.end() || it->is_null()) {
      if (requireAll && f.requirement == Requirement::Required) {
        c.Error(f.reference ? "missing required reference" : "missing required field");
      }
      return;
    }
    f.read(self, *it, c);
  });
  // Catches misspelt keys, which the field loop never looks at. Reserved keys belong to the caller
  // and are skipped.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
    if (FindField(key)) continue;
    std::vector<std::string_view> names;
    ForEachField([&](const FieldInfo& f) { names.push_back(f.name); });
    PointerStep step(c, key);
    c.Error("unknown field '" + key + "' for " + name_ + detail::SuggestName(key, names));
  }
}

nlohmann::json TypeInfo::Write(const void* self, WriteContext& c) const {
  // Starts as an object so that a type without fields is written as {} and not as null.
  nlohmann::json out = nlohmann::json::object();
  ForEachField([&](const FieldInfo& f) { out[f.name] = f.write(self, c); });
  return out;
}

// --- TypeRegistry ---

TypeRegistry& TypeRegistry::Global() {
  // Constructed on the first call, so code that registers types during static initialisation can
  // use it whatever the order of the source files.
  static TypeRegistry registry;
  return registry;
}

TypeRegistry::~TypeRegistry() = default;

TypeInfo& TypeRegistry::Slot(std::type_index type) {
  auto& slot = byType_[type];
  // The entry lives on the heap, so pointers to it stay valid when the map rehashes. Until Begin
  // fills it in, it stays unregistered and Of does not report it.
  if (!slot) slot.reset(new TypeInfo(type));
  return *slot;
}

std::pair<TypeInfo*, bool> TypeRegistry::Begin(std::string name, std::type_index type, TypeKind kind,
                                               std::initializer_list<TypeInfo*> bases) {
  // The flag tells the caller whether the entry is new. With false, the returned entry is the one
  // already holding this name, or below, this type, and it is left unchanged.
  if (const auto it = byName_.find(name); it != byName_.end()) return {it->second, false};
  TypeInfo& info = Slot(type);
  if (info.registered_) return {&info, false};
  info.registered_ = true;
  // Copied, since `name` is still needed as the map key and is moved from there.
  info.name_ = name;
  info.kind_ = kind;
  info.bases_.assign(bases.begin(), bases.end());
  byName_.emplace(std::move(name), &info);
  ordered_.push_back(&info);
  return {&info, true};
}

void TypeRegistry::AddEnum(std::type_index type, std::string name,
                           std::vector<std::pair<std::string, int64_t>> values) {
  auto& slot = enums_[type];
  // The first registration of an enumeration wins; later ones are ignored.
  if (slot) return;
  slot = std::make_unique<EnumTable>();
  slot->name = std::move(name);
  slot->values = std::move(values);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  const auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Of(std::type_index type) const {
  const auto it = byType_.find(type);
  return it != byType_.end() && it->second->registered_ ? it->second.get() : nullptr;
}

const TypeInfo* TypeRegistry::TypeOf(const engine::Component& component) const {
  // A type set on the component itself takes precedence over its C++ class.
  if (component.Type()) return component.Type();
  return Of(typeid(component));
}

const TypeInfo* TypeRegistry::TypeOf(const DataAsset& asset) const {
  return Of(typeid(asset));
}

const EnumTable* TypeRegistry::FindEnum(std::type_index type) const {
  const auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : it->second.get();
}

std::string TypeRegistry::NameOf(std::type_index type) const {
  // Registered names come first, as they are what data files use; the demangled C++ name is the
  // last resort.
  if (const TypeInfo* info = Of(type)) return info->Name();
  if (const EnumTable* e = FindEnum(type)) return e->name;
  if (type == typeid(SceneObject)) return "SceneObject";
  if (type == typeid(engine::Component)) return "Component";
  return detail::ReadableTypeName(type);
}

namespace detail {

std::string ReadableTypeName(std::type_index type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // Falls back to the raw name if demangling fails. The text is copied before the buffer is freed,
  // and freeing null does nothing.
  std::string out = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);  // NOLINT: allocated by the demangler with malloc
  return out;
}

}  // namespace detail
}  // namespace engine
