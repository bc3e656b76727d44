/*
 * Checks which events a press raises, and in what order, as its length varies. Each button event
 * appends its name to one shared log, and the tests compare a compact summary of that log with the
 * expected text. Presses are simulated by calling the pointer methods directly and running frames
 * between them, so hold counts are exact. The last test reads the button's debug output instead.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "framework/TwHoldableButton.h"

namespace framework::test {
namespace {

using Tidewell::TwHoldableButton;

class TwHoldableButtonTest : public FrameworkFixture {
 protected:
  TwHoldableButton& MakeButton() {
    TwHoldableButton& b = Spawn<TwHoldableButton>("Jump");
    Record(b.OnTap, "tap");
    Record(b.OnHoldStart, "holdStart");
    Record(b.OnHold, "hold");
    Record(b.OnHoldRelease, "release");
    Frames(1);  // past Start
    return b;
  }
  // The name is captured by value, since the callback outlives this call.
  void Record(engine::Event<>& e, std::string name) {
    e.Add(engine::Callback<>::Function([this, name] { log.push_back(name); }));
  }
  // The log with runs of "hold" collapsed to "hold x N".
  std::string Summary() const {
    std::string out;
    for (size_t i = 0; i < log.size();) {
      size_t j = i;
      while (j < log.size() && log[j] == log[i]) ++j;
      if (!out.empty()) out += ' ';
      out += log[i];
      if (log[i] == "hold") out += " x" + std::to_string(j - i);
      // A run of holds is skipped as a whole, but other events advance one at a time, so a doubled
      // tap would show as "tap tap".
      i = log[i] == "hold" ? j : i + 1;
    }
    return out;
  }
  std::vector<std::string> log;
};

TEST_F(TwHoldableButtonTest, ShortPressesTapAndLongOnesHold) {
  // The threshold (0.2 s) is 10 frames of 0.02 s.
  struct Case {
    int framesPressed;
    const char* events;
  };
  // The hold starts on frame 10 and each later frame raises one hold: 11 frames give 1 and 30 give
  // 20. At 10 frames there is a start and a release with no hold between.
  for (const Case c : {Case{0, "tap"}, Case{5, "tap"}, Case{9, "tap"}, Case{10, "holdStart release"},
                       Case{11, "holdStart hold x1 release"}, Case{30, "holdStart hold x20 release"}}) {
    // Earlier buttons stay in the scene and share this log, so it is emptied before each case.
    log.clear();
    TwHoldableButton& b = MakeButton();
    b.OnPointerDown();
    EXPECT_TRUE(b.IsPressing());
    Frames(c.framesPressed);
    b.OnPointerUp();
    EXPECT_FALSE(b.IsPressing());
    Frames(5);  // nothing after the release
    EXPECT_EQ(Summary(), c.events) << "pressed for " << c.framesPressed << " frames";
  }
}

TEST_F(TwHoldableButtonTest, DisablingEndsAPressButAnIdleButtonStaysSilent) {
  TwHoldableButton& b = MakeButton();
  b.SetEnabled(false);
  b.SetEnabled(true);
  EXPECT_EQ(Summary(), "");

  b.OnPointerDown();
  Frames(15);
  b.SetEnabled(false);
  // Disabling raises the release itself. Of the 15 frames, the tenth starts the hold and the last
  // five each raise one.
  EXPECT_EQ(Summary(), "holdStart hold x5 release");
  b.OnPointerUp();  // the release that follows finds no press
  Frames(5);
  EXPECT_EQ(Summary(), "holdStart hold x5 release");
}

TEST_F(TwHoldableButtonTest, ARepeatedPointerDownStartsThePressOver) {
  TwHoldableButton& b = MakeButton();
  b.OnPointerDown();
  Frames(8);
  b.OnPointerDown();
  Frames(8);  // 16 frames in all, but only 8 since the last press
  b.OnPointerUp();
  EXPECT_EQ(Summary(), "tap");
}

TEST_F(TwHoldableButtonTest, DebugModeLogsEachEventWithTheObjectName) {
  TwHoldableButton& b = MakeButton();
  b.debugMode = true;
  std::ostringstream captured;
  // The old buffer is kept and put back before captured goes out of scope; otherwise clog would be
  // left with a destroyed buffer.
  std::streambuf* original = std::clog.rdbuf(captured.rdbuf());
  b.OnPointerDown();
  Frames(11);
  b.OnPointerUp();
  // No frame runs during this second press, so it ends as a tap.
  b.OnPointerDown();
  b.OnPointerUp();
  std::clog.rdbuf(original);
  EXPECT_EQ(captured.str(),
            "Jump button hold start\nJump button hold\nJump button hold release\nJump button tap\n");
}

}  // namespace
}  // namespace framework::test
