#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {

template <class T>
class Describer;
class Template;

// Inactive copies of a template, made ahead and handed out for reuse. An object counts as free while
// it is inactive by itself (ActiveSelf false): the caller of Get activates and initialises it, and
// gives it back by deactivating it. Pooled objects destroyed elsewhere are forgotten.
class ObjectPool final : public Component {
 public:
  // --- settings ---
  const Template* prefab = nullptr;
  int32_t size = 10;        // copies made by Fill
  bool canGrow = true;      // Get makes another copy when none is free
  Ref<SceneObject> parent;  // where the copies live; empty: under the pool's own object

  static void Describe(Describer<ObjectPool>& d);

  // Makes copies until the pool holds `size` (so a second Fill adds only what went missing). Copies
  // are built inactive: they wake (Awake) but are not enabled until someone activates them.
  void Fill();
  // A free object, or, when none is free, a new copy if `canGrow` (else null). It stays free, and so is
  // handed out again, until the caller activates it.
  SceneObject* Get();
  // Get, as the component of type T on the object (null when it has none).
  template <class T>
  T* Get() {
    SceneObject* object = Get();
    return object ? object->GetComponent<T>() : nullptr;
  }

  // Live pooled objects, and how many of them are free.
  size_t Count() const;
  size_t FreeCount() const;
  bool Owns(const SceneObject& object) const;

 private:
  SceneObject* MakeCopy();
  void DropDestroyed();

  std::vector<Ref<SceneObject>> objects_;  // creation order
};

}  // namespace engine
