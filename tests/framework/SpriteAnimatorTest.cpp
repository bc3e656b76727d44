#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "engine/visual/SpriteRenderer.h"
#include "framework/SpriteAnimator.h"

namespace framework::test {
namespace {

class SpriteAnimatorTest : public FrameworkFixture {
 protected:
  SpriteAnimator& MakeAnimator(bool startsEnabled) {
    scene.BeginBuild();
    engine::SceneObject& o = scene.CreateObject("indicator");
    sprite = &o.AddComponent<engine::SpriteRenderer>();
    sprite->color = {0.2f, 0.4f, 0.6f, 0.5f};
    SpriteAnimator& a = o.AddComponent<SpriteAnimator>();
    a.sprite.Reset(sprite);
    a.startsEnabled = startsEnabled;
    a.alphaEnabled = 0.8f;
    a.speed = 1;
    scene.EndBuild();
    shows.Watch(a.OnShow);
    hides.Watch(a.OnHide);
    Frames(1);  // Start
    return a;
  }
  float Alpha() const { return sprite->color.a; }

  engine::SpriteRenderer* sprite = nullptr;
  RaiseCounter<> shows;
  RaiseCounter<> hides;
};

TEST_F(SpriteAnimatorTest, StartsShownOrHiddenKeepingItsColour) {
  SpriteAnimator& shown = MakeAnimator(true);
  EXPECT_EQ(Alpha(), 0.8f);
  EXPECT_TRUE(shown.IsVisible());
  EXPECT_EQ(sprite->color.r, 0.2f);
  shown.StartHide();  // a sprite that starts shown can be hidden
  Frames(60);
  EXPECT_EQ(Alpha(), 0);
  EXPECT_EQ(hides.count, 1);

  SpriteAnimator& hidden = MakeAnimator(false);
  EXPECT_EQ(Alpha(), 0);
  EXPECT_FALSE(hidden.IsVisible());
  hidden.StartHide();  // already hidden: ignored
  EXPECT_EQ(hides.count, 1);
}

TEST_F(SpriteAnimatorTest, ShowFadesInAtSpeedAndEndsExactlyAtAlphaEnabled) {
  SpriteAnimator& a = MakeAnimator(false);
  a.StartShow();
  EXPECT_TRUE(a.IsVisible());
  EXPECT_EQ(shows.count, 1);
  Frames(24);  // the first step came with the start (frame time 0.02 s): 25 steps of 0.02
  EXPECT_NEAR(Alpha(), 0.5f, 1e-4);
  a.StartShow();  // already showing: ignored
  EXPECT_EQ(shows.count, 1);
  Frames(30);
  EXPECT_EQ(Alpha(), 0.8f);
}

TEST_F(SpriteAnimatorTest, AFadeStartedDuringTheOtherRunsOnFromThePresentOpacity) {
  SpriteAnimator& a = MakeAnimator(false);
  a.StartShow();
  Frames(19);  // 0.4
  a.StartHide();
  EXPECT_FALSE(a.IsVisible());
  EXPECT_NEAR(Alpha(), 0.38f, 1e-4);  // the hide took its first step at once
  Frames(10);
  EXPECT_NEAR(Alpha(), 0.18f, 1e-4);
  Frames(12);
  EXPECT_EQ(Alpha(), 0);
  a.StartShow();  // and back: nothing of the interrupted fade is left over
  Frames(50);
  EXPECT_EQ(Alpha(), 0.8f);
  EXPECT_EQ(shows.count, 2);
  EXPECT_EQ(hides.count, 1);
}

}  // namespace
}  // namespace framework::test
