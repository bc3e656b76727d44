#pragma once

#include <string>

#include "render/HudFonts.h"

union SDL_Event;
struct ImFont;

namespace render {

class Window;

// Dear ImGui over the window: its context, the SDL2 platform and OpenGL3 renderer back-ends of the
// Debian package, and the fonts. One per window; main thread only; the GL context must stay current.
class ImGuiLayer {
 public:
  ImGuiLayer() = default;
  ~ImGuiLayer();
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  bool Init(Window& window, std::string& error);
  // Every SDL event goes through here first (ImGui tracks the mouse, keys and focus from them).
  void ProcessEvent(const SDL_Event& event);
  // Starts a frame: between BeginFrame and EndFrame anything may draw with ImGui.
  void BeginFrame();
  // Builds and draws the frame's ImGui lists over the scene.
  void EndFrame();

  // ImGui's own windows (debug panel, pause menu) are under the pointer or hold the keyboard: those
  // presses are not the game's. As of the last frame.
  bool WantsMouse() const;
  bool WantsKeyboard() const;

  // The HUD's type at its sizes (see HudFonts), rasterised for the window's size and again when that
  // changes (fullscreen): labels pick the nearest size.
  const HudFonts& Fonts() const { return fonts_; }
  // The size panels are drawn in.
  ImFont* HudFont() const { return fonts_.Panel(); }
  // The HudFont of the layer that is up (one window per process); null when none is.
  static ImFont* ActiveHudFont() { return active_ ? active_->HudFont() : nullptr; }
  static const HudFonts* ActiveFonts() { return active_ ? &active_->fonts_ : nullptr; }

 private:
  bool context_ = false;
  bool platform_ = false;
  bool renderer_ = false;
  // (Re)builds the atlas for a surface `height` points high; true when it was rebuilt.
  bool BuildFonts(float width, float height);

  Window* window_ = nullptr;
  HudFonts fonts_;
  float builtScale_ = 0;
  bool warned_ = false;
  static inline const ImGuiLayer* active_ = nullptr;
};

}  // namespace render
