// The creatures' and accessories' pictures: drawn from the shipped models into the atlas through a
// real (offscreen) GL context, one picture per creature kind and accessory, none blank, no two alike.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/CatalogueTypes.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Template.h"
#include "game/support/GameFixture.h"
#include "presentation/IconModels.h"
#include "render/IconAtlas.h"
#include "render/SceneRenderer.h"
#include "render/Screenshot.h"
#include "render/Window.h"

#if defined(__SANITIZE_ADDRESS__)
// The system's GL driver leaks at exit and is unloaded before the leak report, so its leaks cannot be
// suppressed by name: this program alone runs without the leak check (the other unit tests check ours).
extern "C" const char* __asan_default_options() {  // NOLINT(readability-identifier-naming)
  return "detect_leaks=0";
}
#endif

namespace game::test {
namespace {

namespace fs = std::filesystem;

// One cell's pixels, RGBA, top row first.
std::vector<uint8_t> CellPixels(const render::IconAtlas& atlas, const render::IconAtlas::Cell& cell) {
  constexpr int n = render::IconAtlas::kCellPixels;
  const int column = cell.index % render::IconAtlas::kColumns;
  const int row = cell.index / render::IconAtlas::kColumns;
  std::vector<uint8_t> out;
  for (int y = 0; y < n; ++y) {
    const size_t from = ((static_cast<size_t>(row) * n + y) * atlas.Width() + column * n) * 4;
    out.insert(out.end(), atlas.Pixels().begin() + static_cast<std::ptrdiff_t>(from),
               atlas.Pixels().begin() + static_cast<std::ptrdiff_t>(from + n * 4));
  }
  return out;
}

struct CellLook {
  double covered = 0;       // share of pixels the model (or its outline) covers
  double colourSpread = 0;  // standard deviation of the covered pixels' brightness, 0..255
};

CellLook Look(const std::vector<uint8_t>& rgba) {
  CellLook look;
  double sum = 0;
  double sumSq = 0;
  size_t count = 0;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    if (rgba[i + 3] < 200) continue;
    const double v = (rgba[i] + rgba[i + 1] + rgba[i + 2]) / 3.0;
    sum += v;
    sumSq += v * v;
    ++count;
  }
  const size_t pixels = rgba.size() / 4;
  look.covered = static_cast<double>(count) / static_cast<double>(pixels);
  if (count > 0) {
    const double mean = sum / static_cast<double>(count);
    look.colourSpread = std::sqrt(std::max(0.0, sumSq / static_cast<double>(count) - mean * mean));
  }
  return look;
}

// Mean distance of two cells' pixels, RGB over premultiplied alpha, 0..255.
double Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  double total = 0;
  for (size_t i = 0; i + 3 < a.size(); i += 4) {
    for (int c = 0; c < 3; ++c) {
      total += std::abs(a[i + c] * a[i + 3] / 255.0 - b[i + c] * b[i + 3] / 255.0);
    }
  }
  const size_t channels = a.size() / 4 * 3;  // red, green and blue of every pixel
  return total / static_cast<double>(channels);
}

// The accessories of the shipped data: every template whose root carries an AccessoryItem.
std::vector<std::string> AccessoryTemplatePaths() {
  std::vector<std::string> out;
  const fs::path templates = AssetsRoot() / "scenes" / "templates";
  for (const auto& entry : fs::recursive_directory_iterator(templates)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object() || !j.contains("root")) continue;
    for (const auto& component : j["root"].value("components", nlohmann::json::array())) {
      if (component.value("$type", "") == "AccessoryItem") {
        out.push_back(fs::relative(entry.path(), AssetsRoot()).generic_string());
      }
    }
  }
  return out;
}

class IconAtlasTest : public GameFixture {
 protected:
  void SetUp() override {
    // No window on screen: SDL's offscreen driver gives a GL context without a display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    render::WindowSettings settings;
    settings.width = 64;
    settings.height = 64;
    settings.vsync = false;
    std::string error;
    if (!window.Open(settings, error)) GTEST_SKIP() << "no GL context offscreen: " << error;
    ASSERT_TRUE(renderer.Init(error)) << error;
    engine::InstallSceneLoader(scene.MutableServices(), assets);
    engine::Diagnostics faults;
    ASSERT_TRUE(engine::LoadSceneByName(scene, assets, "MainScene", faults) && faults.Ok())
        << faults.Format();
    scene.AdvanceFixedSteps(1);  // the scene starts and builds its level, with the level's stands
  }

  // Keeps the atlas (over black) in the test's working folder, to look at when a check fails.
  static void Keep(const render::IconAtlas& atlas) {
    std::vector<uint8_t> bottomUp;
    const size_t row = static_cast<size_t>(atlas.Width()) * 4;
    for (int y = atlas.Height() - 1; y >= 0; --y) {
      bottomUp.insert(bottomUp.end(), atlas.Pixels().begin() + static_cast<std::ptrdiff_t>(y * row),
                      atlas.Pixels().begin() + static_cast<std::ptrdiff_t>((y + 1) * row));
    }
    std::string error;
    render::Screenshot::FromBottomUpRows(atlas.Width(), atlas.Height(), std::move(bottomUp))
        .WritePng("icon_atlas.png", error);
  }

  render::Window window;  // before the renderer and the atlas, which need its context until they go
  render::SceneRenderer renderer;
};

TEST_F(IconAtlasTest, EveryCreatureAndAccessoryHasAPictureOfItsOwn) {
  std::vector<render::IconModel> models;
  for (const IconModelSource& s : CollectIconModels(scene)) models.push_back({s.spriteId, s.model});
  render::IconAtlas atlas;
  std::string error;
  ASSERT_TRUE(atlas.Build(models, renderer, error)) << error;
  EXPECT_EQ(error, "");
  Keep(atlas);

  // What must have a picture: the catalogue's creatures by their Image, the accessories by their id.
  engine::Diagnostics d;
  const auto* animals = assets.Load<AnimalEntryData>("data/Animals.json", d);
  ASSERT_TRUE(animals) << d.Format();
  std::map<std::string, std::string> wanted;  // sprite id -> what it shows
  for (const AnimalEntry& entry : animals->Animals) wanted[entry.Image] = AnimalTypeName(entry.Type);
  const std::vector<std::string> accessories = AccessoryTemplatePaths();
  ASSERT_FALSE(accessories.empty());
  for (const std::string& path : accessories) {
    const engine::Template* t = assets.LoadTemplate(path, d);
    ASSERT_TRUE(t) << d.Format();
    wanted[AccessorySpriteId(*t)] = path;
  }

  std::map<int, std::string> cellOwner;
  for (const auto& [id, what] : wanted) {
    SCOPED_TRACE(id + " (" + what + ")");
    const render::IconAtlas::Cell* cell = atlas.Find(id);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cellOwner.emplace(cell->index, id).second)
        << "shares its cell with " << cellOwner[cell->index];
    const CellLook look = Look(CellPixels(atlas, *cell));
    EXPECT_GT(look.covered, 0.08) << "next to nothing drawn";
    EXPECT_LT(look.covered, 0.85) << "the model fills the cell to its edges";
    EXPECT_GT(look.colourSpread, 8.0) << "one flat colour";
  }
  // No two pictures alike (the small and the rare variants differ in colour at least).
  for (auto a = cellOwner.begin(); a != cellOwner.end(); ++a) {
    for (auto b = std::next(a); b != cellOwner.end(); ++b) {
      const double diff =
          Difference(CellPixels(atlas, *atlas.Find(a->second)), CellPixels(atlas, *atlas.Find(b->second)));
      EXPECT_GT(diff, 2.0) << a->second << " and " << b->second << " look the same";
    }
  }
  // Unknown ids and the stand-in shapes' ids have no picture.
  EXPECT_EQ(atlas.Find("Disc"), nullptr);
  EXPECT_EQ(atlas.Find("animals/unknown"), nullptr);
  EXPECT_EQ(atlas.Find(""), nullptr);
}

TEST_F(IconAtlasTest, RepeatedIdsAndTemplatesShareACellAndModelsWithoutMeshesGetNone) {
  engine::Diagnostics d;
  const engine::Template* ant = assets.LoadTemplate("scenes/templates/creatures/ShrunkAnt.json", d);
  const engine::Template* bee = assets.LoadTemplate("scenes/templates/creatures/ShrunkBee.json", d);
  // The flying coin of the HUD is a UI image: no mesh to draw.
  const engine::Template* label = assets.LoadTemplate("scenes/templates/CoinIcon.json", d);
  ASSERT_TRUE(ant && bee && label) << d.Format();
  render::IconAtlas atlas;
  std::string error;
  ASSERT_TRUE(atlas.Build({{"a", ant}, {"a", bee}, {"b", ant}, {"c", bee}, {"none", label}, {"", ant}},
                          renderer, error));
  EXPECT_NE(error.find("CoinIcon.json shows no mesh"), std::string::npos) << error;
  EXPECT_EQ(atlas.CellCount(), 2u);
  ASSERT_TRUE(atlas.Find("a") && atlas.Find("b") && atlas.Find("c"));
  EXPECT_EQ(atlas.Find("a")->index, atlas.Find("b")->index);  // the first model named under an id wins
  EXPECT_NE(atlas.Find("a")->index, atlas.Find("c")->index);
  EXPECT_EQ(atlas.Find("none"), nullptr);
  EXPECT_NE(atlas.Texture(), 0u);
}

}  // namespace
}  // namespace game::test
