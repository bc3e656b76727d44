/*
 * Loads one typeface at each size in kSizes and hands out the font that best fits a wanted text
 * height. Load must run first: it fills the list smallest first, builds the atlas, then evens out
 * the digits. Pick relies on that order and returns the first font that is large enough.
 */
#include "render/HudFonts.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace render {

std::vector<std::string> HudFonts::DefaultFaces() {
  return {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
          "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf"};
}

bool HudFonts::Load(ImFontAtlas& atlas, const std::vector<std::string>& faces, float surfaceScale,
                    std::string& warning) {
  fonts_.clear();
  face_.clear();
  // A scale that is not finite counts as 1. At 1.5 the sizes become 30, 48, 81 and 165 pixels.
  scale_ = std::clamp(std::isfinite(surfaceScale) ? surfaceScale : 1.0f, 0.5f, 4.0f);
  for (const std::string& path : faces) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
      face_ = path;
      break;
    }
  }
  for (const float size : kSizes) {
    ImFontConfig config;
    config.SizePixels = std::round(size * scale_);
    ImFont* font = nullptr;
    if (!face_.empty()) {
      // Horizontal oversampling keeps small sizes sharp when placed between pixels; big ones need less.
      config.OversampleH = config.SizePixels > 48 ? 1 : 2;
      config.OversampleV = 1;
      // The game's texts are ASCII: the atlas stays small even at the title's size.
      static const ImWchar kAscii[] = {0x20, 0x7E, 0};
      // ImGui keeps a pointer to the range list and reads it when the atlas is built, so the array
      // must be static.
      font = atlas.AddFontFromFileTTF(face_.c_str(), config.SizePixels, &config, kAscii);
    }
    if (!font) font = atlas.AddFontDefault(&config);
    fonts_.push_back(font);
  }
  if (face_.empty()) {
    std::string looked;
    for (const std::string& path : faces) looked += (looked.empty() ? "" : ", ") + path;
    warning = "the HUD's typeface is missing (looked for " + (looked.empty() ? std::string("none") : looked) +
              "; Debian's fonts-comfortaa has it): the built-in font stands in";
  }
  // Glyph metrics exist only once the atlas is built, so the digits are changed afterwards.
  atlas.Build();
  for (ImFont* font : fonts_) MakeDigitsTabular(*font);
  return !face_.empty();
}

ImFont* HudFonts::Pick(float pixels) const {
  for (ImFont* font : fonts_) {
    if (font->FontSize >= pixels * 0.85f) return font;
  }
  return fonts_.empty() ? nullptr : fonts_.back();
}

void MakeDigitsTabular(ImFont& font) {
  float widest = 0;
  for (ImWchar c = '0'; c <= '9'; ++c) {
    if (const ImFontGlyph* g = font.FindGlyphNoFallback(c)) widest = std::max(widest, g->AdvanceX);
  }
  if (!(widest > 0)) return;
  for (ImWchar c = '0'; c <= '9'; ++c) {
    auto* g = const_cast<ImFontGlyph*>(font.FindGlyphNoFallback(c));
    if (!g) continue;
    // Rounded down to whole pixels so the glyph stays as sharp as it was: an advance of 15 in a
    // widest of 20 shifts by 2.
    const float shift = std::floor((widest - g->AdvanceX) * 0.5f);
    g->X0 += shift;
    g->X1 += shift;
    g->AdvanceX = widest;
    // ImGui measures text from this table, so it must agree with the glyph's own advance.
    if (c < font.IndexAdvanceX.Size) font.IndexAdvanceX[c] = widest;
  }
}

}  // namespace render
