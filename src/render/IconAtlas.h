#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "render/RenderTypes.h"

namespace engine {
class Template;
}

namespace render {

class SceneRenderer;

// What one icon shows: the model of `model` (a creature's or an accessory's template), filed under the
// sprite id the game puts on its images ("animals/ant").
struct IconModel {
  std::string spriteId;
  const engine::Template* model = nullptr;
};

// Pictures of models, drawn once at start into one texture: each template is copied into a scene of
// its own (never the game's), seen from a high three-quarter view with the scene pass's meshes and
// light, framed to fill its cell, and given a soft dark outline so that it reads on any backdrop. The
// HUD draws an image whose sprite id has a cell from that cell (see HudRenderer).
//
// Needs the GL context current from Build to destruction; Find and the pixels work without it.
class IconAtlas {
 public:
  static constexpr int kCellPixels = 128;  // the side of one square cell
  static constexpr int kColumns = 8;       // cells per row of the texture

  // Where a sprite's picture lies in the texture, 0..1 with v down (row 0 at the top).
  struct Cell {
    Vec2 uvMin{0, 0};
    Vec2 uvMax{1, 1};
    int index = 0;  // position in the texture, row by row
  };

  IconAtlas() = default;
  ~IconAtlas();
  IconAtlas(const IconAtlas&) = delete;
  IconAtlas& operator=(const IconAtlas&) = delete;

  // Draws every model with `renderer` (already Init'ed) and uploads the texture. Ids that repeat keep
  // their first model; a template named under several ids is drawn once. A template without a visible
  // mesh gets no cell (its id keeps its stand-in shape) and is named in `error`. False when GL could
  // not give an offscreen target (nothing is kept then); true otherwise, `error` holding any skipped
  // models. Replaces what an earlier Build made.
  bool Build(const std::vector<IconModel>& models, SceneRenderer& renderer, std::string& error);

  // The cell of `spriteId`, or null when it has none (matching is exact).
  const Cell* Find(std::string_view spriteId) const;
  size_t CellCount() const { return cellCount_; }
  // The GL texture (0 before Build), RGBA with straight alpha.
  unsigned int Texture() const { return texture_; }
  // The texture's pixels as uploaded: RGBA, top row first, kColumns cells wide.
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Turns a model drawn at twice the cell size (RGBA, top row first, alpha 0 where nothing was drawn)
  // into the cell's picture: averaged down to kCellPixels and laid over a soft dark halo that follows
  // its outline. Exposed for tests.
  static std::vector<uint8_t> FinishCell(const std::vector<uint8_t>& doubleSize);

 private:
  void Release();
  // Draws `model` into the bound offscreen target; its RGBA, top row first, or empty without meshes.
  std::vector<uint8_t> DrawModel(const engine::Template& model, SceneRenderer& renderer);

  std::unordered_map<std::string, Cell> cells_;
  size_t cellCount_ = 0;
  std::vector<uint8_t> pixels_;
  int width_ = 0;
  int height_ = 0;
  unsigned int texture_ = 0;
};

}  // namespace render
