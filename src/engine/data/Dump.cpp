/*
 * Turns live objects and assets into JSON, walking object trees twice. The first walk gives out
 * ids and the second writes the objects, so a reference to an object further down the output
 * already finds its id. Naming therefore has to cover all roots before the first one is written.
 * Fields are written by the registered type descriptions through one shared context.
 */
#include "engine/data/Dump.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

namespace {

// Gives every object of the dump its id, then writes them.
class Dumper {
 public:
  explicit Dumper(const TypeRegistry& registry) : context_(registry) {
    // The callback captures this, so a Dumper has to stay where it was built. An empty id means
    // the object was not named, and the reference codecs then write null.
    context_.objectId = [this](const SceneObject& o) {
      const auto it = ids_.find(&o);
      return it == ids_.end() ? std::string() : it->second;
    };
  }

  // Skipping a destroyed object skips its whole subtree; Write leaves out the same objects, so its
  // ids_.at lookup finds every object it is given.
  void Name(const SceneObject& o) {
    if (o.IsDestroyed()) return;
    // Numbering starts at 1: with two objects already named, the next is "o3".
    ids_.emplace(&o, "o" + std::to_string(ids_.size() + 1));
    for (const Transform* child : o.GetTransform().Children()) Name(child->Object());
  }

  nlohmann::json Write(const SceneObject& o) {
    const Transform& t = o.GetTransform();
    nlohmann::json j = nlohmann::json::object();
    j["id"] = ids_.at(&o);
    j["name"] = o.Name();
    j["active"] = o.ActiveSelf();
    j["tag"] = o.Tag();
    j["layer"] = o.Layer();
    j["position"] = FieldCodec<Vec3>::Write(t.LocalPosition(), context_);
    j["rotation"] = FieldCodec<Quat>::Write(t.LocalRotation(), context_);
    j["scale"] = FieldCodec<Vec3>::Write(t.LocalScale(), context_);
    nlohmann::json components = nlohmann::json::array();
    for (const auto& c : o.Components()) {
      if (c->IsDestroyed()) continue;
      const TypeInfo* type = context_.registry.TypeOf(*c);
      if (!type) continue;
      nlohmann::json cj = type->Write(static_cast<const void*>(c.get()), context_);
      cj["$type"] = type->Name();
      // Written only when disabled, so a component without "$enabled" is an enabled one.
      if (!c->Enabled()) cj["$enabled"] = false;
      components.push_back(std::move(cj));
    }
    j["components"] = std::move(components);
    nlohmann::json children = nlohmann::json::array();
    for (const Transform* child : t.Children()) {
      if (!child->Object().IsDestroyed()) children.push_back(Write(child->Object()));
    }
    j["children"] = std::move(children);
    return j;
  }

  WriteContext& Context() { return context_; }

 private:
  WriteContext context_;
  std::unordered_map<const SceneObject*, std::string> ids_;  // looked up only, never iterated
};

}  // namespace

nlohmann::json DumpAsset(const DataAsset& asset, const TypeRegistry& registry) {
  WriteContext c(registry);
  const TypeInfo* type = registry.TypeOf(asset);
  // An unregistered type has no description to write with, so the result is JSON null.
  if (!type) return nullptr;
  nlohmann::json j = type->Write(static_cast<const void*>(&asset), c);
  j["$type"] = type->Name();
  return j;
}

nlohmann::json DumpObject(const SceneObject& root, const TypeRegistry& registry) {
  Dumper dumper(registry);
  dumper.Name(root);
  return root.IsDestroyed() ? nlohmann::json(nullptr) : dumper.Write(root);
}

nlohmann::json DumpScene(const Scene& scene, const TypeRegistry& registry) {
  Dumper dumper(registry);
  const std::vector<SceneObject*> roots = scene.Roots();
  for (const SceneObject* root : roots) dumper.Name(*root);
  nlohmann::json objects = nlohmann::json::array();
  for (const SceneObject* root : roots) {
    // Destroyed roots were given no id, so writing one would make ids_.at throw.
    if (!root->IsDestroyed()) objects.push_back(dumper.Write(*root));
  }
  return {{"$scene", scene.ActiveSceneName()}, {"objects", std::move(objects)}};
}

}  // namespace engine
