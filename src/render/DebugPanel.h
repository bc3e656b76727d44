#pragma once

#include <string>

#include "render/FrameStats.h"
#include "render/SceneGatherer.h"
#include "render/SceneRenderer.h"

namespace engine {
class Scene;
}

namespace render {

// The F1 panel: frame rate and time, what the scene holds, what the last frame drew, the GL driver,
// and with the developer tools in the scene (keeper --debug) their values with - and + buttons.
class DebugPanel {
 public:
  struct Facts {
    const FrameStats* frames = nullptr;
    const SceneGatherer::Stats* gathered = nullptr;
    const SceneRenderer::Stats* drawn = nullptr;
    std::string glDescription;
    bool vsync = false;
  };

  bool Visible() const { return visible_; }
  void Toggle() { visible_ = !visible_; }

  // Draws the panel (when visible) with ImGui, in the top right corner.
  void Draw(const engine::Scene& scene, const Facts& facts, float surfaceWidth);

 private:
  bool visible_ = false;
};

}  // namespace render
