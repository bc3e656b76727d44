#include "render/ImGuiLayer.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "render/Window.h"

namespace render {

ImGuiLayer::~ImGuiLayer() {
  if (renderer_) ImGui_ImplOpenGL3_Shutdown();
  if (platform_) ImGui_ImplSDL2_Shutdown();
  if (activeHudFont_ == hudFont_) activeHudFont_ = nullptr;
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

  // Panels use the built-in font at its native size; the HUD gets the same face rasterised larger, so
  // labels authored at 30-80 layout units stay crisp when scaled.
  ImFontConfig panel;
  panel.SizePixels = 15;
  io.FontDefault = io.Fonts->AddFontDefault(&panel);
  ImFontConfig hud;
  hud.SizePixels = kHudFontPixels;
  hudFont_ = io.Fonts->AddFontDefault(&hud);
  activeHudFont_ = hudFont_;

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

void ImGuiLayer::ProcessEvent(const SDL_Event& event) {
  ImGui_ImplSDL2_ProcessEvent(&event);
}

void ImGuiLayer::BeginFrame() {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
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
