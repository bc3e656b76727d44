/*
 * Works out what the groups on an object and its ancestors add up to, walking up the transforms on
 * each query. Nothing is cached, so a changed flag or parent counts at the next call. The queries
 * share one walk and differ in whether they can end it early.
 */
#include "engine/ui/CanvasGroup.h"

#include <vector>

#include "engine/data/Registry.h"

namespace engine {

void CanvasGroup::Describe(Describer<CanvasGroup>& d) {
  d.Field("alpha", &CanvasGroup::alpha_)
      .Field("interactable", &CanvasGroup::interactable_)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
      .Operation("SetAlpha", &CanvasGroup::SetAlpha)
      .Operation("SetInteractable", &CanvasGroup::SetInteractable)
      .Operation("SetBlocksRaycasts", &CanvasGroup::SetBlocksRaycasts);
}

void CanvasGroup::SetAlpha(float alpha) {
  // NaN fails the first comparison and ends as 0.
  alpha_ = alpha > 0 ? (alpha < 1 ? alpha : 1.0f) : 0.0f;
}

namespace {

// Calls fn(group) for every enabled group on `object` and its ancestors, nearest first, until fn
// returns false.
template <class F>
void ForEachGroup(const SceneObject& object, F fn) {
  std::vector<CanvasGroup*> groups;
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    groups.clear();
    t->Object().GetComponents(groups);
    for (const CanvasGroup* g : groups) {
      if (g->Enabled() && !fn(*g)) return;
    }
  }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
  float alpha = 1;
  ForEachGroup(object, [&](const CanvasGroup& g) {
    // Nested groups at 0.5 and 0.5 give 0.25.
    alpha *= g.alpha_;
    return true;
  });
  return alpha;
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
  bool allowed = true;
  // The assignment is also the return value: the first refusal ends the walk, so a permissive
  // group further up cannot overwrite it.
  ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.interactable_; });
  return allowed;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject& object) {
  bool allowed = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.blocksRaycasts_; });
  return allowed;
}

}  // namespace engine
