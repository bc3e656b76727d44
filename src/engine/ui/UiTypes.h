#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class TypeRegistry;

// Where a canvas lives: over the screen (pixels), or in the world as a flat object.
enum class CanvasRenderMode : int32_t { ScreenSpace = 0, WorldSpace = 1 };

// How an image shows a fill amount below 1: cut from the left, from the bottom, or as a clockwise
// sector from 12 o'clock.
enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial = 2 };

enum class TextAlignment : int32_t { Left = 0, Center = 1, Right = 2 };

// A rectangle in screen pixels: origin at the top left of the screen, y down (the pointer's frame).
struct ScreenRect {
  Vec2 min{0, 0};  // top-left corner
  Vec2 size{0, 0};

  Vec2 Max() const { return min + size; }
  Vec2 Center() const { return min + size * 0.5f; }
  // Includes the top and left edges, excludes the bottom and right ones (so neighbours never share a pixel).
  bool Contains(const Vec2& p) const {
    return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y;
  }
  bool operator==(const ScreenRect&) const = default;
};

}  // namespace engine

// Registers the engine's UI and designer-tween component types and their enumerations (Canvas, UiRect,
// Image, TextLabel, Slider, CanvasGroup, Button, TweenAnimation; Ease, LoopType, ..., Key). Harmless
// to call more than once.
void RegisterUiTypes(engine::TypeRegistry& r);
