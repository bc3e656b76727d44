// The HUD's type: the face when it is there, the built-in font with a warning when it is not, sizes
// that follow the surface, labels drawn from the nearest size, digits of one width.

#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render/HudFonts.h"

namespace render::test {
namespace {

// An ImGui context of its own: the atlas builds on the CPU, no window or GL needed.
class HudFontsTest : public ::testing::Test {
 protected:
  void SetUp() override { context_ = ImGui::CreateContext(); }
  void TearDown() override { ImGui::DestroyContext(context_); }
  ImFontAtlas& Atlas() { return *ImGui::GetIO().Fonts; }

  ImGuiContext* context_ = nullptr;
};

std::string InstalledFace() {
  for (const std::string& path : HudFonts::DefaultFaces()) {
    if (std::filesystem::is_regular_file(path)) return path;
  }
  return {};
}

float Advance(ImFont& font, ImWchar c) {
  const ImFontGlyph* g = font.FindGlyphNoFallback(c);
  return g ? g->AdvanceX : -1;
}

TEST_F(HudFontsTest, UsesTheFaceWhenItIsThereAndTheBuiltInFontWithAWarningWhenNot) {
  const std::string face = InstalledFace();
  if (face.empty()) GTEST_SKIP() << "fonts-comfortaa is not installed (./dev setup installs it)";
  HudFonts fonts;
  std::string warning;
  EXPECT_TRUE(fonts.Load(Atlas(), {"/nonexistent/first.ttf", face}, 1, warning));
  EXPECT_TRUE(warning.empty()) << warning;
  EXPECT_EQ(fonts.Face(), face) << "the first face that exists";
  ASSERT_EQ(fonts.Fonts().size(), std::size(HudFonts::kSizes));
  // The face is not the built-in one: its letters are of different widths.
  EXPECT_NE(Advance(*fonts.Fonts()[0], 'i'), Advance(*fonts.Fonts()[0], 'm'));

  ImGui::DestroyContext(context_);
  context_ = ImGui::CreateContext();
  HudFonts fallback;
  warning.clear();
  EXPECT_FALSE(fallback.Load(Atlas(), {"/nonexistent/a.ttf", "/nonexistent/b.ttf"}, 1, warning));
  EXPECT_FALSE(fallback.UsesFace());
  EXPECT_NE(warning.find("/nonexistent/a.ttf, /nonexistent/b.ttf"), std::string::npos) << warning;
  EXPECT_NE(warning.find("fonts-comfortaa"), std::string::npos) << warning;
  ASSERT_EQ(fallback.Fonts().size(), std::size(HudFonts::kSizes));
  for (ImFont* font : fallback.Fonts()) {
    ASSERT_NE(font, nullptr);
    EXPECT_GT(Advance(*font, 'A'), 0) << "the built-in font draws the text instead";
  }
}

TEST_F(HudFontsTest, SizesFollowTheSurfaceAndLabelsPickTheNearest) {
  HudFonts fonts;
  std::string warning;
  fonts.Load(Atlas(), HudFonts::DefaultFaces(), 1.5f, warning);  // a 1080-line window
  ASSERT_EQ(fonts.Fonts().size(), 4u);
  EXPECT_FLOAT_EQ(fonts.Fonts()[0]->FontSize, 30);
  EXPECT_FLOAT_EQ(fonts.Fonts()[1]->FontSize, 48);
  EXPECT_FLOAT_EQ(fonts.Fonts()[2]->FontSize, 81);
  EXPECT_FLOAT_EQ(fonts.Fonts()[3]->FontSize, 165);
  struct Case {
    float pixels;
    int font;
  };
  for (const Case c : {Case{10, 0}, Case{30, 0}, Case{35, 0}, Case{36, 1}, Case{48, 1}, Case{56, 1},
                       Case{57, 2}, Case{95, 2}, Case{96, 3}, Case{400, 3}}) {
    EXPECT_EQ(fonts.Pick(c.pixels), fonts.Fonts()[c.font]) << c.pixels << " pixels";
  }
  HudFonts none;
  EXPECT_EQ(none.Pick(20), nullptr);
}

TEST_F(HudFontsTest, EveryDigitAdvancesAlikeAtEverySize) {
  HudFonts fonts;
  std::string warning;
  fonts.Load(Atlas(), HudFonts::DefaultFaces(), 1, warning);
  for (ImFont* font : fonts.Fonts()) {
    const float zero = Advance(*font, '0');
    ASSERT_GT(zero, 0);
    for (ImWchar c = '1'; c <= '9'; ++c) {
      EXPECT_FLOAT_EQ(Advance(*font, c), zero)
          << "digit " << static_cast<char>(c) << " at " << font->FontSize;
      EXPECT_FLOAT_EQ(font->GetCharAdvance(c), zero) << "the lookup table too";
    }
    // So a counter keeps its width as it counts.
    EXPECT_FLOAT_EQ(font->CalcTextSizeA(font->FontSize, 1e9f, 0, "$1111").x,
                    font->CalcTextSizeA(font->FontSize, 1e9f, 0, "$8808").x);
    // Letters keep their own widths.
    if (fonts.UsesFace()) {
      EXPECT_NE(Advance(*font, 'i'), Advance(*font, 'm'));
    }
  }
}

}  // namespace
}  // namespace render::test
