// The small pieces of the front end: the application's pause from focus and minimise events, frame
// time figures, sprite art shapes, screenshot rows and the world widgets' hit list.

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "render/ApplicationFocus.h"
#include "render/FrameStats.h"
#include "render/Screenshot.h"
#include "render/SpriteArt.h"
#include "render/UiHitList.h"

namespace render::test {
namespace {

// The game is paused while the window is unfocused or minimised, and a setter returns true only
// when that combined state flips. With focus lost and then minimised, restoring changes nothing
// because the focus is still away; regaining it resumes the game.
TEST(ApplicationFocus, TheGameHearsOnePauseAndOneResumeWhateverTheEventOrder) {
  enum Event { LoseFocus, GainFocus, Minimise, Restore };
  struct Case {
    const char* what;
    // One entry in changes for each event, matched by index, so both lists must have the same
    // length.
    std::vector<Event> events;
    std::vector<bool> changes;  // whether each event changed the paused state
  } const cases[] = {
      {"focus lost and back", {LoseFocus, GainFocus}, {true, true}},
      {"minimising takes the focus too",
       {LoseFocus, Minimise, Restore, GainFocus},
       {true, false, false, true}},
      {"minimised first", {Minimise, LoseFocus, GainFocus, Restore}, {true, false, false, true}},
      {"repeats change nothing", {GainFocus, LoseFocus, LoseFocus, Restore}, {false, true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new object for each case starts focused and not minimised, which is why gaining focus
    // first reports no change.
    ApplicationFocus focus;
    for (size_t i = 0; i < c.events.size(); ++i) {
      bool changed = false;
      switch (c.events[i]) {
        case LoseFocus:
          changed = focus.SetFocused(false);
          break;
        case GainFocus:
          changed = focus.SetFocused(true);
          break;
        case Minimise:
          changed = focus.SetMinimised(true);
          break;
        case Restore:
          changed = focus.SetMinimised(false);
          break;
      }
      EXPECT_EQ(changed, c.changes[i]) << "event " << i;
    }
  }
}

// The first time added is kept apart under First, so a slow start-up frame cannot distort the
// count, the extremes or the median.
TEST(FrameStats, FiguresLeaveTheFirstFrameOut) {
  FrameStats stats;
  EXPECT_EQ(stats.Median(), 0);
  stats.Add(0.5);  // start-up
  for (const double t : {0.004, 0.002, 0.010, 0.003}) stats.Add(t);
  EXPECT_DOUBLE_EQ(stats.First(), 0.5);
  EXPECT_EQ(stats.Count(), 4u);
  EXPECT_DOUBLE_EQ(stats.Min(), 0.002);
  EXPECT_DOUBLE_EQ(stats.Max(), 0.010);
  // Sorted, the times are 0.002, 0.003, 0.004 and 0.010, so the median is (0.003 + 0.004) / 2.
  EXPECT_DOUBLE_EQ(stats.Median(), 0.0035);  // even count: between the middle two
  // A fifth time makes the count odd and 0.003 the middle one. It also shows that times can still
  // be added after a median was read.
  stats.Add(0.001);
  EXPECT_DOUBLE_EQ(stats.Median(), 0.003);
  EXPECT_NE(stats.Report().find("median 3.00 ms"), std::string::npos) << stats.Report();
}

// The folder alone does not decide the shape, since ids under ropes/ give both rings and discs; an
// id that matches nothing falls back to a quad.
TEST(SpriteArt, ArtIdsPickAShape) {
  struct Case {
    const char* id;
    QuadShape shape;
  } const cases[] = {
      {"RangeCircle", QuadShape::Ring},    {"interaction_ring", QuadShape::Ring},
      {"CoinIcon", QuadShape::Disc},       {"round_button", QuadShape::Disc},
      {"Arrow", QuadShape::Quad},          {"", QuadShape::Quad},
      {"ropes/rope1", QuadShape::Ring},    {"ropes/chain4", QuadShape::Ring},
      {"ropes/bg_green", QuadShape::Disc},
  };
  for (const Case& c : cases) EXPECT_EQ(SpriteArt::ShapeOf(c.id), c.shape) << c.id;
}

TEST(Screenshot, RowsAreStoredTopFirstAndOpaque) {
  // 1 x 3 pixels as GL reads them: bottom row first.
  std::vector<uint8_t> bottomUp = {3, 3, 3, 0, 2, 2, 2, 10, 1, 1, 1, 20};
  // Each row is one pixel of four bytes. The rows swap ends, and the alpha values 0, 10 and 20 all
  // become 255.
  const Screenshot shot = Screenshot::FromBottomUpRows(1, 3, bottomUp);
  const std::vector<uint8_t> topDown = {1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255};
  EXPECT_EQ(shot.Pixels(), topDown);
}

TEST(UiHitList, TheWidgetDrawnLastOnTopWinsAndGoneOnesAreSkipped) {
  engine::Scene scene;
  engine::SceneObject& under = scene.CreateObject("under");
  engine::SceneObject& over = scene.CreateObject("over");
  UiHitList hits;
  hits.Add(under, engine::ScreenRect{{0, 0}, {100, 100}});
  // A rectangle is a corner and a size, so this one reaches from 50 to 150 and (60, 60) lies in
  // both.
  hits.Add(over, engine::ScreenRect{{50, 50}, {100, 100}});
  EXPECT_EQ(hits.TopmostAt(Vec2(10, 10)), &under);
  EXPECT_EQ(hits.TopmostAt(Vec2(60, 60)), &over);
  EXPECT_EQ(hits.TopmostAt(Vec2(200, 200)), nullptr);
  // The list is not rebuilt after this, so its entry for the destroyed object has to be passed
  // over at lookup; the same goes for an inactive one.
  scene.Destroy(over);
  EXPECT_EQ(hits.TopmostAt(Vec2(60, 60)), &under);
  under.SetActive(false);
  EXPECT_EQ(hits.TopmostAt(Vec2(60, 60)), nullptr);
}

}  // namespace
}  // namespace render::test
