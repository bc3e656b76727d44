#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/UiTypes.h"
#include "render/RenderTypes.h"

namespace engine {
class SceneObject;
}

namespace render {

// The pointer targets of the world-space widgets as they were last drawn: their objects and on-screen
// rectangles in drawing order. The UiSystem hit-tests screen-space canvases itself; world-space ones
// only the renderer can place, so it records them while drawing. Objects destroyed since read as
// gone.
class UiHitList {
 public:
  void Clear() { entries_.clear(); }
  void Add(engine::SceneObject& target, const engine::ScreenRect& rect);
  // The target drawn last (on top) whose rectangle holds `pixels`; null when none (or it is gone).
  engine::SceneObject* TopmostAt(const Vec2& pixels) const;
  size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    engine::Ref<engine::SceneObject> target;
    engine::ScreenRect rect;
  };
  std::vector<Entry> entries_;
};

}  // namespace render
