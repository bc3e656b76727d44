#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {

bool IsHitTarget(const SceneObject& object) {
  if (!object.GetComponent<UiRect>()) return false;
  const Image* image = object.GetComponent<Image>();
  if (image && image->Enabled() && image->RaycastTarget()) return true;
  const Button* button = object.GetComponent<Button>();
  return button && button->Enabled();
}

// Hit targets of one canvas in drawing order (depth first, children in order). Stops at nested
// canvases (they are tested on their own) and at groups that let raycasts through.
void CollectTargets(SceneObject& object, bool isRoot, std::vector<SceneObject*>& out) {
  if (!object.ActiveInHierarchy()) return;
  if (!isRoot && object.GetComponent<Canvas>()) return;
  std::vector<CanvasGroup*> groups;
  object.GetComponents(groups);
  for (const CanvasGroup* g : groups) {
    if (g->Enabled() && !g->BlocksRaycasts()) return;
  }
  if (IsHitTarget(object)) out.push_back(&object);
  for (Transform* child : object.GetTransform().Children()) CollectTargets(child->Object(), false, out);
}

}  // namespace

UiSystem::UiSystem(Scene& scene) : scene_(scene) {}

ScreenRect UiSystem::RectOf(const UiRect& rect) const {
  return rect.GetRect(screenSize_);
}

std::vector<Canvas*> UiSystem::CanvasesTopFirst() const {
  std::vector<Canvas*> canvases;
  for (Canvas* c : scene_.FindComponents<Canvas>()) {
    if (c->IsActiveAndEnabled() && c->RenderMode() == CanvasRenderMode::ScreenSpace) canvases.push_back(c);
  }
  std::reverse(canvases.begin(), canvases.end());  // later in the scene is drawn later
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->SortOrder() > b->SortOrder(); });
  return canvases;
}

SceneObject* UiSystem::Raycast(const Vec2& pixels) const {
  return RaycastIn(CanvasesTopFirst(), pixels);
}

SceneObject* UiSystem::RaycastIn(const std::vector<Canvas*>& canvasesTopFirst, const Vec2& pixels) const {
  std::vector<SceneObject*> targets;
  for (Canvas* canvas : canvasesTopFirst) {
    // Groups above the canvas object count too.
    if (const Transform* parent = canvas->GetTransform().Parent();
        parent && !CanvasGroup::AllowsRaycasts(parent->Object())) {
      continue;
    }
    targets.clear();
    CollectTargets(canvas->Object(), true, targets);
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
      if ((*it)->GetComponent<UiRect>()->GetRect(screenSize_).Contains(pixels)) return *it;
    }
  }
  return nullptr;
}

void UiSystem::AddCanvas(Canvas& canvas) {
  knownCanvases_.erase(std::remove_if(knownCanvases_.begin(), knownCanvases_.end(),
                                      [&](const Ref<Canvas>& r) { return !r.Get() || r.Get() == &canvas; }),
                       knownCanvases_.end());
  knownCanvases_.emplace_back(&canvas);
}

Canvas* UiSystem::FocusScope(std::vector<UiFocus::Target>& targets) const {
  targets.clear();
  const float screenArea = screenSize_.x * screenSize_.y;
  std::vector<SceneObject*> hits;
  // The screen-space canvases up now, topmost first (equal orders: the later to wake first).
  std::vector<Canvas*> canvases;
  for (const Ref<Canvas>& ref : knownCanvases_) {
    Canvas* c = ref.Get();
    if (c && c->IsActiveAndEnabled() && c->RenderMode() == CanvasRenderMode::ScreenSpace)
      canvases.push_back(c);
  }
  std::reverse(canvases.begin(), canvases.end());
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->SortOrder() > b->SortOrder(); });
  // The hit targets of each canvas looked at so far, top first, with their rectangles: a button is
  // pressable when the first of them under its centre leads to it.
  struct Hit {
    SceneObject* object;
    ScreenRect rect;
  };
  std::vector<Hit> above;  // every canvas down to the one being looked at, top first
  for (Canvas* canvas : canvases) {
    if (const Transform* parent = canvas->GetTransform().Parent();
        parent && !CanvasGroup::AllowsRaycasts(parent->Object())) {
      continue;
    }
    hits.clear();
    CollectTargets(canvas->Object(), true, hits);
    bool modal = false;
    const size_t mine = above.size();
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {  // drawn last first
      const ScreenRect r = (*it)->GetComponent<UiRect>()->GetRect(screenSize_);
      modal = modal || r.size.x * r.size.y >= 0.5f * screenArea;
      above.push_back(Hit{*it, r});
    }
    if (!modal) continue;
    for (size_t i = mine; i < above.size(); ++i) {
      const Hit& hit = above[i];
      Button* button = hit.object->GetComponent<Button>();
      if (!button || !button->Enabled() || !button->IsInteractable()) continue;
      const Vec2 centre = hit.rect.Center();
      const auto top =
          std::find_if(above.begin(), above.end(), [&](const Hit& h) { return h.rect.Contains(centre); });
      if (top == above.end() || ButtonFor(top->object) != button)
        continue;  // covered: the pointer cannot press it
      targets.push_back(UiFocus::Target{button, hit.rect});
    }
    // In drawing order, as the menu lays them out.
    std::reverse(targets.begin(), targets.end());
    return canvas;
  }
  return nullptr;
}

Button* UiSystem::ButtonFor(SceneObject* target) {
  for (Transform* t = target ? &target->GetTransform() : nullptr; t; t = t->Parent()) {
    if (Button* b = t->Object().GetComponent<Button>(); b && b->Enabled()) return b;
    if (t->Object().GetComponent<Canvas>()) break;  // a press stays within its canvas
  }
  return nullptr;
}

Ref<Button> UiSystem::TakePress(int32_t pointer) {
  for (auto it = presses_.begin(); it != presses_.end(); ++it) {
    if (it->pointer == pointer) {
      Ref<Button> b = it->button;
      presses_.erase(it);
      return b;
    }
  }
  return nullptr;
}

void UiSystem::PointerDown(int32_t pointer, const Vec2& pixels) {
  PointerDownOn(pointer, Raycast(pixels));
}

void UiSystem::PointerUp(int32_t pointer, const Vec2& pixels) {
  // Only a pointer with an open press needs the hit test.
  for (const Press& p : presses_) {
    if (p.pointer == pointer) {
      PointerUpOn(pointer, Raycast(pixels));
      return;
    }
  }
}

void UiSystem::PointerDownOn(int32_t pointer, SceneObject* target) {
  PointerCancel(pointer);  // a second press of one pointer without its release: forget the first
  Button* button = ButtonFor(target);
  if (!button || !button->IsInteractable()) return;
  presses_.push_back(Press{pointer, Ref<Button>(button)});
  button->OnPointerDown();
}

void UiSystem::PointerUpOn(int32_t pointer, SceneObject* target) {
  Button* button = TakePress(pointer).Get();
  if (!button || !button->IsPressed()) return;  // disabling it meanwhile forgot the press
  button->OnPointerUp();
  if (ButtonFor(target) == button) button->Click();
}

void UiSystem::PointerCancel(int32_t pointer) {
  if (Button* button = TakePress(pointer).Get()) button->OnPointerUp();
}

void UiSystem::BeforeUpdate(float /*deltaTime*/) {
  ReadInput();
}

void UiSystem::ReadInput() {
  const Input* input = scene_.GetServices().input;
  if (!input) return;
  if (inputSeen_ && input->FrameIndex() == inputFrame_) return;  // this input frame was read already
  inputSeen_ = true;
  inputFrame_ = input->FrameIndex();

  const Vec2 at = input->PointerPosition();
  const bool down = input->PointerDown();
  const bool up = input->PointerUp();
  if (up) PointerUp(kMousePointer, at);  // the release of a press from an earlier frame
  if (down) PointerDown(kMousePointer, at);
  if (down && up && !input->PointerHeld()) PointerUp(kMousePointer, at);  // a tap within the frame

  const std::vector<Touch> touches = input->Touches();  // a response may feed the input meanwhile
  for (const Touch& t : touches) {
    if (t.beganThisFrame) PointerDown(t.id, t.startPosition);
    if (t.phase == TouchPhase::Ended) PointerUp(t.id, t.position);
    if (t.phase == TouchPhase::Canceled) PointerCancel(t.id);
  }

  // Looking for a menu walks the canvases: done in every frame while one holds the focus or a key asks
  // for it; else, while watched, now and then (a menu that comes up is focused within kFocusLookFrames),
  // and not at all unwatched (headless play pays nothing for it).
  const NavReader::Command command = nav_.Read(*input);
  const bool asked = command.step != Vec2(0, 0) || command.submit || command.cancel;
  if (!asked && !focus_.Focused() && (!focusWatched_ || ++framesSinceFocusLook_ < kFocusLookFrames)) return;
  framesSinceFocusLook_ = 0;
  std::vector<UiFocus::Target> targets;
  Canvas* scope = FocusScope(targets);
  focus_.Update(scope, targets, command);
}

}  // namespace engine
