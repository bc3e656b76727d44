#pragma once

#include <string>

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

  // The font HUD text is drawn with (rasterised large, drawn at any size).
  ImFont* HudFont() const { return hudFont_; }
  // The HudFont of the layer that is up (one window per process); null when none is.
  static ImFont* ActiveHudFont() { return activeHudFont_; }
  // Pixel height HudFont was rasterised at.
  static constexpr float kHudFontPixels = 26;

 private:
  bool context_ = false;
  bool platform_ = false;
  bool renderer_ = false;
  ImFont* hudFont_ = nullptr;
  static inline ImFont* activeHudFont_ = nullptr;
};

}  // namespace render
