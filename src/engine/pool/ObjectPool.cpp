/*
 * Hands out copies of a prefab from a list of handles. Fill and Get first drop the handles whose
 * object is gone, then create what is lacking through MakeCopy, the one place that adds to the
 * list. Nothing records that an object is taken: that is read from its ActiveSelf at each call.
 */
#include "engine/pool/ObjectPool.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Registry.h"
#include "engine/data/Template.h"

namespace engine {

void ObjectPool::Describe(Describer<ObjectPool>& d) {
  d.Field("prefab", &ObjectPool::prefab, Requirement::Required)
      .Field("size", &ObjectPool::size)
      .Field("canGrow", &ObjectPool::canGrow)
      .Field("parent", &ObjectPool::parent)
      .Operation("Fill", &ObjectPool::Fill);
}

void ObjectPool::DropDestroyed() {
  objects_.erase(
      std::remove_if(objects_.begin(), objects_.end(), [](const Ref<SceneObject>& o) { return !o; }),
      objects_.end());
}

SceneObject* ObjectPool::MakeCopy() {
  if (!prefab) return nullptr;
  SceneObject* home = parent.Get();
  Transform& under = home ? home->GetTransform() : GetTransform();
  // Inside a build the copy's hooks wait for EndBuild; deactivated first, it only wakes.
  Scene& scene = GetScene();
  scene.BeginBuild();
  SceneObject* copy = Instantiate(scene, *prefab, &under);
  if (copy) copy->SetActive(false);
  // Runs even when Instantiate gave null, so BeginBuild has its matching end.
  scene.EndBuild();
  if (copy) objects_.emplace_back(copy);
  return copy;
}

void ObjectPool::Fill() {
  DropDestroyed();
  // A negative size counts as 0; cast directly to size_t it would become a huge target. With size
  // 10 and 7 live copies, three are made.
  while (objects_.size() < static_cast<size_t>(std::max(0, size))) {
    // Without this return a missing prefab would loop forever, as the list would not grow.
    if (!MakeCopy()) return;
  }
}

SceneObject* ObjectPool::Get() {
  DropDestroyed();
  for (const Ref<SceneObject>& ref : objects_) {
    SceneObject* object = ref.Get();
    if (object && !object->ActiveSelf()) return object;
  }
  return canGrow ? MakeCopy() : nullptr;
}

size_t ObjectPool::Count() const {
  // Being const, this skips dead handles instead of dropping them.
  return static_cast<size_t>(std::count_if(objects_.begin(), objects_.end(),
                                           [](const Ref<SceneObject>& o) { return static_cast<bool>(o); }));
}

size_t ObjectPool::FreeCount() const {
  return static_cast<size_t>(std::count_if(objects_.begin(), objects_.end(),
                                           [](const Ref<SceneObject>& o) { return o && !o->ActiveSelf(); }));
}

bool ObjectPool::Owns(const SceneObject& object) const {
  return std::any_of(objects_.begin(), objects_.end(),
                     [&object](const Ref<SceneObject>& o) { return o.Get() == &object; });
}

}  // namespace engine
