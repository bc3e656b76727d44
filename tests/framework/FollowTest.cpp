/*
 * Tests two followers frame by frame. The first is a scene object that walks towards the target
 * last named by a group event and falls back to the player when that target is destroyed. The
 * second is a UI cursor that chases the pointer and fades through its CanvasGroup. Group events
 * act as soon as they are triggered, while movement and fades advance only when frames run.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "engine/camera/EventBus.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiRect.h"
#include "framework/FollowProjectile.h"
#include "framework/TargetGroupEvent.h"
#include "framework/TwFollowMouseCursor.h"

namespace framework::test {
namespace {

using engine::Vec3;

class FollowProjectileTest : public FrameworkFixture {
 protected:
  // The bus is reached through static calls and is not owned by the scene, so it is emptied after
  // each test. This body runs before the base class destroys the scene.
  ~FollowProjectileTest() override { engine::EventBus::Reset(); }
};

TEST_F(FollowProjectileTest, FollowsTheNewestGroupMemberAndReturnsWhenItLeaves) {
  engine::SceneObject& player = scene.CreateObject("keeper");
  engine::SceneObject& creature = scene.CreateObject("creature");
  engine::SceneObject& other = scene.CreateObject("other");
  creature.GetTransform().SetPosition({10, 0, 0});
  FollowProjectile& f = Spawn<FollowProjectile>("camera focus", [&](FollowProjectile& c) {
    c.Player.Reset(&player);
    c.Speed = 1;
  });
  Frames(1);
  EXPECT_EQ(f.Target(), &player);

  TargetGroupEvent::Trigger(&creature, TargetGroupEventType::Instatiate);
  EXPECT_EQ(f.Target(), &creature);
  Frames(3);
  // Three steps of 1 unit cover x = 3 of the 10 units to the creature.
  EXPECT_NEAR(f.GetTransform().Position().x, 3, 1e-5);  // at most Speed per fixed step

  TargetGroupEvent::Trigger(&other, TargetGroupEventType::Destroy);  // not the one followed
  EXPECT_EQ(f.Target(), &creature);
  TargetGroupEvent::Trigger(&creature, TargetGroupEventType::Destroy);
  EXPECT_EQ(f.Target(), &player);
  // The way back is 3 units, so five steps leave two to spare, and the exact comparison shows that
  // it stops on the player without overshooting.
  Frames(5);
  EXPECT_EQ(f.GetTransform().Position(), Vec3(0, 0, 0));
}

class TwFollowMouseCursorTest : public FrameworkFixture {
 protected:
  // The scene keeps a pointer to the member, so a later SetPointer reaches a cursor that is
  // already built.
  TwFollowMouseCursorTest() { scene.MutableServices().input = &input; }

  Tidewell::TwFollowMouseCursor& MakeCursor(bool startEnabled) {
    // The whole hierarchy is built inside one BeginBuild/EndBuild pair, so the rect, the group and
    // the settings are in place before the cursor wakes.
    scene.BeginBuild();
    engine::SceneObject& canvas = scene.CreateObject("hud");
    canvas.AddComponent<engine::Canvas>();  // reference 1080 x 1920 on a 1080 x 1920 screen
    engine::SceneObject& o = scene.CreateObject("cursor", &canvas.GetTransform());
    rect = &o.AddComponent<engine::UiRect>();
    rect->SetAnchor({0, 0});
    rect->SetSize({20, 20});
    rect->SetOffset({100, 100});
    group = &o.AddComponent<engine::CanvasGroup>();
    auto& cursor = o.AddComponent<Tidewell::TwFollowMouseCursor>();
    cursor.canvasImage.Reset(group);
    cursor.startEnabled = startEnabled;
    cursor.speed = 50;
    cursor.speedFade = 0.04f;  // two frames a step
    scene.EndBuild();
    return cursor;
  }

  engine::Input input;
  engine::UiRect* rect = nullptr;
  engine::CanvasGroup* group = nullptr;
};

TEST_F(TwFollowMouseCursorTest, MovesAtMostSpeedPixelsPerFrameAndStopsOnThePointer) {
  MakeCursor(true);
  input.SetPointer({400, 500});  // 300 across, 400 down: 500 pixels away
  Frames(1);
  // 50 of 500 pixels is a tenth of the way: 100 + 30 across and 100 + 40 down.
  EXPECT_NEAR(rect->Offset().x, 130, 1e-3);
  EXPECT_NEAR(rect->Offset().y, 140, 1e-3);
  // Ten frames in all would cover the distance; the extra ones show that the cursor rests on the
  // pointer.
  Frames(20);
  EXPECT_NEAR(rect->Offset().x, 400, 1e-3);
  EXPECT_NEAR(rect->Offset().y, 500, 1e-3);
}

TEST_F(TwFollowMouseCursorTest, ToggleFadesInTenthsAndFlipsWhenDone) {
  auto& cursor = MakeCursor(true);
  Frames(1);
  EXPECT_EQ(group->Alpha(), 1);
  cursor.Toggle();
  EXPECT_EQ(group->Alpha(), 1);  // the first tenth is held for a step too
  Frames(10);                    // five steps of 0.04 s
  EXPECT_NEAR(group->Alpha(), 0.5f, 1e-6);
  // 19 frames make nine whole steps, leaving 0.1; the 20th frame completes the tenth step.
  Frames(9);
  EXPECT_NEAR(group->Alpha(), 0.1f, 1e-6);
  EXPECT_TRUE(cursor.IsEnabled());  // flips only once the fade is complete
  Frames(1);
  EXPECT_EQ(group->Alpha(), 0);
  EXPECT_FALSE(cursor.IsEnabled());

  cursor.Toggle();
  EXPECT_EQ(group->Alpha(), 0);
  Frames(19);
  EXPECT_NEAR(group->Alpha(), 0.9f, 1e-6);
  EXPECT_FALSE(cursor.IsEnabled());
  Frames(1);
  EXPECT_EQ(group->Alpha(), 1);
  EXPECT_TRUE(cursor.IsEnabled());
}

}  // namespace
}  // namespace framework::test
