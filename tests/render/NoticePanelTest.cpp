// The save's notices in the HUD: each new one shows the panel for its full time, the panel hides after
// that or at its OK, and a notice seen once never comes back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/MemorySaveStore.h"
#include "render/NoticePanel.h"

namespace render::test {
namespace {

TEST(NoticePanelTest, ShowsEachNewNoticeForItsTimeOrUntilDismissed) {
  engine::MemorySaveStore store;
  NoticePanel panel([&store] { return store.Notices(); });
  panel.Advance(1.0f / 60);
  EXPECT_TRUE(panel.Shown().empty());

  ASSERT_EQ(store.Save("money", "lots"), engine::SaveResult::Ok);
  EXPECT_EQ(store.LoadChecked("money", 0), 0);
  panel.Advance(1.0f / 60);
  ASSERT_EQ(panel.Shown().size(), 1u);
  EXPECT_EQ(panel.Shown()[0].rfind("The saved money could not be used", 0), 0u);

  panel.Advance(NoticePanel::kShowSeconds - 1);
  ASSERT_EQ(store.Save("level", -4), engine::SaveResult::Ok);
  EXPECT_EQ(store.LoadChecked("level", 0, engine::SaveAtLeast{0}), 0);
  panel.Advance(0.5f);  // a second notice: both on screen, the clock starts again
  EXPECT_EQ(panel.Shown().size(), 2u);
  panel.Advance(NoticePanel::kShowSeconds - 0.5f);
  EXPECT_EQ(panel.Shown().size(), 2u);
  panel.Advance(1);
  EXPECT_TRUE(panel.Shown().empty());
  panel.Advance(1);
  EXPECT_TRUE(panel.Shown().empty()) << "a notice seen once does not come back";

  store.ReportBadValue("pens", "3 entries, past the capacity 2");
  panel.Advance(1.0f / 60);
  ASSERT_EQ(panel.Shown().size(), 1u);
  panel.Dismiss();
  EXPECT_TRUE(panel.Shown().empty());
}

}  // namespace
}  // namespace render::test
