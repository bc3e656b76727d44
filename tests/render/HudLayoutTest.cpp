// The HUD's layout against the world: labels step aside from the HUD's panels and stay on the screen,
// in landscape and in portrait, with the shipped scene; and the first popup closed from the keyboard
// and the gamepad, through the input path the window feeds.

#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
#include "game/support/GameFixture.h"
#include "render/CameraView.h"
#include "render/HudLayout.h"
#include "render/InputFeeder.h"
#include "shop/CharacterUpgradeMenu.h"

namespace render::test {
namespace {

using engine::ScreenRect;

std::string Describe(const ScreenRect& r) {
  std::ostringstream out;
  out << "(" << r.min.x << ", " << r.min.y << ") " << r.size.x << " x " << r.size.y;
  return out.str();
}

bool Inside(const ScreenRect& r, const Vec2& surface) {
  return r.min.x >= 0 && r.min.y >= 0 && r.Max().x <= surface.x && r.Max().y <= surface.y;
}

TEST(HudLayoutSteps, ALabelMovesTheShortestWayOutOfPanelsAndOntoTheScreen) {
  const ScreenRect screen{{0, 0}, {1280, 720}};
  const std::vector<ScreenRect> panels{
      ScreenRect{{20, 620}, {370, 80}},   // bottom left
      ScreenRect{{360, 20}, {560, 60}},   // top middle
      ScreenRect{{1030, 20}, {230, 70}},  // top right
  };
  const float m = HudLayout::kMargin;
  struct Case {
    const char* what;
    ScreenRect label;
    Vec2 step;
  };
  const Case cases[] = {
      {"clear of everything: stays", {{600, 300}, {100, 30}}, {0, 0}},
      {"low over the bottom-left panel: up above it",
       {{100, 640}, {100, 30}},
       {0, 620 - m - 30 - 0.5f - 640}},
      {"on the right end of it: right beside it", {{370, 650}, {40, 30}}, {390 + m + 0.5f - 370, 0}},
      {"cut by the right edge: pulled in", {{1250, 300}, {100, 30}}, {1280 - m - 100 - 1250, 0}},
      {"off the top: pulled down", {{600, -20}, {100, 20}}, {0, 80 + m + 0.5f + 20}},  // and under the banner
      {"in the top-right corner: below the money",
       {{1200, 10}, {100, 30}},
       {1280 - m - 100 - 1200, 90 + m + 0.5f - 10}},
  };
  for (const Case& c : cases) {
    const Vec2 step = HudLayout::StepAside(c.label, panels, screen);
    EXPECT_NEAR(step.x, c.step.x, 1e-3) << c.what;
    EXPECT_NEAR(step.y, c.step.y, 1e-3) << c.what;
    const ScreenRect moved{c.label.min + step, c.label.size};
    for (const ScreenRect& p : panels) EXPECT_FALSE(HudLayout::Overlap(moved, p)) << c.what;
    EXPECT_TRUE(Inside(moved, Vec2(1280, 720))) << c.what;
  }
}

// The shipped scene, at its start: the first popup is up.
class ShippedHud : public game::test::GameFixture {
 protected:
  void SetUp() override {
    engine::InstallSceneLoader(scene.MutableServices(), assets);
    scene.MutableServices().input = &input;
    engine::Diagnostics d;
    ASSERT_TRUE(engine::LoadSceneByName(scene, assets, "MainScene", d)) << d.Format();
    ASSERT_TRUE(d.Ok()) << d.Format();
    Run(2.0);
  }

  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      input.BeginFrame();
      scene.Tick(1.0 / 60);
    }
  }
  // As the window does each frame.
  void Resize(const Vec2& surface) {
    scene.GetSystem<engine::UiSystem>().SetScreenSize(surface);
    scene.GetSystem<engine::UiSystem>().SetFocusWatched(true);
  }

  // Every element the HUD can show, shown: what only some moments of play show (the mission banner,
  // the money gain) must be placed as well as what shows always.
  void ShowWholeHud() {
    engine::SceneObject* hud = scene.FindObject("HUD");
    ASSERT_NE(hud, nullptr);
    for (engine::Transform* child : hud->GetTransform().Children()) child->Object().SetActive(true);
    FillEmptyTexts(*hud);
  }
  static void FillEmptyTexts(engine::SceneObject& object) {
    if (engine::TextLabel* label = object.GetComponent<engine::TextLabel>(); label && label->Text().empty()) {
      label->SetText("Collect 12 coins");
    }
    for (engine::Transform* child : object.GetTransform().Children()) FillEmptyTexts(child->Object());
  }

  // Camera poses over the whole shop: the scene's own view, moved about on the ground.
  std::vector<CameraView> Views(const Vec2& surface) {
    const Viewport vp{surface.x, surface.y};
    const CameraView base = CameraView::FromScene(scene, vp);
    std::vector<CameraView> views;
    for (float dx = -24; dx <= 24; dx += 4) {
      for (float dz = -24; dz <= 24; dz += 4) {
        engine::CameraPose pose = base.Pose();
        pose.position = pose.position + Vec3(dx, 0, dz);
        views.emplace_back(pose, base.NearClip(), base.FarClip(), vp);
      }
    }
    return views;
  }

  engine::Input input;
};

TEST_F(ShippedHud, WorldLabelsKeepClearOfTheHudAndOnTheScreenInLandscapeAndPortrait) {
  ShowWholeHud();
  for (const Vec2 surface : {Vec2(1280, 720), Vec2(720, 1280)}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(surface.x)) + "x" +
                 std::to_string(static_cast<int>(surface.y)));
    Resize(surface);
    const std::vector<ScreenRect> panels = HudLayout::Panels(scene, surface);
    ASSERT_GE(panels.size(), 5u) << "badge, XP, money, ropes, banner at least";

    // The HUD itself: inside the screen, no panel over another (the banner clear of the badge and the
    // money in portrait, the mission button clear of the banner).
    for (size_t i = 0; i < panels.size(); ++i) {
      EXPECT_TRUE(Inside(panels[i], surface)) << Describe(panels[i]);
      for (size_t j = i + 1; j < panels.size(); ++j) {
        EXPECT_FALSE(HudLayout::Overlap(panels[i], panels[j]))
            << Describe(panels[i]) << " and " << Describe(panels[j]);
      }
    }

    size_t rawFaults = 0;
    size_t labels = 0;
    for (const CameraView& view : Views(surface)) {
      // Where the labels land over their objects: some under the HUD or cut by the edges (what this
      // layout is for; without that the test would show nothing).
      for (const HudLayout::Label& raw : HudLayout::ProjectLabels(scene, view)) {
        bool fault = !Inside(raw.rect, surface);
        for (const ScreenRect& p : panels) fault = fault || HudLayout::Overlap(raw.rect, p);
        rawFaults += fault;
      }
      for (const HudLayout::Label& label : HudLayout::PlaceLabels(scene, view, panels)) {
        ++labels;
        const std::string name = label.canvas->Object().Name();
        EXPECT_TRUE(Inside(label.rect, surface)) << name << " at " << Describe(label.rect);
        for (const ScreenRect& p : panels) {
          EXPECT_FALSE(HudLayout::Overlap(label.rect, p))
              << name << " at " << Describe(label.rect) << " under " << Describe(p);
        }
        // What is drawn is where the layout says: the canvas's own corner moved with it.
        const ScreenRect whole =
            label.placement.ToScreen(ScreenRect{{0, 0}, label.canvas->ReferenceResolution()});
        EXPECT_TRUE(HudLayout::Overlap(whole, label.rect) || label.rect.size.x == 0) << name;
      }
    }
    EXPECT_GT(labels, 50u);
    EXPECT_GT(rawFaults, 10u);
  }
}

TEST_F(ShippedHud, ABackdropPutsTheHudBehindIt) {
  // The first popup dims the screen: its card is no panel to keep clear of (the world is behind it
  // anyway), the HUD's panels still are.
  const Vec2 surface(1280, 720);
  Resize(surface);
  ASSERT_TRUE(scene.FindObject("InstructionsPanel")->ActiveInHierarchy());
  const std::vector<ScreenRect> panels = HudLayout::Panels(scene, surface);
  const ScreenRect card{{320, 170}, {640, 380}};
  for (const ScreenRect& p : panels) EXPECT_NE(p, card);
  EXPECT_GE(panels.size(), 4u);
}

// A key as SDL reports it, through the feeder the window uses.
void FeedKey(InputFeeder& feeder, SDL_Scancode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = key;
  feeder.Feed(e, Viewport{1280, 720}, false);
}

// A key pressed in one frame and let go in the next, through the feeder, the scene reading each frame.
void TapKey(InputFeeder& feeder, engine::Input& input, engine::Scene& scene, SDL_Scancode key) {
  for (const bool down : {true, false}) {
    input.BeginFrame();
    FeedKey(feeder, key, down);
    scene.Tick(1.0 / 60);
  }
}

TEST_F(ShippedHud, TheFirstPopupClosesWithEnterAndWithTheGamepadsSouth) {
  engine::SceneObject* panel = scene.FindObject("InstructionsPanel");
  ASSERT_TRUE(panel->ActiveInHierarchy()) << "the first popup shows at the start";
  Resize(Vec2(1280, 720));
  Run(0.1);
  const engine::Button* focused = scene.GetSystem<engine::UiSystem>().Focus().Focused();
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->Object().Name(), "instructionsClose");

  InputFeeder feeder(input);
  TapKey(feeder, input, scene, SDL_SCANCODE_RETURN);
  EXPECT_FALSE(panel->ActiveInHierarchy()) << "Enter pressed PLAY";

  // Shown again (the level's start shows it to a new player), closed from the gamepad.
  panel->SetActive(true);
  Run(0.1);
  input.SetGamepadConnected(true);
  input.BeginFrame();
  input.PressGamepadButton(engine::GamepadButton::South);
  scene.Tick(1.0 / 60);
  input.BeginFrame();
  input.ReleaseGamepadButton(engine::GamepadButton::South);
  scene.Tick(1.0 / 60);
  EXPECT_FALSE(panel->ActiveInHierarchy()) << "South pressed PLAY";
}

TEST_F(ShippedHud, ArrowsMoveTheFocusDownTheKeepersMenu) {
  scene.FindObject("InstructionsPanel")->SetActive(false);
  Resize(Vec2(1280, 720));
  ASSERT_NE(CharacterUpgradeMenu::Instance(), nullptr);
  CharacterUpgradeMenu::Instance()->ShowMenu();
  Run(0.1);
  const engine::UiFocus& focus = scene.GetSystem<engine::UiSystem>().Focus();
  ASSERT_NE(focus.Focused(), nullptr);
  const std::string first = focus.Focused()->Object().Name();
  EXPECT_EQ(first.rfind("keeperUpMoveSpeed", 0), 0u) << first;  // the first row's buy or video face

  InputFeeder feeder(input);
  std::vector<std::string> seen{first};
  for (int i = 0; i < 2; ++i) {
    TapKey(feeder, input, scene, SDL_SCANCODE_DOWN);
    seen.push_back(focus.Focused() ? focus.Focused()->Object().Name() : "");
  }
  EXPECT_EQ(seen[1].rfind("keeperUpRopesAmount", 0), 0u) << seen[1];
  EXPECT_EQ(seen[2].rfind("keeperUpStackCapacity", 0), 0u) << seen[2];

  // Escape presses the menu's X.
  TapKey(feeder, input, scene, SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(scene.FindObject("KeeperMenuPanel")->ActiveInHierarchy());
}

}  // namespace
}  // namespace render::test
