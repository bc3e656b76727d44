/*
 * Brings up SDL video, a window and its GL context, then answers questions about them. Open works
 * in a fixed order and records each step that succeeded, so the destructor can undo an Open that
 * stopped halfway. The size and state queries, the fullscreen toggle and Swap also cope with
 * having no window.
 */
#include "render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace render {

namespace {

std::string SdlError(const char* what) {
  return std::string(what) + ": " + SDL_GetError();
}

}  // namespace

// Undone in reverse: the context goes before its window, and both before the video subsystem they
// depend on.
Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlControllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (sdlVideo_ || sdlControllers_) SDL_Quit();
}

bool Window::Open(const WindowSettings& settings, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SdlError("cannot start SDL's video (is there a display? set DISPLAY, or SDL_VIDEODRIVER)");
    return false;
  }
  sdlVideo_ = true;
  videoDriver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // Gamepads are optional: a machine without them (or without udev) still plays with keys and mouse.
  sdlControllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;

  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // blob shadows darken each pixel once

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             settings.width, settings.height, flags);
  if (!window_) {
    error = SdlError("cannot open the window");
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = SdlError("cannot create an OpenGL 3.3 core context");
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // epoxy encodes the version as major * 10 + minor, so 4.5 is 45 and prints as "4.5". It asks the
  // current context, hence the MakeCurrent first.
  if (epoxy_gl_version() < 33) {
    error = "the OpenGL context is version " + std::to_string(epoxy_gl_version() / 10) + "." +
            std::to_string(epoxy_gl_version() % 10) + "; the game needs 3.3 core";
    return false;
  }
  auto glString = [](GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    // glGetString may return null, which std::string must not be built from.
    return std::string(s ? s : "?");
  };
  glDescription_ = glString(GL_RENDERER) + ", " + glString(GL_VERSION);

  // Vsync is a wish: some drivers refuse it, and the game runs unsynchronised then.
  vsyncOn_ = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
  // The default interval depends on the system, so turning vsync off has to be asked for.
  if (!settings.vsync) SDL_GL_SetSwapInterval(0);
  return true;
}

Viewport Window::Surface() const {
  int w = 0;
  int h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  // At least 1 x 1, even before Open, so dividing by the size is defined.
  return Viewport{static_cast<float>(w > 0 ? w : 1), static_cast<float>(h > 0 ? h : 1)};
}

void Window::DrawableSize(int& width, int& height) const {
  width = 1;
  height = 1;
  if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
  if (width < 1) width = 1;
  if (height < 1) height = 1;
}

bool Window::Minimised() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

bool Window::Fullscreen() const {
  // The desktop flag includes the plain fullscreen bit, so this test is true for either kind of
  // fullscreen.
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::ToggleFullscreen() {
  if (window_) SDL_SetWindowFullscreen(window_, Fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::Swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

}  // namespace render
