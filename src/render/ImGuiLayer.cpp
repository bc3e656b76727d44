#include "render/ImGuiLayer.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cmath>
#include <cstdio>

#include "render/Window.h"

namespace render {

ImGuiLayer::~ImGuiLayer() {
  if (renderer_) ImGui_ImplOpenGL3_Shutdown();
  if (platform_) ImGui_ImplSDL2_Shutdown();
  if (active_ == this) active_ = nullptr;
  if (context_) ImGui::DestroyContext();
}

bool ImGuiLayer::Init(Window& window, std::string& error) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  context_ = true;
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini dropped into whatever folder the game was started from
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGui::GetStyle().WindowRounding = 6;
  ImGui::GetStyle().FrameRounding = 4;

  window_ = &window;
  const Viewport surface = window.Surface();
  BuildFonts(surface.width, surface.height);
  active_ = this;

  if (!ImGui_ImplSDL2_InitForOpenGL(window.Handle(), window.GlContext())) {
    error = "ImGui cannot attach to the SDL window";
    return false;
  }
  platform_ = true;
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    error = "ImGui cannot set up its OpenGL 3 renderer";
    return false;
  }
  renderer_ = true;
  return true;
}

bool ImGuiLayer::BuildFonts(float width, float height) {
  // The HUD's layout is 1280x720 points scaled by the mean of both ratios: the type follows it.
  const float scale = std::sqrt(std::max(1.0f, width) / 1280.0f * std::max(1.0f, height) / 720.0f);
  if (builtScale_ > 0 && std::abs(scale / builtScale_ - 1) < 0.05f) return false;
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  // The developer's panel keeps the built-in font at its native size, the default for ImGui windows.
  ImFontConfig panel;
  panel.SizePixels = 15;
  io.FontDefault = io.Fonts->AddFontDefault(&panel);
  std::string warning;
  if (!fonts_.Load(*io.Fonts, HudFonts::DefaultFaces(), scale, warning) && !warned_) {
    std::fprintf(stderr, "keeper: %s\n", warning.c_str());
    warned_ = true;
  }
  builtScale_ = scale;
  return true;
}

void ImGuiLayer::ProcessEvent(const SDL_Event& event) {
  ImGui_ImplSDL2_ProcessEvent(&event);
}

void ImGuiLayer::BeginFrame() {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  // A new window size (fullscreen, a drag): the type again at the sizes it needs now.
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  if (renderer_ && size.x > 0 && size.y > 0 && BuildFonts(size.x, size.y)) {
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
  }
  ImGui::NewFrame();
}

void ImGuiLayer::EndFrame() {
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

bool ImGuiLayer::WantsMouse() const {
  return context_ && ImGui::GetIO().WantCaptureMouse;
}

bool ImGuiLayer::WantsKeyboard() const {
  return context_ && ImGui::GetIO().WantCaptureKeyboard;
}

}  // namespace render
