#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/data/RegistryFwd.h"
#include "engine/ui/TextLabel.h"

namespace Tidewell {

// A frame-rate label for developers: "FPS :" and the frames per second, measured every 0.6 seconds of
// wall-clock time; "Pause" while the time scale is not 1 (checked every 0.5 seconds then). Drawn at
// the top left of the screen (x 40, y 40, 100 x 25 pixels, font size 20), over the HUD like any
// immediate-mode label (behind those of a lower drawing order): at start it adds child objects, a
// screen canvas holding the text label.
class TwFpsCounter : public engine::Component {
 public:
  static void Describe(engine::Describer<TwFpsCounter>& d);

  // The text shown; empty until the first measurement.
  const std::string& Label() const { return label; }
  // The last measured frames per second (0 before the first measurement).
  float Count() const { return count; }
  // The text label that shows Label(); null before start.
  engine::TextLabel* LabelView() const { return _labelView.Get(); }

  void Start() override;
  void LateUpdate(float deltaTime) override;

 private:
  engine::Routine Measure();
  engine::WaitUntil WaitRealSeconds(double seconds) const;
  void MakeLabelView();

  std::string label;
  float count = 0.0f;
  engine::Ref<engine::TextLabel> _labelView;
};

}  // namespace Tidewell
