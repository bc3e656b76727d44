// Every UI and designer-tween type reads its settings from a scene and dumps them back unchanged.

#include <string>

#include "UiTestSupport.h"
#include "engine/anim/TweenAnimation.h"
#include "engine/data/Dump.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace engine::test {
namespace {

// Loads a scene full of non-default settings, dumps it, loads the dump into a second scene and
// requires both dumps to match. The comparison is dump against dump, so a value may be spelled
// differently in the text above without failing. Spot checks between the first load and the first
// dump tie the loaded objects to that text.
TEST_F(UiScene, EverySettingSurvivesALoadDumpLoad) {
  Build(R"([
    {"id": "c", "name": "C", "components": [
      {"$type": "Canvas", "renderMode": "WorldSpace", "sortOrder": 3, "referenceResolution": [800, 600],
       "matchWidthOrHeight": 0.25},
      {"$type": "CanvasGroup", "alpha": 0.5, "interactable": false, "blocksRaycasts": false}],
     "children": [
      {"id": "bar", "name": "Bar", "components": [
        {"$type": "UiRect", "anchor": [0, 1], "pivot": [0.25, 0.75], "size": [300, 40], "offset": [12, -8]},
        {"$type": "Image", "sprite": "ui/bar", "color": [1, 0.5, 0.25, 0.75], "fillAmount": 0.9,
         "fillMethod": "Radial", "raycastTarget": false},
        {"$type": "TextLabel", "text": "3/5", "color": "#336699", "fontSize": 20, "alignment": "Right"},
        {"$type": "Slider", "minValue": 1, "maxValue": 6, "value": 3, "wholeNumbers": true, "fillImage": "#bar:Image"},
        {"$type": "Button", "interactable": false, "onClick": [{"target": "#log:Recorder", "call": "Note", "arg": "x"}],
         "onPointerDown": [{"target": "#log:Recorder", "call": "Note", "arg": "d"}], "onPointerUp": []},
        {"$type": "TweenAnimation", "id": "pulse", "kind": "Scale", "to": [1.5, 1.5, 1], "duration": 0.3,
         "delay": 0.1, "ease": "OutElastic", "curve": [[0, 0, 0, 1], [1, 1, 1, 0]], "loops": -1,
         "loopType": "Yoyo", "autoplay": false, "unscaledTime": true}]}]},
    {"id": "log", "name": "Log", "components": [{"$type": "Recorder"}]}
  ])");
  // Spot checks that the settings arrived (a dump of defaults would round-trip too).
  EXPECT_EQ(Get<Image>("Bar").GetFillMethod(), FillMethod::Radial);
  // The image's own fillAmount of 0.9 does not survive the load, because the slider that names it
  // as fillImage overwrites it.
  EXPECT_FLOAT_EQ(Get<Image>("Bar").FillAmount(), 0.4f);  // driven by the slider: (3 - 1) / (6 - 1)
  // The "#bar:Image" reference must resolve to the very component on the same object, hence the
  // comparison of addresses.
  EXPECT_EQ(Get<Slider>("Bar").FillImage(), &Get<Image>("Bar"));
  EXPECT_EQ(Get<TweenAnimation>("Bar").ease, Ease::OutElastic);

  const nlohmann::json first = DumpScene(scene_, UiTestRegistry());
  // An empty scene, so whatever the second dump holds can have come only from the first.
  Scene again;
  Diagnostics faults;
  ASSERT_TRUE(LoadSceneJson(again, assets_, first, "scenes/Dump.json", "Ui", faults)) << faults.Format();
  EXPECT_EQ(DumpScene(again, UiTestRegistry()), first);
}

}  // namespace
}  // namespace engine::test
