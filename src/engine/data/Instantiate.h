#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Scene;
class Template;

// Builds a copy of `t` in `scene` under `parent` (null: at the root), with its root at the world
// `position` and `rotation`. The copy's inner references point into the copy (its ids are its own).
// Awake and, when active, OnEnable of its components run before this returns, so the caller's Init
// comes after them. Null when the template's root could not be built (its faults were reported when it
// was loaded).
SceneObject* Instantiate(Scene& scene, const Template& t, const Vec3& position, const Quat& rotation,
                         Transform* parent = nullptr);
// The same, keeping the pose written in the template (local to `parent`).
SceneObject* Instantiate(Scene& scene, const Template& t, Transform* parent = nullptr);

}  // namespace engine
