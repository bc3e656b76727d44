/*
 * Copies a loaded template into a scene within one BeginBuild/EndBuild pair: objects first, then
 * the pose, then the references between them.
 */
#include "engine/data/Instantiate.h"

#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/ObjectBuilder.h"
#include "engine/data/Template.h"

namespace engine {

namespace {

SceneObject* Copy(Scene& scene, const Template& t, Transform* parent, const Vec3* position,
                  const Quat* rotation) {
  Diagnostics faults;  // the template's faults were reported when it was loaded
  ObjectBuilder builder(t.Assets(), &scene);
  scene.BeginBuild();
  // A null root still runs through ResolveAll and EndBuild, so the build opened above is closed.
  BuiltObject* root = builder.BuildCopy(t, parent, faults, faults, t.Path(), "/root");
  SceneObject* object = root ? root->object : nullptr;
  // Before EndBuild, so that Awake sees the final pose.
  if (object && position) object->GetTransform().SetPositionAndRotation(*position, *rotation);
  // References wait until the whole copy exists, and are filled before EndBuild so that Awake can
  // use them.
  builder.ResolveAll();
  scene.EndBuild();
  return object;
}

}  // namespace

SceneObject* Instantiate(Scene& scene, const Template& t, const Vec3& position, const Quat& rotation,
                         Transform* parent) {
  return Copy(scene, t, parent, &position, &rotation);
}

SceneObject* Instantiate(Scene& scene, const Template& t, Transform* parent) {
  return Copy(scene, t, parent, nullptr, nullptr);
}

}  // namespace engine
