#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/data/Diagnostics.h"

namespace engine {

class AssetDatabase;
class Scene;
struct Services;

// Loads assets/scenes/<name>.json into `scene`. The whole file is checked first (objects, components,
// fields, references, the assets and templates it names) without touching the scene; a scene with any
// fault is not built, the current one stays, and false is returned with every fault in `d`. Otherwise:
// Unload (persistent objects stay), SetActiveSceneName(name), build every object and component, read
// their fields, resolve references, then EndBuild runs every Awake, then every OnEnable.
bool LoadSceneByName(Scene& scene, AssetDatabase& assets, std::string_view name, Diagnostics& d);
// The same for a scene file at any path under assets/ (the validator), named `name` once loaded.
bool LoadSceneFile(Scene& scene, AssetDatabase& assets, std::string_view path, std::string_view name,
                   Diagnostics& d);
// The same from parsed JSON; `file` names it in diagnostics.
bool LoadSceneJson(Scene& scene, AssetDatabase& assets, const nlohmann::json& j, const std::string& file,
                   std::string_view name, Diagnostics& d);
// Only the check: every fault of the scene file, no scene built, no game code run.
bool CheckSceneFile(AssetDatabase& assets, std::string_view path, Diagnostics& d);

// Sets services.sceneLoader (and services.assets when unset) so that Scene::LoadScene loads scene files
// from `assets`; faults are logged. `assets` must outlive every scene using these services.
void InstallSceneLoader(Services& services, AssetDatabase& assets);

}  // namespace engine
