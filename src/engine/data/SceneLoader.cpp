/*
 * Turns scene JSON into live objects by walking it twice with the same code: first with a builder
 * that has no scene, then, if that walk recorded no fault, with one bound to the scene. The entry
 * points by name and by path narrow down to parsed JSON and meet in LoadSceneJson, while
 * CheckSceneFile stops after the first walk. Success is judged from the Diagnostics each walk
 * fills.
 */
#include "engine/data/SceneLoader.h"

#include <spdlog/spdlog.h>

#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/ObjectBuilder.h"

namespace engine {

namespace {

// The scene's objects into `builder` (dry or real); false when the file is not a scene at all.
bool BuildScene(ObjectBuilder& builder, TypeRegistry& registry, const nlohmann::json& j,
                const std::string& file, Diagnostics& d) {
  ReadContext c(registry, d, file, "");
  if (!j.is_object()) {
    detail::ExpectedGot(c, "a scene object {\"$scene\": ..., \"objects\": [...]}", j);
    return false;
  }
  const auto name = j.find("$scene");
  if (name == j.end()) {
    if (j.contains("$type"))
      c.Error("expected a scene, got a data asset");
    else if (j.contains("$template"))
      c.Error("expected a scene, got a template");
    else
      c.Error("missing \"$scene\"");
    return false;
  }
  // A name of the wrong type is recorded but does not end the walk, so the same run also reports
  // faults further down.
  if (!name->is_string()) {
    PointerStep step(c, "$scene");
    detail::ExpectedGot(c, "a scene name", *name);
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "$scene" || it.key() == "objects") continue;
    PointerStep step(c, it.key());
    c.Error("unknown scene member '" + it.key() + "' (a scene has $scene and objects)");
  }
  const auto objects = j.find("objects");
  // Missing or null objects make a valid, empty scene.
  if (objects == j.end() || objects->is_null()) return true;
  if (!objects->is_array()) {
    PointerStep step(c, "objects");
    detail::ExpectedGot(c, "an array of objects", *objects);
    return false;
  }
  // One scope spans all the root objects, and references are resolved only after the loop, so an
  // object can refer to one that stands later in the array.
  Scope& scope = builder.NewScope();
  for (size_t i = 0; i < objects->size(); ++i) {
    builder.BuildObject((*objects)[i], file, "/objects/" + std::to_string(i), nullptr, scope, d);
  }
  builder.ResolveAll();
  return true;
}

// Until the path resolves there is no key, so that fault is filed under the path as given; read
// and parse faults are filed under the key.
bool ReadSceneFile(AssetDatabase& assets, std::string_view path, std::string& key, nlohmann::json& j,
                   Diagnostics& d) {
  std::string error;
  if (!assets.ResolvePath(path, key, error)) {
    d.Error(std::string(path), "", error);
    return false;
  }
  std::string where;
  if (!assets.ReadJson(key, j, error, &where)) {
    d.Error(key, where, error);
    return false;
  }
  return true;
}

}  // namespace

bool LoadSceneByName(Scene& scene, AssetDatabase& assets, std::string_view name, Diagnostics& d) {
  if (name.empty()) {
    d.Error("scenes/", "", "empty scene name");
    return false;
  }
  // "intro" becomes "scenes/intro.json", while the scene itself keeps the bare name.
  return LoadSceneFile(scene, assets, "scenes/" + std::string(name) + ".json", name, d);
}

bool LoadSceneFile(Scene& scene, AssetDatabase& assets, std::string_view path, std::string_view name,
                   Diagnostics& d) {
  std::string key;
  nlohmann::json j;
  if (!ReadSceneFile(assets, path, key, j, d)) return false;
  return LoadSceneJson(scene, assets, j, key, name, d);
}

bool LoadSceneJson(Scene& scene, AssetDatabase& assets, const nlohmann::json& j, const std::string& file,
                   std::string_view name, Diagnostics& d) {
  // The check, on its own faults: a fault `d` already holds (a shared asset) still stops this scene.
  Diagnostics check;
  {
    ObjectBuilder dry(assets, nullptr);
    BuildScene(dry, assets.Registry(), j, file, check);
  }
  d.Append(check.All());
  if (!check.Ok()) return false;

  // The old scene is gone from here on, so a false from the second walk no longer means that it is
  // still in place.
  scene.Unload();
  scene.SetActiveSceneName(std::string(name));
  Diagnostics build;
  ObjectBuilder builder(assets, &scene);
  scene.BeginBuild();
  BuildScene(builder, assets.Registry(), j, file, build);
  scene.EndBuild();
  d.Append(build.All());
  return build.Ok();
}

bool CheckSceneFile(AssetDatabase& assets, std::string_view path, Diagnostics& d) {
  std::string key;
  nlohmann::json j;
  if (!ReadSceneFile(assets, path, key, j, d)) return false;
  Diagnostics check;
  ObjectBuilder dry(assets, nullptr);
  BuildScene(dry, assets.Registry(), j, key, check);
  d.Append(check.All());
  return check.Ok();
}

void InstallSceneLoader(Services& services, AssetDatabase& assets) {
  // A database that is already set stays, but the loader below still reads from the one passed in.
  if (!services.assets) services.assets = &assets;
  services.sceneLoader = [&assets](Scene& scene, const std::string& name) {
    Diagnostics d;
    const bool ok = LoadSceneByName(scene, assets, name, d);
    if (!d.Ok()) spdlog::error("scene '{}' was not loaded:\n{}", name, d.Format());
    return ok;
  };
}

}  // namespace engine
