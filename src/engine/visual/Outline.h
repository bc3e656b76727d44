#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

template <class T>
class Describer;
class MeshRenderer;

// An outline drawn around mesh renderers while the component is active and enabled (switch it with
// SetEnabled). It outlines the renderers in `renderers`, or, when that list is empty, every mesh
// renderer in its own object's subtree.
class Outline final : public Component {
 public:
  // --- settings ---
  Color color;
  float width = 4;  // screen pixels
  std::vector<Ref<MeshRenderer>> renderers;

  static void Describe(Describer<Outline>& d);

  bool IsShown() const { return IsActiveAndEnabled(); }
  // Adds every mesh renderer of `root`'s subtree (inactive ones too) that is not listed yet, so models
  // spawned later are outlined as well.
  void AddRenderersBelow(SceneObject& root);
  // The live renderers it outlines (see above), in list or subtree order, appended to `out`.
  void GetRenderers(std::vector<MeshRenderer*>& out) const;
};

}  // namespace engine
