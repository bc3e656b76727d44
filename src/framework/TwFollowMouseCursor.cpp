/*
 * Drags a UI element towards the pointer and fades its canvas group in or out. Start sets the
 * opacity and looks up the element's rectangle, Toggle runs the fade as a routine, and Update
 * works in screen pixels before converting each step to layout units. Update does not consult
 * isEnabled, so the element follows the pointer even while faded out.
 */
#include "framework/TwFollowMouseCursor.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace Tidewell {

void TwFollowMouseCursor::Describe(engine::Describer<TwFollowMouseCursor>& d) {
  d.Field("startEnabled", &TwFollowMouseCursor::startEnabled)
      .Field("speed", &TwFollowMouseCursor::speed)
      .Field("canvasImage", &TwFollowMouseCursor::canvasImage, engine::Requirement::Required)
      .Field("speedFade", &TwFollowMouseCursor::speedFade)
      .Operation("Toggle", &TwFollowMouseCursor::Toggle);
}

void TwFollowMouseCursor::Start() {
  isEnabled = startEnabled;
  SetAlpha(isEnabled ? 1.0f : 0.0f);
  _rect.Reset(Object().GetComponent<engine::UiRect>());
}

void TwFollowMouseCursor::SetAlpha(float alpha) {
  if (engine::CanvasGroup* group = canvasImage.Get()) group->SetAlpha(alpha);
}

void TwFollowMouseCursor::Toggle() {
  // Two fades running together would both write the opacity, so the earlier one is stopped first.
  if (_fade) StopRoutine(_fade);
  _fade = StartRoutine(Fade(!isEnabled));
}

engine::Routine TwFollowMouseCursor::Fade(bool toVisible) {
  // Whole tenths: 0, 0.1 ... 0.9 on the way in, 1, 0.9 ... 0.1 on the way out.
  for (int step = 0; step < 10; ++step) {
    SetAlpha(static_cast<float>(toVisible ? step : 10 - step) / 10.0f);
    co_await engine::WaitSeconds{speedFade};
  }
  // The loop ends a tenth short of its goal, so the final opacity is set here, after 10 waits of
  // speedFade seconds.
  SetAlpha(toVisible ? 1.0f : 0.0f);
  isEnabled = toVisible;
}

void TwFollowMouseCursor::Update(float /*deltaTime*/) {
  const engine::Input* input = GetServices().input;
  engine::UiRect* element = _rect.Get();
  if (!input || !element) return;
  engine::UiSystem& ui = GetScene().GetSystem<engine::UiSystem>();
  const engine::ScreenRect rect = ui.RectOf(*element);
  // The pivot on screen, and pixels per layout unit of the offset (the rectangle's size in pixels
  // over its size in layout units times its own scale).
  const engine::Vec2 pivot = rect.min + rect.size * element->Pivot();
  const engine::Vec3 scale = GetTransform().LocalScale();
  // Absolute values, because a mirrored element has a negative scale but still covers a positive
  // size.
  const engine::Vec2 layoutSize = element->Size() * engine::Vec2(std::abs(scale.x), std::abs(scale.y));
  // For example, a width of 100 units at scale 2 that covers 400 pixels gives 400 / 200 = 2 pixels
  // per unit. An element without size falls back to 1.
  const engine::Vec2 unit(layoutSize.x > 0 ? rect.size.x / layoutSize.x : 1.0f,
                          layoutSize.y > 0 ? rect.size.y / layoutSize.y : 1.0f);

  const engine::Vec2 toPointer = input->PointerPosition() - pivot;
  const float distance = glm::length(toPointer);
  if (distance == 0.0f) return;
  // At most speed pixels per Update, whatever the frame time: 50 pixels away with speed 10 scales
  // the vector by 0.2. Within reach it takes the whole distance, so it never overshoots.
  const engine::Vec2 step = distance <= speed ? toPointer : toPointer * (speed / distance);
  // At 2 pixels per unit a step of 10 pixels adds 5 to the offset. A rectangle of zero pixels
  // gives unit 0, which must not be divided by.
  element->SetOffset(element->Offset() + engine::Vec2(unit.x > 0 ? step.x / unit.x : step.x,
                                                      unit.y > 0 ? step.y / unit.y : step.y));
}

}  // namespace Tidewell
