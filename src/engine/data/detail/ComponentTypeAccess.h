#pragma once

#include "engine/core/Object.h"

namespace engine {

// The data layer's access to the parts of Component that only a loader sets (a friend of Component).
class ComponentTypeAccess {
 public:
  // Records the registered type of a component made by the registry's factory.
  static void Set(Component& component, const TypeInfo* type) { component.type_ = type; }
  // Whether a component starts enabled ("$enabled": false in data). Only before it is attached, so no
  // hook is owed.
  static void SetInitiallyEnabled(Component& component, bool enabled) { component.enabled_ = enabled; }
};

}  // namespace engine
