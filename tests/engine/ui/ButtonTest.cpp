// Buttons: clicks through response lists and events, interactability, and pointer dispatch through
// the UiSystem (hit test, bubbling, blocking, sort order, input frames).

#include <functional>

#include "UiTestSupport.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiSystem.h"

namespace engine::test {
namespace {

using Notes_ = std::vector<std::string>;

// Drives buttons in a small two-canvas scene and compares the ordered notes they leave in a
// Recorder with what each gesture should produce. SetUp loads the scene afresh for each test, with
// the popup inactive, so the HUD takes the pointer until a test activates the popup. Clicks arrive
// by three routes: Click called directly, Tap feeding the UiSystem, and an Input object read while
// the scene ticks. The response lists write to the Recorder on the Log object, so the notes prove
// order as well as presence.
class Buttons : public UiScene {
 protected:
  void SetUp() override {
    // Popup comes first in the scene but its sort order puts it above the HUD.
    Build(R"([
      {"id": "popup", "name": "Popup", "active": false, "components": [{"$type": "Canvas", "sortOrder": 5},
        {"$type": "CanvasGroup"}],
       "children": [{"name": "Blocker", "components": [{"$type": "UiRect", "size": [1080, 1920]}, {"$type": "Image"}]}]},
      {"id": "hud", "name": "Hud", "components": [{"$type": "Canvas"}, {"$type": "CanvasGroup"}], "children": [
        {"name": "Play", "components": [
          {"$type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "offset": [100, 100], "size": [200, 100]},
          {"$type": "Image"},
          {"$type": "Button", "onClick": [{"target": "#log:Recorder", "call": "Note", "arg": "click"}],
           "onPointerDown": [{"target": "#log:Recorder", "call": "Note", "arg": "down"}],
           "onPointerUp": [{"target": "#log:Recorder", "call": "Note", "arg": "up"}]}],
         "children": [{"name": "Icon", "components": [
           {"$type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "offset": [10, 10], "size": [50, 50]},
           {"$type": "Image"}]}]},
        {"name": "Over", "components": [
          {"$type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "offset": [250, 100], "size": [100, 100]},
          {"$type": "Button", "onClick": [{"target": "#log:Recorder", "call": "Note", "arg": "over"}]}]}]},
      {"id": "log", "name": "Log", "components": [{"$type": "Recorder"}]}
    ])");
  }
  UiSystem& Ui() { return scene_.GetSystem<UiSystem>(); }
  // A press and release of the mouse at the two points.
  void Tap(Vec2 down, Vec2 up) {
    // The shared pointer id ties the release to the press, wherever the second point lies.
    Ui().PointerDown(UiSystem::kMousePointer, down);
    Ui().PointerUp(UiSystem::kMousePointer, up);
  }
};

// Play covers x 100 to 300 and y 100 to 200, Over x 250 to 350 at the same height, and Icon,
// nested in Play, 110 to 160 both ways. So (200, 180) hits Play alone.
const Vec2 kOnPlay{200, 180};
const Vec2 kOnIcon{120, 120};
const Vec2 kOnBoth{275, 150};  // Play and Over overlap; Over is drawn later
const Vec2 kNowhere{600, 900};

TEST_F(Buttons, ClickInvokesTheResponseListThenRaisesTheEventOnlyWhenInteractable) {
  Button& play = Get<Button>("Play");
  // Click goes straight to the click responses, so no "down" or "up" is expected, and the list's
  // note must come before this one.
  play.clicked.Add(Callback<>::Function([&] { Notes().push_back("event"); }));
  EXPECT_TRUE(play.Click());
  EXPECT_EQ(Notes(), (Notes_{"click", "event"}));

  SceneObject& object = play.Object();
  CanvasGroup& hudGroup = Get<CanvasGroup>("Hud");
  struct Case {
    const char* what;
    std::function<void(bool)> block;  // true: make it non-interactable; false: undo
  };
  // Each case undoes its own change, so one condition at a time stands in the way.
  const Case cases[] = {
      {"its own flag", [&](bool b) { play.SetInteractable(!b); }},
      {"the component disabled", [&](bool b) { play.SetEnabled(!b); }},
      {"the object inactive", [&](bool b) { object.SetActive(!b); }},
      {"a canvas group above it", [&](bool b) { hudGroup.SetInteractable(!b); }},
  };
  for (const Case& c : cases) {
    c.block(true);
    // Clearing here limits the emptiness check below to the direct Click and the full tap made
    // while blocked.
    Notes().clear();
    EXPECT_FALSE(play.IsInteractable()) << c.what;
    EXPECT_FALSE(play.Click()) << c.what;
    Tap(kOnPlay, kOnPlay);
    EXPECT_TRUE(Notes().empty()) << c.what;
    c.block(false);
    EXPECT_TRUE(play.IsInteractable()) << c.what;
  }
}

TEST_F(Buttons, PointerReleasedOverThePressedButtonClicksIt) {
  struct Case {
    const char* what;
    Vec2 down, up;
    Notes_ expected;
  };
  // Play hears "down" and "up" for its own press wherever the release lands, but a click also
  // needs the release over it. Over lists no down or up responses, so its own tap leaves just
  // "over".
  const Case cases[] = {
      {"press and release on it", kOnPlay, kOnPlay, {"down", "up", "click"}},
      {"released elsewhere: no click", kOnPlay, kNowhere, {"down", "up"}},
      {"pressed elsewhere: nothing", kNowhere, kOnPlay, {}},
      {"a child image without a button passes the press up", kOnIcon, kOnIcon, {"down", "up", "click"}},
      {"the element drawn later takes the pointer", kOnBoth, kOnBoth, {"over"}},
      {"pressed on one, released on the other: no click", kOnPlay, kOnBoth, {"down", "up"}},
  };
  for (const Case& c : cases) {
    Notes().clear();
    Tap(c.down, c.up);
    EXPECT_EQ(Notes(), c.expected) << c.what;
  }

  // Disabling a pressed button forgets the press: no release, no click when the pointer comes up.
  Notes().clear();
  Button& play = Get<Button>("Play");
  Ui().PointerDown(UiSystem::kMousePointer, kOnPlay);
  play.SetEnabled(false);
  // Enabled again before the release, so a missing "up" and click cannot be put down to a disabled
  // button: the press itself is gone.
  play.SetEnabled(true);
  Ui().PointerUp(UiSystem::kMousePointer, kOnPlay);
  EXPECT_EQ(Notes(), Notes_{"down"});
  EXPECT_FALSE(play.IsPressed());
}

TEST_F(Buttons, AHigherCanvasBlocksUnlessItsGroupLetsRaycastsThrough) {
  SceneObject& popup = *scene_.FindObject("Popup");
  popup.SetActive(true);
  // Blocker fills the screen and has an Image but no Button, so it wins the hit test and the tap
  // ends there instead of falling through to Play.
  EXPECT_EQ(Ui().Raycast(kOnPlay), scene_.FindObject("Blocker"));
  Tap(kOnPlay, kOnPlay);
  EXPECT_TRUE(Notes().empty());

  // The popup stays active; its group takes Blocker out of the hit test, which is why kNowhere
  // finds nothing below.
  Get<CanvasGroup>("Popup").SetBlocksRaycasts(false);
  EXPECT_EQ(Ui().Raycast(kOnPlay), scene_.FindObject("Play"));
  Tap(kOnPlay, kOnPlay);
  EXPECT_EQ(Notes(), (Notes_{"down", "up", "click"}));
  EXPECT_EQ(Ui().Raycast(kNowhere), nullptr);
}

TEST_F(Buttons, InputReachesButtonsOncePerInputFrame) {
  Input input;
  scene_.MutableServices().input = &input;

  // A tap within one input frame, seen by several scene frames.
  input.BeginFrame();
  input.SetPointer(kOnPlay);
  input.PressPointer();
  input.ReleasePointer();
  scene_.Tick(0.02);
  // This tick sees the same input frame again; delivering it twice would double the notes.
  scene_.Tick(0.02);
  EXPECT_EQ(Notes(), (Notes_{"down", "up", "click"}));

  // Held across frames, released in a later one.
  Notes().clear();
  input.BeginFrame();
  // The position set earlier carries over into the new input frame, so this press still lands on
  // Play.
  input.PressPointer();
  scene_.Tick(0.02);
  input.BeginFrame();
  // The pointer is still held but the frame brings no new press, so no second "down" may appear.
  scene_.Tick(0.02);
  EXPECT_EQ(Notes(), (Notes_{"down"}));
  input.BeginFrame();
  input.ReleasePointer();
  scene_.Tick(0.02);
  EXPECT_EQ(Notes(), (Notes_{"down", "up", "click"}));

  // Touches: one ends over the button, one is cancelled.
  Notes().clear();
  input.BeginFrame();
  input.BeginTouch(3, kOnPlay);
  scene_.Tick(0.02);
  input.BeginFrame();
  input.EndTouch(3, kOnPlay);
  scene_.Tick(0.02);
  input.BeginFrame();
  input.BeginTouch(4, kOnPlay);
  // The cancel ends the press with an "up" but no click, even though the touch never left the
  // button.
  input.CancelTouch(4);
  scene_.Tick(0.02);
  EXPECT_EQ(Notes(), (Notes_{"down", "up", "click", "down", "up"}));
}

}  // namespace
}  // namespace engine::test
