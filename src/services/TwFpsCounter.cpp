#include "services/TwFpsCounter.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace Tidewell {

namespace {
// Drawing order of the label: higher is further behind (immediate-mode depth).
constexpr int32_t kDrawingOrder = 2;
// Immediate-mode labels are drawn over the whole HUD: their canvases sort above every canvas a scene
// places (the HUD's go up to 100), and among themselves a higher drawing order sorts further down.
constexpr int32_t kImmediateModeSortOrder = 1000;
}  // namespace

void TwFpsCounter::Describe(engine::Describer<TwFpsCounter>& /*d*/) {}

void TwFpsCounter::Start() {
  StartRoutine(Measure());
}

engine::Routine TwFpsCounter::Measure() {
  MakeLabelView();
  while (true) {
    if (GetTime().TimeScale() != 1.0f) {
      label = "Pause";
      co_await WaitRealSeconds(0.5);
      continue;
    }
    co_await WaitRealSeconds(0.1);
    const float frameTime = GetTime().DeltaTime();
    count = frameTime > 0.0f ? 1.0f / frameTime : 0.0f;
    // Nearest integer, a tie to the even neighbour (the default rounding mode).
    label = fmt::format("FPS :{:.0f}", std::nearbyint(count));
    co_await WaitRealSeconds(0.5);
  }
}

// Waits in wall-clock time: at a time scale of 0 game time stands still, and the label must still
// come round to reading "Pause".
engine::WaitUntil TwFpsCounter::WaitRealSeconds(double seconds) const {
  const double until = GetTime().RealTime() + seconds;
  return engine::WaitUntil{[this, until] { return GetTime().RealTime() >= until; }};
}

void TwFpsCounter::MakeLabelView() {
  if (_labelView) return;
  engine::SceneObject& root = GetScene().CreateObject("FpsCanvas", &GetTransform());
  engine::Canvas& canvas = root.AddComponent<engine::Canvas>();
  canvas.SetRenderMode(engine::CanvasRenderMode::ScreenSpace);
  canvas.SetSortOrder(kImmediateModeSortOrder - kDrawingOrder);  // a higher sort order is drawn above
  canvas.SetReferenceResolution({0, 0});  // no reference resolution: one layout unit is one pixel
  engine::SceneObject& view = GetScene().CreateObject("FpsLabel", &root.GetTransform());
  engine::UiRect& rect = view.AddComponent<engine::UiRect>();
  rect.SetAnchor({0, 0});
  rect.SetPivot({0, 0});
  rect.SetOffset({40, 40});
  rect.SetSize({100, 25});
  engine::TextLabel& text = view.AddComponent<engine::TextLabel>();
  text.SetFontSize(20);
  text.SetAlignment(engine::TextAlignment::Left);
  _labelView.Reset(&text);
}

void TwFpsCounter::LateUpdate(float /*deltaTime*/) {
  if (engine::TextLabel* view = _labelView.Get()) view->SetText(label);
}

}  // namespace Tidewell
