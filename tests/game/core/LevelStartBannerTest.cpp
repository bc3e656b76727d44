#include <gtest/gtest.h>

#include <string>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/anim/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TextLabel.h"
#include "game/support/GameFixture.h"
#include "presentation/LevelStartBanner.h"

namespace game::test {
namespace {

// A level manager over three levels with a placed level, and the between-levels screen: a banner with
// its group, level text and credit row, a full-screen cover and the transition animator.
class LevelStartBannerTest : public GameFixture {
 protected:
  LevelStartBannerTest() {
    for (int i = 0; i < 3; ++i) settings.Levels.push_back(&MakeAsset<LevelData>());
  }

  // `afterLevelEnd`: the save says a level was just finished, with `credit` for its leftovers.
  void Start(int32_t counter, bool afterLevelEnd, int32_t credit) {
    savedData.Save("levelIndex", counter);
    if (afterLevelEnd) savedData.Save("levelCompleted", true);
    if (credit > 0) savedData.Save("levelLeftoversCredit", credit);
    Spawn<DataManager>("Data", [this](DataManager& d) { d._gameSettings = &settings; });
    Level& level = Spawn<Level>("Level");
    levels = &Spawn<LevelManager>("LevelManager", [&level](LevelManager& m) { m.level = &level; });

    transition = &Spawn<engine::Animator>("Transition", [](engine::Animator& a) {
      a.states = {{"Idle", 1, true, 1, {}}, {"FadeOut", 1, false, 1, {}}};
    });
    cover = &Spawn<engine::CanvasGroup>("Cover");
    root = &Spawn<engine::CanvasGroup>("Banner");
    levelText = &Spawn<engine::TextLabel>("LevelText");
    creditRow = &scene.CreateObject("CreditRow");
    creditText = &Spawn<engine::TextLabel>("CreditText");
    banner = &Spawn<LevelStartBanner>("Screen", [this](LevelStartBanner& b) {
      b._objBanner = &root->Object();
      b._bannerGroup = root;
      b._txtLevel = levelText;
      b._objCredit = creditRow;
      b._txtCredit = creditText;
      b._transition = transition;
      b._fadeCover = cover;
    });
    scene.AdvanceFixedSteps(1);  // the banner waits for the level
    levels->Init();
    scene.AdvanceFixedSteps(1);
  }

  GameSettings& settings = MakeAsset<GameSettings>();
  LevelManager* levels = nullptr;
  engine::Animator* transition = nullptr;
  engine::CanvasGroup* cover = nullptr;
  engine::CanvasGroup* root = nullptr;
  engine::TextLabel* levelText = nullptr;
  engine::SceneObject* creditRow = nullptr;
  engine::TextLabel* creditText = nullptr;
  LevelStartBanner* banner = nullptr;
};

TEST_F(LevelStartBannerTest, AfterALevelEndNamesTheLevelAndTheCreditThenFades) {
  Start(/*counter=*/1, /*afterLevelEnd=*/true, /*credit=*/1430);
  EXPECT_TRUE(root->Object().ActiveSelf());
  EXPECT_EQ(levelText->Text(), "LEVEL 2");
  EXPECT_TRUE(creditRow->ActiveSelf());
  EXPECT_EQ(creditText->Text(), "+1.43K");
  EXPECT_GT(cover->Alpha(), 0.9f) << "the level comes out of the dark";

  scene.AdvanceSeconds(0.6);
  EXPECT_FLOAT_EQ(cover->Alpha(), 0.0f);
  EXPECT_FALSE(cover->BlocksRaycasts());
  scene.AdvanceSeconds(2.2);
  EXPECT_FLOAT_EQ(root->Alpha(), 1.0f);
  scene.AdvanceSeconds(0.48);
  EXPECT_NEAR(root->Alpha(), 0.5f, 0.05f);
  scene.AdvanceSeconds(0.4);
  EXPECT_FALSE(root->Object().ActiveSelf());
  EXPECT_FALSE(banner->IsShown());
}

TEST_F(LevelStartBannerTest, ShowsOnlyAfterALevelEndAndTheCreditOnlyWhenThereWasOne) {
  struct Case {
    const char* what;
    int32_t counter;
    bool afterLevelEnd;
    int32_t credit;
    bool shown;
    const char* text;
  };
  const Case cases[] = {
      {"the loop: counter 3 plays level 1 again, named 4", 3, true, 0, true, "LEVEL 4"},
      {"a relaunch of a saved game", 1, false, 0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene.Unload();
    savedData.DeleteSaveFile();
    Start(c.counter, c.afterLevelEnd, c.credit);
    EXPECT_EQ(root->Object().ActiveSelf(), c.shown);
    EXPECT_EQ(levelText->Text(), c.text);
    if (c.shown) {
      EXPECT_FALSE(creditRow->ActiveSelf()) << "no credit, no row";
    } else {
      EXPECT_FLOAT_EQ(cover->Alpha(), 0.0f);
    }
  }
}

// The level manager plays the fade-out when the keeper reaches the way out: the cover follows it to
// full darkness, and a fade-in still running gives way to it.
TEST_F(LevelStartBannerTest, TheCoverDarkensWithTheLevelEndsTransition) {
  Start(/*counter=*/1, /*afterLevelEnd=*/true, /*credit=*/0);
  scene.AdvanceSeconds(0.2);
  const float clearing = cover->Alpha();
  ASSERT_LT(clearing, 1.0f);
  transition->Play("FadeOut");
  scene.AdvanceSeconds(0.1);
  EXPECT_GE(cover->Alpha(), clearing) << "never lighter once the level ends";
  scene.AdvanceSeconds(0.5);
  EXPECT_NEAR(cover->Alpha(), 0.6f, 0.05f);
  scene.AdvanceSeconds(1.0);
  EXPECT_FLOAT_EQ(cover->Alpha(), 1.0f);
  EXPECT_TRUE(cover->BlocksRaycasts());
}

}  // namespace
}  // namespace game::test
