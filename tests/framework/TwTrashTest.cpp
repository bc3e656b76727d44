/*
 * Checks where a spent object goes. TwTrash is a system of the scene that passes the object to the
 * installed bin, or deactivates it if there is none; TimedDisable takes the same route once its
 * delay has passed.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "framework/TimedDisable.h"
#include "framework/TwTrash.h"

namespace framework::test {
namespace {

using Tidewell::TwTrash;

class TwTrashTest : public FrameworkFixture {};

TEST_F(TwTrashTest, DisposeGoesToTheSceneBinOrElseDeactivates) {
  enum class Bin { None, Installed, Cleared, Destroyed, OtherCleared };
  struct Case {
    Bin bin;
    bool received;
  };
  for (const Case c : {Case{Bin::None, false}, Case{Bin::Installed, true}, Case{Bin::Cleared, false},
                       Case{Bin::Destroyed, false}, Case{Bin::OtherCleared, true}}) {
    // A fresh scene for each case, so a bin installed in one cannot receive the object of another.
    engine::Scene local;
    RecordingBin& bin = local.CreateObject("bin").AddComponent<RecordingBin>();
    RecordingBin& other = local.CreateObject("other").AddComponent<RecordingBin>();
    if (c.bin != Bin::None) bin.Install();
    if (c.bin == Bin::Cleared) local.GetSystem<TwTrash>().ClearBin(&bin);
    // Clearing with a bin that is not the installed one must leave the installed one in place.
    if (c.bin == Bin::OtherCleared) local.GetSystem<TwTrash>().ClearBin(&other);
    if (c.bin == Bin::Destroyed) local.Destroy(bin.Object());
    engine::SceneObject& spent = local.CreateObject("spent");

    TwTrash::Dispose(spent);

    const int index = static_cast<int>(c.bin);
    // The reference to a destroyed bin is dangling, so that case checks the spent object alone.
    if (c.bin != Bin::Destroyed) {
      EXPECT_EQ(bin.received.size(), c.received ? 1u : 0u) << "case " << index;
    }
    // Without a bin the object still leaves play; a bin decides for itself what to do with it.
    EXPECT_EQ(spent.ActiveSelf(), c.received) << "case " << index;
  }
}

TEST_F(TwTrashTest, TimedDisableTrashesItsObjectItsTimeAfterItsFirstFrame) {
  RecordingBin& bin = Spawn<RecordingBin>("bin");
  bin.Install();
  TimedDisable& timed = Spawn<TimedDisable>("effect", [](TimedDisable& t) { t.TimeBeforeDisable = 0.5f; });
  Frames(25);  // Start came with the first frame, at 0.02 s: due at 0.52 s
  EXPECT_TRUE(bin.received.empty());
  Frames(1);
  ASSERT_EQ(bin.received.size(), 1u);
  EXPECT_EQ(bin.received[0].Get(), &timed.Object());

  // Deactivated before its time: it never fires.
  TimedDisable& early = Spawn<TimedDisable>("early", [](TimedDisable& t) { t.TimeBeforeDisable = 0.1f; });
  Frames(1);
  early.Object().SetActive(false);
  // The early object would be due at 0.12 s, 0.1 s after its first frame. These 0.4 s run well
  // past that.
  Frames(20);
  EXPECT_EQ(bin.received.size(), 1u);
}

}  // namespace
}  // namespace framework::test
