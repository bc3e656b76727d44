#pragma once

#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace render {

// The HUD's type: one TrueType face rasterised at a few pixel sizes in ImGui's font atlas, each label
// drawn from the size nearest to the one it needs (so it is scaled a little, never much). The sizes
// follow the surface: a 1080-line window gets them 1.5 times larger than a 720-line one, so the type
// is as crisp at both. Digits are made tabular (every digit as wide as the widest): counters and
// clocks do not jiggle as they count. Without the face the built-in font stands in, with one warning.
class HudFonts {
 public:
  // Pixel sizes at a 720-line surface: small labels, most of the HUD, headings, and the title (a
  // fourth: drawn from the headings' size it would be blurred).
  static constexpr float kSizes[] = {20, 32, 54, 110};
  // Where the face is looked for, first found wins (Debian's fonts-comfortaa).
  static std::vector<std::string> DefaultFaces();

  // Adds the sizes at `surfaceScale` (surface height / 720) to `atlas`, from the first of `faces` that
  // exists, else from the built-in font; then builds the atlas and makes its digits tabular. False
  // when the face was missing: `warning` says so (the caller tells it once).
  bool Load(ImFontAtlas& atlas, const std::vector<std::string>& faces, float surfaceScale,
            std::string& warning);

  // The font to draw `pixels`-high text with: the smallest size at least 0.85 of it (a little
  // enlarging stays crisp), else the largest. Null before Load.
  ImFont* Pick(float pixels) const;
  // The size panels are drawn in (the second).
  ImFont* Panel() const { return fonts_.size() > 1 ? fonts_[1] : (fonts_.empty() ? nullptr : fonts_[0]); }
  const std::vector<ImFont*>& Fonts() const { return fonts_; }
  float Scale() const { return scale_; }
  bool UsesFace() const { return !face_.empty(); }
  const std::string& Face() const { return face_; }

 private:
  std::vector<ImFont*> fonts_;  // by size, smallest first
  float scale_ = 1;
  std::string face_;  // the file used; empty: the built-in font
};

// Gives every digit 0-9 of `font` the widest digit's advance, each glyph centred in it. Call after the
// atlas is built.
void MakeDigitsTabular(ImFont& font);

}  // namespace render
