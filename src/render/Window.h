#pragma once

#include <string>

#include "render/RenderTypes.h"

struct SDL_Window;

namespace render {

struct WindowSettings {
  std::string title = "Keeper";
  int width = 1280;  // window points
  int height = 720;
  bool vsync = true;
  bool resizable = true;
};

// The SDL window with its OpenGL 3.3 core context (through libepoxy), made current on the calling
// thread. Owns SDL's video and game controller subsystems for its lifetime. Main thread only.
class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // False, with the reason (SDL's or GL's message), when there is no display or no GL 3.3 core.
  bool Open(const WindowSettings& settings, std::string& error);

  SDL_Window* Handle() const { return window_; }
  void* GlContext() const { return context_; }
  // The game's surface in window points (the pointer's, the UI's and ImGui's frame).
  Viewport Surface() const;
  // The framebuffer in pixels (more than the points on high-density screens).
  void DrawableSize(int& width, int& height) const;
  bool Minimised() const;
  bool Fullscreen() const;
  // Between a desktop-sized borderless fullscreen and the window it came from.
  void ToggleFullscreen();
  void Swap();

  // "llvmpipe (LLVM 15.0.6, 256 bits), 4.5 (Core Profile) Mesa 22.3.6", for the debug panel and logs.
  const std::string& GlDescription() const { return glDescription_; }
  const std::string& VideoDriver() const { return videoDriver_; }
  bool VsyncOn() const { return vsyncOn_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool sdlVideo_ = false;
  bool sdlControllers_ = false;
  bool vsyncOn_ = false;
  std::string glDescription_;
  std::string videoDriver_;
};

}  // namespace render
