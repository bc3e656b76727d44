#pragma once

#include "engine/ui/UiFocus.h"
#include "render/RenderTypes.h"

namespace render {

// A layer drawn over the HUD each frame, for screens that are not part of the scene's UI model: the
// ads stand-in's interstitial and rewarded-video screens, the notices panel.
// Overlays draw with ImGui (their own windows take the pointer as ImGui's windows do) and live in this
// library. While one is modal the game hears no pointer presses and the scene's time does not run.
class HudOverlay {
 public:
  virtual ~HudOverlay() = default;

  // Called between ImGuiLayer::BeginFrame and EndFrame. `wallSeconds`: real time since the last frame
  // (an overlay's own timers must not stop when the game's time scale is 0).
  virtual void Draw(const Viewport& surface, float wallSeconds) = 0;
  virtual bool IsModal() const = 0;
  // This frame's keys and gamepad buttons, offered while no popup or menu of the scene holds the focus;
  // true when the overlay used them.
  virtual bool Navigate(const engine::NavReader::Command& /*command*/) { return false; }
};

}  // namespace render
