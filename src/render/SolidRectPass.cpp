#include "render/SolidRectPass.h"

#include <epoxy/gl.h>
#include <imgui.h>
#include <spdlog/spdlog.h>

#include <string>

#include "render/ShaderProgram.h"

namespace render {

namespace {

// The rectangle's corners from gl_VertexID (a strip of four); uRect is (x0, y0, x1, y1) in clip space.
constexpr const char* kVertex = R"(#version 330 core
uniform vec4 uRect;
void main() {
  vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
  gl_Position = vec4(mix(uRect.xy, uRect.zw, corner), 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 oColor;
void main() { oColor = uColor; }
)";

}  // namespace

SolidRectPass::~SolidRectPass() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void SolidRectPass::Add(ImDrawList& list, const Vec2& min, const Vec2& max, const Color& colour) {
  rects_.push_back({this, min, max, colour});
  list.AddCallback(&SolidRectPass::Draw, &rects_.back());
  list.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

// Built at the first large rectangle, inside the HUD's render (the context is current there).
bool SolidRectPass::EnsureProgram() {
  if (built_ || failed_) return built_;
  std::string error;
  if (!program_.Build("hud-solid", kVertex, kFragment, error)) {
    spdlog::error("{}; large HUD rectangles are not drawn", error);
    failed_ = true;
    return false;
  }
  glGenVertexArrays(1, &vao_);  // core profile: a draw needs a vertex array, even without attributes
  rectUniform_ = program_.Uniform("uRect");
  colourUniform_ = program_.Uniform("uColor");
  built_ = true;
  return true;
}

void SolidRectPass::Draw(const ImDrawList* /*list*/, const ImDrawCmd* cmd) {
  const Rect& r = *static_cast<const Rect*>(cmd->UserCallbackData);
  SolidRectPass& pass = *r.pass;
  if (!pass.EnsureProgram()) return;
  const ImDrawData* data = ImGui::GetDrawData();
  if (!data || !(data->DisplaySize.x > 0) || !(data->DisplaySize.y > 0)) return;
  const auto clipX = [&](float x) { return (x - data->DisplayPos.x) / data->DisplaySize.x * 2 - 1; };
  const auto clipY = [&](float y) { return 1 - (y - data->DisplayPos.y) / data->DisplaySize.y * 2; };
  // The HUD's backend sets the scissor per draw, not for callbacks: this one's clip rectangle.
  const ImVec2 scale = data->FramebufferScale;
  const ImVec4& clip = cmd->ClipRect;
  const float framebufferHeight = data->DisplaySize.y * scale.y;
  glScissor(static_cast<GLint>((clip.x - data->DisplayPos.x) * scale.x),
            static_cast<GLint>(framebufferHeight - (clip.w - data->DisplayPos.y) * scale.y),
            static_cast<GLsizei>((clip.z - clip.x) * scale.x),
            static_cast<GLsizei>((clip.w - clip.y) * scale.y));
  pass.program_.Use();
  glBindVertexArray(pass.vao_);
  glUniform4f(pass.rectUniform_, clipX(r.min.x), clipY(r.max.y), clipX(r.max.x), clipY(r.min.y));
  glUniform4f(pass.colourUniform_, r.colour.r, r.colour.g, r.colour.b, r.colour.a);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace render
