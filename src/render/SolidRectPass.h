#pragma once

#include <deque>

#include "render/RenderTypes.h"
#include "render/ShaderProgram.h"

struct ImDrawCmd;
struct ImDrawList;

namespace render {

// Large plain rectangles of the HUD (a popup's full-screen dim) drawn with a flat-colour GL program
// from inside the HUD's draw list, in their place among the other widgets. ImGui's own program samples
// its font texture for every pixel, which software GL pays dearly for over a whole screen.
class SolidRectPass {
 public:
  SolidRectPass() = default;
  ~SolidRectPass();
  SolidRectPass(const SolidRectPass&) = delete;
  SolidRectPass& operator=(const SolidRectPass&) = delete;

  // Adds the rectangle (display pixels) with its straight-alpha colour to `list` as a draw callback.
  void Add(ImDrawList& list, const Vec2& min, const Vec2& max, const Color& colour);
  // Forgets the last frame's rectangles; call before the HUD is built again.
  void BeginFrame() { rects_.clear(); }

 private:
  struct Rect {
    SolidRectPass* pass;
    Vec2 min;
    Vec2 max;
    Color colour;
  };
  static void Draw(const ImDrawList* list, const ImDrawCmd* cmd);
  bool EnsureProgram();

  std::deque<Rect> rects_;  // stable addresses for the callbacks' data
  ShaderProgram program_;
  bool built_ = false;
  unsigned int vao_ = 0;
  int rectUniform_ = -1;
  int colourUniform_ = -1;
  bool failed_ = false;
};

}  // namespace render
