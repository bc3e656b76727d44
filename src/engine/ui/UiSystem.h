#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Button;
class Canvas;
class UiRect;

// The scene's UI pointer handling: reached through scene.GetSystem<UiSystem>() (every Canvas makes
// sure it exists). It hit-tests screen-space canvases and turns pointer presses into button events.
//
// Hit test: canvases by sort order, highest first (equal orders: the later in the scene first);
// inside one, the elements drawn last (later in a depth-first walk) first. A hit target is an
// active object with a UiRect and an enabled Image with raycastTarget or an enabled Button, not
// under a canvas group that lets raycasts through. The first target under the point takes the
// pointer, whether or not it is a button: a full-screen image blocks everything below it.
//
// Events: a press goes to the nearest Button on the target or its ancestors (within its canvas);
// the release of that pointer goes to the same button, wherever it happens, and clicks it when the
// pointer is released over it.
//
// Each frame, before Update, it reads Services::input (when there is one) once per input frame: the
// left pointer button as pointer kMousePointer and each touch by its id; then the keys and the gamepad
// for the focus of the popup or menu that is up (see UiFocus).
class UiSystem final : public SceneSystem {
 public:
  static constexpr int32_t kMousePointer = -1;

  explicit UiSystem(Scene& scene);

  // The pixel size of the screen the UI is laid out on (the front end sets it; 1080 x 1920 until then).
  Vec2 ScreenSize() const { return screenSize_; }
  void SetScreenSize(const Vec2& pixels) { screenSize_ = pixels; }
  // The rectangle of `rect` on the current screen.
  ScreenRect RectOf(const UiRect& rect) const;

  // The topmost hit target at `pixels`; null when the point is over no UI.
  SceneObject* Raycast(const Vec2& pixels) const;
  bool IsOverUi(const Vec2& pixels) const { return Raycast(pixels) != nullptr; }

  // Pointer `pointer` (a touch id, or kMousePointer) went down / up at `pixels`.
  void PointerDown(int32_t pointer, const Vec2& pixels);
  void PointerUp(int32_t pointer, const Vec2& pixels);
  // The same for a target found elsewhere (a world-space canvas hit by the renderer); null: nothing hit.
  void PointerDownOn(int32_t pointer, SceneObject* target);
  void PointerUpOn(int32_t pointer, SceneObject* target);
  // Releases the pointer's button without a click (a cancelled touch).
  void PointerCancel(int32_t pointer);

  // The keyboard and gamepad focus, as of the last input frame read. It is looked for when a key or
  // gamepad button asks for it, and, while watched (a window that draws it), as soon as a menu comes up.
  const UiFocus& Focus() const { return focus_; }
  void SetFocusWatched(bool watched) { focusWatched_ = watched; }
  // The popup or menu that takes the focus now (see UiFocus), and its buttons that can take it; null
  // when none is up.
  Canvas* FocusScope(std::vector<UiFocus::Target>& targets) const;

  // Canvases tell the system of themselves when they wake (the focus looks through these rather than
  // through the whole scene).
  void AddCanvas(Canvas& canvas);

  void BeforeUpdate(float deltaTime) override;
  void OnUnload() override {
    presses_.clear();
    focus_.Clear();
    knownCanvases_.clear();
  }

 private:
  struct Press {
    int32_t pointer;
    Ref<Button> button;
  };
  static Button* ButtonFor(SceneObject* target);
  std::vector<Canvas*> CanvasesTopFirst() const;
  SceneObject* RaycastIn(const std::vector<Canvas*>& canvasesTopFirst, const Vec2& pixels) const;
  Ref<Button> TakePress(int32_t pointer);
  void ReadInput();

  Scene& scene_;
  Vec2 screenSize_{1080, 1920};
  std::vector<Press> presses_;              // open presses, in the order they began
  std::vector<Ref<Canvas>> knownCanvases_;  // in the order they woke; gone ones are dropped when seen
  UiFocus focus_;
  NavReader nav_;
  bool focusWatched_ = false;
  static constexpr int kFocusLookFrames = 8;
  int framesSinceFocusLook_ = kFocusLookFrames;  // the first input frame looks
  bool inputSeen_ = false;
  uint64_t inputFrame_ = 0;  // the input frame last read
};

}  // namespace engine
