#pragma once

#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/data/Diagnostics.h"
#include "engine/data/Registry.h"

namespace engine {

class AssetDatabase;
class ResponseList;
class Scene;
class Template;

// One object of a build: its scene object (null in a dry build) and its components with their types.
struct BuiltObject {
  SceneObject* object = nullptr;
  std::string pointer;  // where it was written, for messages
  std::vector<Component*> components;
  std::vector<const TypeInfo*> types;
  // Some of it could not be built as written (already reported): a reference that does not find what
  // it wants on it says nothing more.
  bool incomplete = false;
};

// The ids of one scene or one template copy. References are looked up in the scope they were written in.
struct Scope {
  std::unordered_map<std::string, BuiltObject*> ids;
};

// Builds scene objects from JSON (scenes, template copies): objects, then components, then fields, then
// references once every object of the build exists. A dry build (no scene) makes the components but no
// scene objects and runs no hooks: it checks data without running game code. The caller brackets a real
// build with Scene::BeginBuild / EndBuild and calls ResolveAll before EndBuild.
class ObjectBuilder {
 public:
  ObjectBuilder(AssetDatabase& assets, Scene* scene);
  ~ObjectBuilder();
  ObjectBuilder(const ObjectBuilder&) = delete;
  ObjectBuilder& operator=(const ObjectBuilder&) = delete;

  bool Dry() const { return scene_ == nullptr; }
  Scope& NewScope();

  // OBJECT at `pointer` of `file` (a plain object or a template instance), under `parent`, its id in
  // `scope`. Null when nothing could be built (reported).
  BuiltObject* BuildObject(const nlohmann::json& j, const std::string& file, const std::string& pointer,
                           Transform* parent, Scope& scope, Diagnostics& d);
  // A copy of `t` in a scope of its own. Faults inside the template go to `inner`; a copy of a template
  // that is being built already (it would contain itself) is refused with a fault in `site`.
  BuiltObject* BuildCopy(const Template& t, Transform* parent, Diagnostics& inner, Diagnostics& site,
                         const std::string& siteFile, const std::string& sitePointer,
                         Scope** copyScope = nullptr);

  // Called by the codecs; the context gives the site, the scope and where faults go.
  void AddComponentRef(const ReadContext& c, void* slot, detail::AssignComponent assign,
                       std::type_index wanted, std::string id, const TypeInfo* typed, std::string text);
  void AddObjectRef(const ReadContext& c, Ref<SceneObject>* slot, std::string id, std::string text);
  void AddCall(const ReadContext& c, ResponseList* list, size_t index, std::string id, const TypeInfo* typed,
               std::string text, std::string call, const nlohmann::json* arg);

  // Resolves every reference added so far.
  void ResolveAll();

 private:
  struct Site {
    Scope* scope = nullptr;
    Diagnostics* diagnostics = nullptr;
    std::string file;
    std::string pointer;
    void Error(std::string message) const;
  };
  struct PendingRef {
    Site site;
    void* slot = nullptr;
    detail::AssignComponent assign = nullptr;  // null: an object reference into `objectSlot`
    Ref<SceneObject>* objectSlot = nullptr;
    std::type_index wanted = typeid(void);
    const TypeInfo* typed = nullptr;  // "#id:Type"
    std::string id;
    std::string text;
  };
  struct PendingCall {
    Site site;
    ResponseList* list = nullptr;
    size_t index = 0;
    std::string id;
    const TypeInfo* typed = nullptr;
    std::string text;
    std::string call;
    bool hasArg = false;
    nlohmann::json arg;
  };

  static Site SiteOf(const ReadContext& c);
  BuiltObject* BuildInstance(const nlohmann::json& j, const std::string& file, const std::string& pointer,
                             Transform* parent, Scope& scope, Diagnostics& d);
  void ApplyChanges(const nlohmann::json& list, BuiltObject& root, Scope& copyScope, const std::string& file,
                    const std::string& pointer, Scope& scope, Diagnostics& d);
  void BuildComponents(BuiltObject& built, const nlohmann::json& list, const std::string& file,
                       const std::string& pointer, Scope& scope, Diagnostics& d);
  // name, tag, layer, pose: shared by plain objects and template instances.
  void ReadObjectSettings(BuiltObject& built, const nlohmann::json& j, ReadContext& c);
  void RegisterId(const nlohmann::json& j, BuiltObject& built, Scope& scope, ReadContext& c);
  BuiltObject* Lookup(const Site& site, const std::string& id, const std::string& text) const;
  void Resolve(PendingRef& p);
  void Resolve(PendingCall& p);
  bool ReadArg(PendingCall& p, OpParam param, std::type_index paramType, bool (*accepts)(Component*),
               OpValue& out);

  AssetDatabase& assets_;
  TypeRegistry& registry_;
  Scene* scene_;
  std::deque<BuiltObject> objects_;
  std::deque<Scope> scopes_;
  std::vector<std::unique_ptr<Component>> dryComponents_;
  std::vector<PendingRef> refs_;
  std::vector<PendingCall> calls_;
  Diagnostics muted_;  // faults inside copies of templates that were checked (and reported) when loaded
};

// "#id" or "#id:Type" split into its parts; false when `text` is not of that form.
bool ParseReference(std::string_view text, std::string& id, std::string& type);

}  // namespace engine
