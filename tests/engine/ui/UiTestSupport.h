/*
 * Builds UI scenes from JSON and records what their response lists call. Build wraps an array of
 * objects in a scene document and loads it through UiTestRegistry, which adds Recorder to the UI
 * types so that JSON can target its Note operation. Notes reads the result back and needs an
 * object named Log carrying a Recorder.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/UiTypes.h"

namespace engine::test {

// Notes what response lists and events ask of it.
class Recorder final : public Component {
 public:
  std::vector<std::string> notes;
  void Note(std::string note) { notes.push_back(std::move(note)); }
  static void Describe(Describer<Recorder>& d) { d.Operation("Note", &Recorder::Note); }
};

inline TypeRegistry& UiTestRegistry() {
  static TypeRegistry registry;
  // Registration runs on every call, not just the first, so each type added here must tolerate
  // being registered again.
  RegisterUiTypes(registry);
  registry.Component<Recorder>("Recorder");
  return registry;
}

// A scene built from JSON with the UI types, on a 1080 x 1920 screen (the canvases' reference size).
class UiScene : public ::testing::Test {
 protected:
  void Build(const std::string& objects) {
    const nlohmann::json j = nlohmann::json::parse(R"({"$scene": "Ui", "objects": )" + objects + "}");
    Diagnostics faults;
    ASSERT_TRUE(LoadSceneJson(scene_, assets_, j, "scenes/Ui.json", "Ui", faults)) << faults.Format();
  }
  template <class T>
  T& Get(const std::string& objectName) {
    SceneObject* o = scene_.FindObject(objectName);
    T* c = o ? o->GetComponent<T>() : nullptr;
    if (!c) ADD_FAILURE() << "no " << objectName;
    return *c;
  }
  std::vector<std::string>& Notes() { return Get<Recorder>("Log").notes; }

  // Declared before the scene, so it is destroyed after it.
  AssetDatabase assets_{std::filesystem::temp_directory_path(), UiTestRegistry()};
  Scene scene_;
};

}  // namespace engine::test
