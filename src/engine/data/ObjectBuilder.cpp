/*
 * Turns the JSON of an object tree into scene objects and components in two phases. BuildObject
 * walks the tree depth first and keeps a BuiltObject record for what it makes; an object with a
 * "template" member goes to BuildInstance and BuildCopy, which run BuildObject again on the
 * template's root in a Scope of its own. A reference may name an object that comes later, so
 * references and calls are only queued during the walk. ResolveAll, run once the trees are built,
 * looks their ids up and fills the slots. Faults go to the Diagnostics passed down, and the walk
 * carries on with the next item.
 */
#include "engine/data/ObjectBuilder.h"

#include <algorithm>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/ResponseList.h"
#include "engine/data/Template.h"
#include "engine/data/detail/ComponentTypeAccess.h"

namespace engine {

namespace {

// "template" is absent because an object that has it goes to BuildInstance before this list is
// consulted. A member read anywhere in the builder must be listed here too, or it is reported as
// unknown.
constexpr std::string_view kObjectKeys[] = {"id",       "name",     "active", "tag",        "layer",
                                            "position", "rotation", "scale",  "components", "children"};
// An instance takes its components and children from the template, so those two keys are missing
// here and get a message of their own in BuildInstance.
constexpr std::string_view kInstanceKeys[] = {"id",    "template", "name",     "active", "tag",
                                              "layer", "position", "rotation", "scale",  "set"};

template <size_t N>
bool IsOneOf(const std::string_view (&keys)[N], std::string_view key) {
  return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

template <size_t N>
std::vector<std::string_view> AsList(const std::string_view (&keys)[N]) {
  return {std::begin(keys), std::end(keys)};
}

// Returns a new pointer instead of extending the caller's, for passing to a nested build that
// starts its own ReadContext. AppendPointer escapes the key.
std::string Child(const std::string& pointer, std::string_view key) {
  std::string p = pointer;
  AppendPointer(p, key);
  return p;
}

std::string Child(const std::string& pointer, size_t index) {
  return pointer + "/" + std::to_string(index);
}

// Candidates for the spelling hint after an unknown "$type". Abstract component types stay in the
// list, since a change in "set" may name a base type.
std::vector<std::string_view> ComponentTypeNames(const TypeRegistry& registry) {
  std::vector<std::string_view> names;
  for (const TypeInfo* t : registry.Types()) {
    if (t->Kind() == TypeKind::Component) names.push_back(t->Name());
  }
  return names;
}

// Lists a type's own operations first, then those of its bases, recursively. A name declared at
// several levels is listed more than once, which is enough for the hint it feeds.
void CollectOperations(const TypeInfo& type, std::vector<std::string_view>& out) {
  for (const OperationInfo& o : type.OwnOperations()) out.push_back(o.name);
  for (const TypeInfo* base : type.Bases()) CollectOperations(*base, out);
}

// The article is part of the text because it is put straight into a sentence: "'X' is a record
// type, not a component type".
const char* KindName(TypeKind kind) {
  switch (kind) {
    case TypeKind::Component:
      return "a component type";
    case TypeKind::DataAsset:
      return "a data asset type";
    case TypeKind::Record:
      return "a record type";
    case TypeKind::Interface:
      return "an interface";
  }
  return "a type";
}

}  // namespace

// Splits at the first colon: "#door:Lever" gives id "door" and type "Lever", and "#door" gives an
// empty type. "#", "#:Lever" and "#door:" are refused. After a false result the outputs may
// already have been overwritten, so callers must not use them.
bool ParseReference(std::string_view text, std::string& id, std::string& type) {
  if (text.size() < 2 || text.front() != '#') return false;
  text.remove_prefix(1);
  const size_t colon = text.find(':');
  id = std::string(text.substr(0, colon));
  type = colon == std::string_view::npos ? std::string() : std::string(text.substr(colon + 1));
  return !id.empty() && (colon == std::string_view::npos || !type.empty());
}

ObjectBuilder::ObjectBuilder(AssetDatabase& assets, Scene* scene)
    : assets_(assets), registry_(assets.Registry()), scene_(scene) {}

ObjectBuilder::~ObjectBuilder() = default;

// Queued sites keep a pointer to their scope until ResolveAll, so adding a scope must not move the
// earlier ones.
Scope& ObjectBuilder::NewScope() {
  return scopes_.emplace_back();
}

void ObjectBuilder::Site::Error(std::string message) const {
  diagnostics->Error(file, pointer, std::move(message));
}

// Copies the file and pointer, because the context's pointer shrinks again as its PointerSteps
// end. The scope is kept by address, so a lookup made later also sees ids registered after this
// moment.
ObjectBuilder::Site ObjectBuilder::SiteOf(const ReadContext& c) {
  return {c.scope, c.diagnostics, c.file, c.pointer};
}

// --- building ---

BuiltObject* ObjectBuilder::BuildObject(const nlohmann::json& j, const std::string& file,
                                        const std::string& pointer, Transform* parent, Scope& scope,
                                        Diagnostics& d) {
  ReadContext c(registry_, d, file, pointer);
  c.assets = &assets_;
  c.builder = this;
  c.scope = &scope;
  if (!j.is_object()) {
    detail::ExpectedGot(c, "an object", j);
    return nullptr;
  }
  // Tested by presence alone, so "template": null is also treated as an instance and reported
  // there as a bad reference.
  if (j.contains("template")) return BuildInstance(j, file, pointer, parent, scope, d);

  for (auto it = j.begin(); it != j.end(); ++it) {
    if (IsOneOf(kObjectKeys, it.key())) continue;
    PointerStep step(c, it.key());
    c.Error("unknown object member '" + it.key() + "'" + detail::SuggestName(it.key(), AsList(kObjectKeys)));
  }

  // The scope's ids hold the address of this record while children add more records, so objects_
  // must keep its elements in place.
  BuiltObject& built = objects_.emplace_back();
  built.pointer = pointer;
  // A dry build makes no scene object: built.object stays null, which is why the code below tests
  // it before each use. The JSON is still read in full, so its faults are found all the same. The
  // id serves as the object's name until a "name" member replaces it.
  if (!Dry()) {
    const auto id = j.find("id");
    built.object =
        &scene_->CreateObject(id != j.end() && id->is_string() ? id->get<std::string>() : "Object", parent);
  }
  // Registered before the children are built, so if a descendant in the same scope repeats this
  // id, the descendant is the one reported as the duplicate.
  RegisterId(j, built, scope, c);
  ReadObjectSettings(built, j, c);

  if (const auto comps = j.find("components"); comps != j.end() && !comps->is_null()) {
    BuildComponents(built, *comps, file, Child(pointer, "components"), scope, d);
  }
  if (const auto children = j.find("children"); children != j.end() && !children->is_null()) {
    PointerStep step(c, "children");
    if (!children->is_array()) {
      detail::ExpectedGot(c, "an array of objects", *children);
    } else {
      Transform* self = built.object ? &built.object->GetTransform() : nullptr;
      // The result of each child is ignored: a child that fails has reported its fault or left a
      // placeholder, and its siblings are still built.
      for (size_t i = 0; i < children->size(); ++i) {
        BuildObject((*children)[i], file, Child(c.pointer, i), self, scope, d);
      }
    }
  }
  // Last, so that the whole subtree (components and children) is in place when it goes inactive.
  if (const auto active = j.find("active"); active != j.end() && !active->is_null()) {
    PointerStep step(c, "active");
    // Starts as true so that a value of the wrong type is reported and leaves the object active.
    bool value = true;
    FieldCodec<bool>::Read(value, *active, c);
    if (!value && built.object) built.object->SetActive(false);
  }
  return &built;
}

BuiltObject* ObjectBuilder::BuildInstance(const nlohmann::json& j, const std::string& file,
                                          const std::string& pointer, Transform* parent, Scope& scope,
                                          Diagnostics& d) {
  ReadContext c(registry_, d, file, pointer);
  c.assets = &assets_;
  c.builder = this;
  c.scope = &scope;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (IsOneOf(kInstanceKeys, it.key())) continue;
    PointerStep step(c, it.key());
    if (it.key() == "components" || it.key() == "children") {
      c.Error("a template instance takes no '" + it.key() +
              "' (edit the template, or change its settings with \"set\")");
    } else {
      c.Error("unknown template instance member '" + it.key() + "'" +
              detail::SuggestName(it.key(), AsList(kInstanceKeys)));
    }
  }

  const Template* t = nullptr;
  {
    PointerStep step(c, "template");
    const nlohmann::json& ref = j["template"];
    // The '@' marks an asset path and is cut off before loading: "@scenes/templates/x.json" is
    // loaded as "scenes/templates/x.json".
    if (ref.is_string() && ref.get_ref<const std::string&>().starts_with('@')) {
      t = assets_.LoadTemplateAt(ref.get_ref<const std::string&>().substr(1), c);
    } else {
      detail::ExpectedGot(c, "a template reference \"@scenes/templates/x.json\"", ref);
    }
  }
  // Faults inside the template were reported, in its own name, when it was loaded.
  Scope* copyScope = nullptr;
  // The template's own content reports to muted_, while faults of this use of it, such as a cycle,
  // go to `d`. References queued inside the copy carry muted_ as well, so they stay silent when
  // ResolveAll handles them. copyScope is set whenever a root comes back.
  BuiltObject* root =
      t ? BuildCopy(*t, parent, muted_, d, file, Child(pointer, "template"), &copyScope) : nullptr;
  if (!root) {
    // Stands in for the copy that could not be built. With its id registered and `incomplete` set,
    // references to it do not add a "no object" or "no component" fault on top of the one that
    // caused the failure.
    BuiltObject& placeholder = objects_.emplace_back();
    placeholder.pointer = pointer;
    placeholder.incomplete = true;
    RegisterId(j, placeholder, scope, c);
    return nullptr;
  }
  // The instance's id goes into the surrounding scope, while ids written in the template stay in
  // the copy's scope. The copy's root can therefore be known by a different id in each.
  RegisterId(j, *root, scope, c);
  ReadObjectSettings(*root, j, c);
  if (const auto active = j.find("active"); active != j.end() && !active->is_null()) {
    PointerStep step(c, "active");
    // Starts from the state the template gave the root, so a faulty value changes nothing. Unlike
    // in BuildObject, true matters here: it can activate a root the template left inactive.
    bool value = root->object ? root->object->ActiveSelf() : true;
    FieldCodec<bool>::Read(value, *active, c);
    if (root->object && root->object->ActiveSelf() != value) root->object->SetActive(value);
  }
  // Applied after the whole copy exists, since a change may address any object inside it by id.
  if (const auto set = j.find("set"); set != j.end() && !set->is_null()) {
    ApplyChanges(*set, *root, *copyScope, file, Child(pointer, "set"), scope, d);
  }
  return root;
}

// "set": [{"$type": "T", "$on": "innerId", field: value, ...}, ...] changes the settings of the copy's
// component of type T (derived types match) on its root, or on the object with id innerId inside the
// copy. References in the changes are written in the instance's own scope (the scene's ids).
void ObjectBuilder::ApplyChanges(const nlohmann::json& list, BuiltObject& root, Scope& copyScope,
                                 const std::string& file, const std::string& pointer, Scope& scope,
                                 Diagnostics& d) {
  ReadContext c(registry_, d, file, pointer);
  c.assets = &assets_;
  c.builder = this;
  c.scope = &scope;
  if (!list.is_array()) {
    detail::ExpectedGot(c, "an array of changes {\"$type\": ..., fields...}", list);
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& change = list[i];
    PointerStep at(c, i);
    if (!change.is_object()) {
      detail::ExpectedGot(c, "a change {\"$type\": ..., fields...}", change);
      continue;
    }
    BuiltObject* target = &root;
    if (const auto on = change.find("$on"); on != change.end()) {
      PointerStep step(c, "$on");
      if (!on->is_string()) {
        detail::ExpectedGot(c, "the id of an object inside the template", *on);
        continue;
      }
      // "$on" is looked up among the copy's ids, whereas references inside the change use c.scope,
      // the instance's surroundings. The same id may exist in both and mean different objects.
      const auto found = copyScope.ids.find(on->get<std::string>());
      if (found == copyScope.ids.end()) {
        c.Error("the template has no object with id '" + on->get<std::string>() + "'");
        continue;
      }
      target = found->second;
    }
    const TypeInfo* info = nullptr;
    {
      PointerStep step(c, "$type");
      const auto type = change.find("$type");
      if (type == change.end()) {
        c.Error("missing \"$type\" (the type of the copy's component to change)");
        continue;
      }
      if (!type->is_string()) {
        detail::ExpectedGot(c, "the type name of a component of the copy", *type);
        continue;
      }
      info = registry_.Find(type->get<std::string>());
      if (!info) {
        c.Error("unknown type '" + type->get<std::string>() + "'" +
                detail::SuggestName(type->get<std::string>(), ComponentTypeNames(registry_)));
        continue;
      }
    }
    Component* component = nullptr;
    // The first match in component order is the one changed; later components of the same type are
    // not reached.
    for (size_t k = 0; k < target->components.size() && !component; ++k) {
      if (target->types[k]->IsA(*info)) component = target->components[k];
    }
    if (!component) {
      // When a component of the target was dropped because of a fault, the missing one may be that
      // one, so no second fault is reported.
      if (!target->incomplete) c.Error("the copy has no " + info->Name() + " component there to change");
      continue;
    }
    // "$type" may name a base type, but the fields are read with the component's actual type. A
    // change that names the base can thus also set fields that only the derived type describes.
    const TypeInfo* actual = nullptr;
    for (size_t k = 0; k < target->components.size(); ++k) {
      if (target->components[k] == component) actual = target->types[k];
    }
    if (const auto enabled = change.find("$enabled"); enabled != change.end() && !enabled->is_null()) {
      PointerStep step(c, "$enabled");
      bool value = true;
      FieldCodec<bool>::Read(value, *enabled, c);
      ComponentTypeAccess::SetInitiallyEnabled(*component, value);
    }
    actual->ReadChanges(static_cast<void*>(component), change, c, {"$type", "$on", "$enabled"});
  }
}

BuiltObject* ObjectBuilder::BuildCopy(const Template& t, Transform* parent, Diagnostics& inner,
                                      Diagnostics& site, const std::string& siteFile,
                                      const std::string& sitePointer, Scope** copyScope) {
  // BuildObject, BuildInstance and BuildCopy call each other, so a template that contains itself,
  // directly or through others, would recurse without end. Both this check and the depth check
  // come before the push, so a refused copy leaves the stack of templates in progress as it was.
  if (assets_.IsBuilding(t)) {
    site.Error(siteFile, sitePointer,
               "template " + t.Path() + " contains a copy of itself (" + assets_.BuildingChain(&t, t) + ")");
    return nullptr;
  }
  if (assets_.BuildingDepth() >= AssetDatabase::kMaxTemplateNesting) {
    site.Error(siteFile, sitePointer,
               "templates nested more than " + std::to_string(AssetDatabase::kMaxTemplateNesting) +
                   " deep (" + assets_.BuildingChain(nullptr, t) + ")");
    return nullptr;
  }
  // Must be matched by the PopBuilding below. A return between the two would leave `t` marked as
  // in progress, and the next copy of it would be refused as a cycle.
  assets_.PushBuilding(t);
  // Each copy gets a new scope, so two copies of one template can use the same inner ids without a
  // duplicate fault.
  Scope& scope = NewScope();
  if (copyScope) *copyScope = &scope;
  BuiltObject* root = BuildObject(t.RootJson(), t.Path(), "/root", parent, scope, inner);
  assets_.PopBuilding();
  return root;
}

void ObjectBuilder::BuildComponents(BuiltObject& built, const nlohmann::json& list, const std::string& file,
                                    const std::string& pointer, Scope& scope, Diagnostics& d) {
  if (!list.is_array()) {
    ReadContext c(registry_, d, file, pointer);
    detail::ExpectedGot(c, "an array of components", list);
    // Set wherever a listed component could not be made. Resolve and ApplyChanges read it to tell
    // a component that was never written from one already reported as faulty.
    built.incomplete = true;
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& cj = list[i];
    ReadContext c(registry_, d, file, Child(pointer, i));
    c.assets = &assets_;
    c.builder = this;
    c.scope = &scope;
    if (!cj.is_object()) {
      detail::ExpectedGot(c, "a component object with \"$type\"", cj);
      built.incomplete = true;
      continue;
    }
    const TypeInfo* info = nullptr;
    {
      PointerStep step(c, "$type");
      const auto type = cj.find("$type");
      if (type == cj.end()) {
        c.Error("missing \"$type\"");
      } else if (!type->is_string()) {
        detail::ExpectedGot(c, "a type name", *type);
      } else {
        const std::string& name = type->get_ref<const std::string&>();
        info = registry_.Find(name);
        if (!info) {
          c.Error("unknown type '" + name + "'" + detail::SuggestName(name, ComponentTypeNames(registry_)));
        } else if (info->Kind() != TypeKind::Component) {
          c.Error("'" + name + "' is " + KindName(info->Kind()) + ", not a component type");
          // Cleared so that every fault of "$type" leads to the single `!info` exit below.
          info = nullptr;
        } else if (!info->CanCreate()) {
          c.Error("'" + name + "' cannot be created (it is abstract)");
          info = nullptr;
        }
      }
    }
    if (!info) {
      built.incomplete = true;
      continue;
    }
    std::unique_ptr<Component> component = info->CreateComponent();
    ComponentTypeAccess::Set(*component, info);
    if (const auto enabled = cj.find("$enabled"); enabled != cj.end() && !enabled->is_null()) {
      PointerStep step(c, "$enabled");
      bool value = true;
      FieldCodec<bool>::Read(value, *enabled, c);
      ComponentTypeAccess::SetInitiallyEnabled(*component, value);
    }
    // Taken before ownership moves to the scene object or to dryComponents_. The component itself
    // stays where it is, so this pointer remains good for the record and for reading the fields.
    Component* raw = component.get();
    if (built.object) {
      built.object->AddComponent(std::move(component));
    } else {
      // Without a scene object to own them, dry components are held here, so that references can
      // still be matched against real instances of their types.
      dryComponents_.push_back(std::move(component));
    }
    // components and types run in parallel: types[i] describes components[i]. Lookups rely on
    // that, so the two must grow together.
    built.components.push_back(raw);
    built.types.push_back(info);
    info->Read(static_cast<void*>(raw), cj, c, {"$type", "$enabled"});
  }
}

// Used for new objects and for the root of a template copy. Each value starts from what the object
// has now, or from a default in a dry build, so an absent, null or faulty member keeps the
// existing setting; on a copy that is the template's own.
void ObjectBuilder::ReadObjectSettings(BuiltObject& built, const nlohmann::json& j, ReadContext& c) {
  SceneObject* o = built.object;
  if (const auto it = j.find("name"); it != j.end() && !it->is_null()) {
    PointerStep step(c, "name");
    std::string value = o ? o->Name() : std::string();
    FieldCodec<std::string>::Read(value, *it, c);
    if (o) o->SetName(std::move(value));
  }
  if (const auto it = j.find("tag"); it != j.end() && !it->is_null()) {
    PointerStep step(c, "tag");
    std::string value = o ? o->Tag() : std::string();
    FieldCodec<std::string>::Read(value, *it, c);
    if (o) o->SetTag(std::move(value));
  }
  if (const auto it = j.find("layer"); it != j.end() && !it->is_null()) {
    PointerStep step(c, "layer");
    int32_t value = o ? o->Layer() : 0;
    FieldCodec<int32_t>::Read(value, *it, c);
    if (value < 0 || value > 31) {
      c.Error("expected a layer in 0..31, got " + std::to_string(value));
    } else if (o) {
      o->SetLayer(value);
    }
  }
  if (const auto it = j.find("position"); it != j.end() && !it->is_null()) {
    PointerStep step(c, "position");
    Vec3 value = o ? o->GetTransform().LocalPosition() : Vec3(0);
    FieldCodec<Vec3>::Read(value, *it, c);
    if (o) o->GetTransform().SetLocalPosition(value);
  }
  if (const auto it = j.find("rotation"); it != j.end() && !it->is_null()) {
    PointerStep step(c, "rotation");
    Quat value = o ? o->GetTransform().LocalRotation() : IdentityRotation();
    FieldCodec<Quat>::Read(value, *it, c);
    if (o) o->GetTransform().SetLocalRotation(value);
  }
  if (const auto it = j.find("scale"); it != j.end() && !it->is_null()) {
    PointerStep step(c, "scale");
    Vec3 value = o ? o->GetTransform().LocalScale() : Vec3(1);
    FieldCodec<Vec3>::Read(value, *it, c);
    if (o) o->GetTransform().SetLocalScale(value);
  }
}

void ObjectBuilder::RegisterId(const nlohmann::json& j, BuiltObject& built, Scope& scope, ReadContext& c) {
  const auto it = j.find("id");
  if (it == j.end() || it->is_null()) return;
  PointerStep step(c, "id");
  if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
    detail::ExpectedGot(c, "a non-empty string", *it);
    return;
  }
  const std::string& id = it->get_ref<const std::string&>();
  // ParseReference cuts a reference at its first ':', so an object with id "a:b" could not be
  // reached: "#a:b" means type "b" on object "a". A leading '#' is kept for marking references.
  if (id.find(':') != std::string::npos || id.front() == '#') {
    c.Error("an id may not contain ':' or start with '#': '" + id + "'");
    return;
  }
  // emplace leaves an existing entry alone, so references go to the first object with that id, and
  // the message points to it.
  const auto [existing, fresh] = scope.ids.emplace(id, &built);
  if (!fresh) c.Error("duplicate id '" + id + "' (first at " + existing->second->pointer + ")");
}

// --- references ---

void ObjectBuilder::AddComponentRef(const ReadContext& c, void* slot, detail::AssignComponent assign,
                                    std::type_index wanted, std::string id, const TypeInfo* typed,
                                    std::string text) {
  PendingRef p;
  p.site = SiteOf(c);
  // The slot is written only in ResolveAll, so it must stay at the same address until then; a list
  // that holds slots may not be resized in between.
  p.slot = slot;
  p.assign = assign;
  p.wanted = wanted;
  p.typed = typed;
  p.id = std::move(id);
  p.text = std::move(text);
  refs_.push_back(std::move(p));
}

void ObjectBuilder::AddObjectRef(const ReadContext& c, Ref<SceneObject>* slot, std::string id,
                                 std::string text) {
  PendingRef p;
  p.site = SiteOf(c);
  // `assign` is left unset, and Resolve takes that as the sign of an object reference.
  p.objectSlot = slot;
  p.id = std::move(id);
  p.text = std::move(text);
  refs_.push_back(std::move(p));
}

void ObjectBuilder::AddCall(const ReadContext& c, ResponseList* list, size_t index, std::string id,
                            const TypeInfo* typed, std::string text, std::string call,
                            const nlohmann::json* arg) {
  PendingCall p;
  p.site = SiteOf(c);
  p.list = list;
  p.index = index;
  p.id = std::move(id);
  p.typed = typed;
  p.text = std::move(text);
  p.call = std::move(call);
  // Keeps "no argument" apart from an argument written as null. The value is copied, so the call
  // does not depend on the caller's JSON afterwards.
  if (arg) {
    p.hasArg = true;
    p.arg = *arg;
  }
  calls_.push_back(std::move(p));
}

// Runs in the order of queueing. A template's own reference is queued before the one that "set"
// writes to the same slot, so the instance's target replaces the template's. The queues are then
// emptied, so a later build starts afresh.
void ObjectBuilder::ResolveAll() {
  for (size_t i = 0; i < refs_.size(); ++i) Resolve(refs_[i]);
  for (size_t i = 0; i < calls_.size(); ++i) Resolve(calls_[i]);
  refs_.clear();
  calls_.clear();
}

BuiltObject* ObjectBuilder::Lookup(const Site& site, const std::string& id, const std::string& text) const {
  const auto it = site.scope->ids.find(id);
  if (it == site.scope->ids.end()) {
    site.Error("reference '" + text + "': no object with id '" + id + "'");
    return nullptr;
  }
  return it->second;
}

void ObjectBuilder::Resolve(PendingRef& p) {
  BuiltObject* o = Lookup(p.site, p.id, p.text);
  if (!o) return;
  if (!p.assign) {
    // In a dry build o->object is null and the slot is reset to null; the lookup above has still
    // checked that the id exists.
    p.objectSlot->Reset(o->object);
    return;
  }
  if (p.typed) {
    // Separates two faults: the object has no component of the written type, or it has one that
    // cannot be held by a slot of the wanted type.
    bool matched = false;
    for (size_t i = 0; i < o->components.size(); ++i) {
      if (!o->types[i]->IsA(*p.typed)) continue;
      matched = true;
      if (p.assign(p.slot, o->components[i])) return;
    }
    if (o->incomplete) return;
    if (!matched) {
      p.site.Error("reference '" + p.text + "': object '" + p.id + "' has no " + p.typed->Name() +
                   " component");
    } else {
      p.site.Error("reference '" + p.text + "': " + p.typed->Name() + " is not a " +
                   registry_.NameOf(p.wanted));
    }
    return;
  }
  // With no type written, the first component in order that the slot accepts is taken, even if
  // others would fit too.
  for (Component* c : o->components) {
    if (p.assign(p.slot, c)) return;
  }
  if (!o->incomplete) {
    p.site.Error("reference '" + p.text + "': object '" + p.id + "' has no component that is a " +
                 registry_.NameOf(p.wanted));
  }
}

void ObjectBuilder::Resolve(PendingCall& p) {
  BuiltObject* o = Lookup(p.site, p.id, p.text);
  if (!o) return;
  ResponseList::Call& call = p.list->calls_[p.index];
  // Bool is the right default because the built-in SetActive and SetEnabled both take a boolean
  // and leave these three variables untouched. A registered operation replaces them with its own.
  OpParam param = OpParam::Bool;
  std::type_index paramType = typeid(bool);
  bool (*accepts)(Component*) = nullptr;
  const std::string where = "reference '" + p.text + "': ";

  if (!p.typed) {
    // On a plain "#id" target the built-in switch is chosen before any component is asked. A
    // component's own operation named SetActive is reached only by writing "#id:Type".
    if (p.call == "SetActive") {
      call.kind = ResponseList::Call::Kind::SetActive;
      call.object.Reset(o->object);
    } else {
      // The first component in order that offers the operation becomes the target.
      for (size_t i = 0; i < o->components.size() && !call.op; ++i) {
        if (const OperationInfo* op = o->types[i]->FindOperation(p.call)) {
          call.op = op;
          call.component.Reset(o->components[i]);
        }
      }
      if (!call.op) {
        if (o->incomplete) return;
        p.site.Error(where + "no component of object '" + p.id + "' has an operation '" + p.call + "'" +
                     (p.call == "SetEnabled" ? "; SetEnabled needs a component target \"#id:Type\"" : ""));
        return;
      }
      call.kind = ResponseList::Call::Kind::Operation;
      param = call.op->param;
      paramType = call.op->paramType;
      accepts = call.op->accepts;
    }
  } else {
    // components.size() stands for "not found". Only the first component of the written type is
    // considered, even if a later one has the operation and this one lacks it.
    size_t index = o->components.size();
    for (size_t i = 0; i < o->components.size() && index == o->components.size(); ++i) {
      if (o->types[i]->IsA(*p.typed)) index = i;
    }
    if (index == o->components.size()) {
      if (!o->incomplete)
        p.site.Error(where + "object '" + p.id + "' has no " + p.typed->Name() + " component");
      return;
    }
    // A type's own operation of that name wins over the built-in component switch.
    const OperationInfo* own = o->types[index]->FindOperation(p.call);
    if (p.call == "SetEnabled" && !own) {
      call.kind = ResponseList::Call::Kind::SetEnabled;
      call.component.Reset(o->components[index]);
    } else {
      const OperationInfo* op = own;
      if (!op) {
        std::vector<std::string_view> names;
        CollectOperations(*o->types[index], names);
        names.emplace_back("SetEnabled");
        p.site.Error("unknown operation '" + p.call + "' for " + o->types[index]->Name() +
                     detail::SuggestName(p.call, names) +
                     (p.call == "SetActive" ? "; SetActive needs an object target \"#id\"" : ""));
        return;
      }
      call.kind = ResponseList::Call::Kind::Operation;
      call.op = op;
      call.component.Reset(o->components[index]);
      param = op->param;
      paramType = op->paramType;
      accepts = op->accepts;
    }
  }

  // The target is already bound at this point. A bad argument below is reported and leaves
  // call.arg and call.bound untouched.
  if (!p.hasArg) return;
  if (param == OpParam::None) {
    Site at = p.site;
    AppendPointer(at.pointer, "arg");
    at.Error("operation '" + p.call + "' takes no argument");
    return;
  }
  OpValue value;
  if (ReadArg(p, param, paramType, accepts, value)) {
    call.arg = std::move(value);
    call.bound = true;
  }
}

bool ObjectBuilder::ReadArg(PendingCall& p, OpParam param, std::type_index paramType,
                            bool (*accepts)(Component*), OpValue& out) {
  Site at = p.site;
  AppendPointer(at.pointer, "arg");
  const nlohmann::json& a = p.arg;
  // Returns false so that a case can report the fault and leave in one statement.
  const auto expected = [&](std::string_view what) {
    at.Error("expected " + std::string(what) + ", got " + detail::JsonKind(a));
    return false;
  };
  switch (param) {
    case OpParam::None:
      return false;
    case OpParam::Bool:
      if (!a.is_boolean()) return expected("a boolean");
      out.kind = OpValue::Kind::Bool;
      out.boolValue = a.get<bool>();
      return true;
    case OpParam::Int: {
      if (!a.is_number_integer()) return expected("an integer");
      constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
      constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
      // Unsigned numbers are compared as uint64_t, because 18446744073709551615 read as int64_t
      // would turn into -1 and pass the range check. 3000000000 is refused, being above
      // 2147483647, and -5 takes the signed branch.
      const bool fits = a.is_number_unsigned() ? a.get<uint64_t>() <= static_cast<uint64_t>(kMax)
                                               : a.get<int64_t>() >= kMin && a.get<int64_t>() <= kMax;
      if (!fits) return expected("an integer in the 32-bit range");
      out.kind = OpValue::Kind::Int;
      out.intValue = static_cast<int32_t>(a.get<int64_t>());
      return true;
    }
    case OpParam::Float:
      if (!a.is_number()) return expected("a number");
      out.kind = OpValue::Kind::Float;
      out.floatValue = a.get<float>();
      return true;
    case OpParam::String:
      if (!a.is_string()) return expected("a string");
      out.kind = OpValue::Kind::String;
      out.stringValue = a.get<std::string>();
      return true;
    case OpParam::Enum: {
      // ReadEnum reports through a context, so one is made at the argument's pointer. The result
      // is stored as an Int, the same kind an integer argument gets.
      ReadContext c(registry_, *at.diagnostics, at.file, at.pointer);
      int64_t v = 0;
      if (!detail::ReadEnum(paramType, a, c, v)) return false;
      out.kind = OpValue::Kind::Int;
      out.intValue = static_cast<int32_t>(v);
      return true;
    }
    case OpParam::Object:
    case OpParam::Component: {
      std::string id;
      std::string type;
      if (!a.is_string() || !ParseReference(a.get_ref<const std::string&>(), id, type)) {
        return expected(param == OpParam::Object ? "a reference \"#id\""
                                                 : "a reference \"#id\" or \"#id:Type\"");
      }
      const std::string text = a.get<std::string>();
      // Looked up in the scope of the call itself, so an argument inside a template copy names
      // objects of that copy.
      BuiltObject* o = Lookup(at, id, text);
      if (!o) return false;
      if (param == OpParam::Object) {
        if (!type.empty()) {
          at.Error("reference '" + text + "': this argument is an object, written \"#id\"");
          return false;
        }
        out.kind = OpValue::Kind::Object;
        out.object.Reset(o->object);
        return true;
      }
      const TypeInfo* typed = type.empty() ? nullptr : registry_.Find(type);
      if (!type.empty() && !typed) {
        at.Error("reference '" + text + "': unknown type '" + type + "'");
        return false;
      }
      // A component must pass both tests: the type written in the reference, if there is one, and
      // the operation's own `accepts`, if it has one. The first that does is used.
      for (size_t i = 0; i < o->components.size(); ++i) {
        if (typed && !o->types[i]->IsA(*typed)) continue;
        if (accepts && !accepts(o->components[i])) continue;
        out.kind = OpValue::Kind::Component;
        out.component.Reset(o->components[i]);
        return true;
      }
      if (!o->incomplete) {
        at.Error("reference '" + text + "': object '" + id + "' has no component that is a " +
                 registry_.NameOf(paramType));
      }
      return false;
    }
  }
  return false;
}

}  // namespace engine
