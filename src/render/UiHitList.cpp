/*
 * Keeps targets in drawing order and searches them backwards, so the last one drawn wins.
 */
#include "render/UiHitList.h"

#include "engine/core/Object.h"

namespace render {

void UiHitList::Add(engine::SceneObject& target, const engine::ScreenRect& rect) {
  entries_.push_back(Entry{engine::Ref<engine::SceneObject>(&target), rect});
}

engine::SceneObject* UiHitList::TopmostAt(const Vec2& pixels) const {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (!it->rect.Contains(pixels)) continue;
    engine::SceneObject* target = it->target.Get();
    // A destroyed or inactive target does not block the point; the search goes on to entries
    // beneath it.
    if (target && target->ActiveInHierarchy()) return target;
  }
  return nullptr;
}

}  // namespace render
