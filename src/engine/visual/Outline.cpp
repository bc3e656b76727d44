/*
 * Binds the outline's settings to field names, fills its renderer list without duplicates and
 * resolves that list to live pointers.
 */
#include "engine/visual/Outline.h"

#include <algorithm>

#include "engine/data/Registry.h"
#include "engine/visual/MeshRenderer.h"

namespace engine {

void Outline::Describe(Describer<Outline>& d) {
  d.Field("color", &Outline::color).Field("width", &Outline::width).Field("renderers", &Outline::renderers);
}

void Outline::AddRenderersBelow(SceneObject& root) {
  std::vector<MeshRenderer*> found;
  root.GetComponentsInChildren<MeshRenderer>(found, true);
  for (MeshRenderer* r : found) {
    // A dead reference yields null, so it never matches a found renderer.
    const bool listed = std::any_of(renderers.begin(), renderers.end(),
                                    [r](const Ref<MeshRenderer>& have) { return have.Get() == r; });
    if (!listed) renderers.emplace_back(r);
  }
}

void Outline::GetRenderers(std::vector<MeshRenderer*>& out) const {
  if (renderers.empty()) {
    Object().GetComponentsInChildren<MeshRenderer>(out, true);
    return;
  }
  // A list whose entries have all died gives nothing; only an empty list falls back to the
  // subtree.
  for (const Ref<MeshRenderer>& r : renderers) {
    if (MeshRenderer* live = r.Get()) out.push_back(live);
  }
}

}  // namespace engine
