// The settings panel by keys and buttons (no window): the focus walks the rows, left and right change
// the focused value, a new game is asked again with the safe answer first, Escape goes back a step.

#include <gtest/gtest.h>

#include "render/SettingsPanel.h"

namespace render::test {
namespace {

using Command = engine::NavReader::Command;
using Result = SettingsPanel::Result;
using Row = SettingsPanel::Row;

// Each command holds a direction, then submit, then cancel. The y axis points down, so up is -1.
const Command kUp{{0, -1}, false, false};
const Command kDown{{0, 1}, false, false};
const Command kLeft{{-1, 0}, false, false};
const Command kRight{{1, 0}, false, false};
const Command kSubmit{{0, 0}, true, false};
const Command kCancel{{0, 0}, false, true};

// One panel serves the whole walk, so each step starts from the focus and values the last one
// left.
TEST(SettingsPanelTest, KeysWalkTheRowsAndChangeTheFocusedValue) {
  SettingsPanel panel;
  EXPECT_EQ(panel.Navigate(kSubmit), Result::None) << "closed: nothing";
  engine::PlayerSettings start;
  // Both volumes start between tenths and close to an end, so a single press has to land exactly
  // on 1 or 0 rather than run past it.
  start.effectsVolume = 0.95f;
  start.musicVolume = 0.04f;
  panel.Show(start);
  EXPECT_EQ(panel.Focused(), Row::Sound);
  EXPECT_EQ(panel.Navigate(kUp), Result::None);
  EXPECT_EQ(panel.Focused(), Row::Sound) << "the top row stays";

  EXPECT_EQ(panel.Navigate(kRight), Result::Changed);
  EXPECT_FLOAT_EQ(panel.Values().effectsVolume, 1.0f) << "on the tenth, held to 1";
  EXPECT_EQ(panel.Navigate(kRight), Result::None) << "already full: nothing changed";
  panel.Navigate(kDown);
  EXPECT_EQ(panel.Navigate(kLeft), Result::Changed);
  EXPECT_FLOAT_EQ(panel.Values().musicVolume, 0.0f);
  EXPECT_EQ(panel.Navigate(kLeft), Result::None);

  struct Case {
    Row row;
    bool engine::PlayerSettings::*value;
  };
  for (const Case c : {Case{Row::Vibration, &engine::PlayerSettings::vibration},
                       Case{Row::Fullscreen, &engine::PlayerSettings::fullscreen},
                       Case{Row::Quality, &engine::PlayerSettings::highQuality}}) {
    // The table must follow the panel's row order, because each pass moves one row down; the
    // assert stops the test before a wrong row is flipped.
    panel.Navigate(kDown);
    ASSERT_EQ(panel.Focused(), c.row);
    const bool before = panel.Values().*c.value;
    EXPECT_EQ(panel.Navigate(kSubmit), Result::Changed);
    EXPECT_NE(panel.Values().*c.value, before) << "Enter flips the switch";
    EXPECT_EQ(panel.Navigate(kLeft), Result::Changed);
    EXPECT_EQ(panel.Values().*c.value, before) << "so do left and right";
  }
  // The first press lands on the new game row, left alone here, and the second on Back.
  panel.Navigate(kDown);
  panel.Navigate(kDown);
  EXPECT_EQ(panel.Focused(), Row::Back);
  EXPECT_EQ(panel.Navigate(kRight), Result::None) << "a button has no value";
  EXPECT_EQ(panel.Navigate(kDown), Result::None);
  EXPECT_EQ(panel.Focused(), Row::Back) << "the bottom row stays";
  EXPECT_EQ(panel.Navigate(kSubmit), Result::Back);
  EXPECT_FALSE(panel.Open());
}

TEST(SettingsPanelTest, ANewGameIsAskedAgainWithTheSafeAnswerFirst) {
  SettingsPanel panel;
  panel.Show({});
  // The enumerator's number serves as the count of presses from the top, so the enum must list the
  // rows in screen order from zero: new game is the sixth row, five presses down.
  for (int i = 0; i < static_cast<int>(Row::NewGame); ++i) panel.Navigate(kDown);
  ASSERT_EQ(panel.Focused(), Row::NewGame);
  EXPECT_EQ(panel.Navigate(kSubmit), Result::None);
  ASSERT_TRUE(panel.Asking());
  EXPECT_FALSE(panel.ConfirmFocused());
  EXPECT_EQ(panel.Navigate(kSubmit), Result::None) << "Enter at once answers Cancel";
  EXPECT_FALSE(panel.Asking());
  EXPECT_TRUE(panel.Open());

  // The focus is still on the new game row after the answer, so one submit asks again.
  panel.Navigate(kSubmit);
  EXPECT_EQ(panel.Navigate(kCancel), Result::None) << "Escape closes the question only";
  EXPECT_FALSE(panel.Asking());
  EXPECT_TRUE(panel.Open());

  panel.Navigate(kSubmit);
  // Submit alone would answer Cancel, so confirming takes a move to the side first.
  panel.Navigate(kLeft);
  EXPECT_TRUE(panel.ConfirmFocused());
  EXPECT_EQ(panel.Navigate(kSubmit), Result::NewGame);
  EXPECT_FALSE(panel.Open());

  // Outside a question, Cancel closes the panel with the same result as the Back row.
  panel.Show({});
  EXPECT_EQ(panel.Cancel(), Result::Back);
  EXPECT_EQ(panel.Cancel(), Result::None) << "closed already";
}

}  // namespace
}  // namespace render::test
