#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/visual/VisualTypes.h"

// Small value records shared by the renderer's passes. Nothing here touches SDL, GL or ImGui, so the
// code that fills them is testable without a window.
namespace render {

using engine::Color;
using engine::Mat4;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// A rectangle of the viewport in pixels of the game's surface (window points: the frame the pointer,
// the UI model and ImGui share), origin top left, y down.
struct Viewport {
  float width = 1280;
  float height = 720;

  Vec2 Size() const { return Vec2(width, height); }
  float Aspect() const { return height > 0 ? width / height : 1.0f; }
};

// How finely a round shape is built. Software GL shades every vertex on one thread, so shapes that
// cover few pixels are drawn from a coarser mesh.
enum class MeshDetail : int32_t { Full = 0, Low = 1 };

// One primitive shape drawn with instancing. `normalMatrix` is the inverse transpose of the model's
// upper 3x3, computed once per instance on the CPU (cheaper than per vertex in software GL).
struct MeshInstance {
  Mat4 model{1};
  glm::mat3 normalMatrix{1};
  Color color;
  float outlineWidth = 0;  // screen pixels; only read by the outline pass
};

// What a flat instance shows inside its quad (see the billboard shader).
enum class QuadShape : int32_t {
  Quad = 0,      // the whole quad
  Disc = 1,      // the inscribed circle
  Ring = 2,      // the circle's outer band
  SoftDisc = 3,  // a disc fading from its centre to its rim (blob shadows)
};

// A flat quad in the world: centre + u * axisX + v * axisY for u, v in [-1, 1]. Sprites, particles
// and blob shadows all draw through it.
struct QuadInstance {
  Vec3 center{0, 0, 0};
  Vec3 axisX{0.5f, 0, 0};  // half width, world units
  Vec3 axisY{0, 0.5f, 0};  // half height, world units
  Color color;
  QuadShape shape = QuadShape::Quad;
};

// One vertex of a line ribbon (lines are drawn as camera-facing triangle lists).
struct LineVertex {
  Vec3 position{0, 0, 0};
  Color color;
};

// What the on-screen joystick looks like this frame. The input layer fills it (the scene's
// engine::Joystick when it has one, else the PointerRouter's JoystickDrag); the HUD only draws it.
struct JoystickView {
  bool visible = false;
  Vec2 center{0, 0};  // where the pointer went down, surface pixels
  Vec2 handle{0, 0};  // where the knob is drawn, within `range` of the centre
  float range = 0;    // pixels from the centre to full tilt
};

}  // namespace render
