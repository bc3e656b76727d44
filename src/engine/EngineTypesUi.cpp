/*
 * Registers the UI components, the tween animation component and the enumerations their settings
 * use, under the names that data spells out. Enumerations are entered first and components after
 * them. Most tables are written out pair by pair, but the key table is generated from the input
 * key list.
 */
#include "engine/anim/TweenAnimation.h"
#include "engine/anim/TweenTypes.h"
#include "engine/data/Registry.h"
#include "engine/input/InputTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTypes.h"

// Sits in the global namespace and is declared by hand in EngineTypes.cpp, so a change of name or
// parameters has to be made there as well. The using directive stays inside the function to keep
// engine names out of the global scope.
void RegisterUiTypes(engine::TypeRegistry& r) {
  using namespace engine;
  // Enumerations first: the components' settings read them by name.
  r.Enum<Ease>("Ease", {{"Linear", Ease::Linear},          {"InSine", Ease::InSine},
                        {"OutSine", Ease::OutSine},        {"InOutSine", Ease::InOutSine},
                        {"InQuad", Ease::InQuad},          {"OutQuad", Ease::OutQuad},
                        {"InOutQuad", Ease::InOutQuad},    {"InCubic", Ease::InCubic},
                        {"OutCubic", Ease::OutCubic},      {"InOutCubic", Ease::InOutCubic},
                        {"InQuart", Ease::InQuart},        {"OutQuart", Ease::OutQuart},
                        {"InOutQuart", Ease::InOutQuart},  {"InQuint", Ease::InQuint},
                        {"OutQuint", Ease::OutQuint},      {"InOutQuint", Ease::InOutQuint},
                        {"InExpo", Ease::InExpo},          {"OutExpo", Ease::OutExpo},
                        {"InOutExpo", Ease::InOutExpo},    {"InCirc", Ease::InCirc},
                        {"OutCirc", Ease::OutCirc},        {"InOutCirc", Ease::InOutCirc},
                        {"InBack", Ease::InBack},          {"OutBack", Ease::OutBack},
                        {"InOutBack", Ease::InOutBack},    {"InElastic", Ease::InElastic},
                        {"OutElastic", Ease::OutElastic},  {"InOutElastic", Ease::InOutElastic},
                        {"InBounce", Ease::InBounce},      {"OutBounce", Ease::OutBounce},
                        {"InOutBounce", Ease::InOutBounce}});
  // This table and the hand-written ones around it do not follow their enums by themselves: an
  // enumerator added in a header stays unknown to data until its pair is added here.
  r.Enum<LoopType>("LoopType", {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}});
  r.Enum<TweenAnimationKind>("TweenAnimationKind", {{"Move", TweenAnimationKind::Move},
                                                    {"LocalMove", TweenAnimationKind::LocalMove},
                                                    {"Scale", TweenAnimationKind::Scale},
                                                    {"Rotate", TweenAnimationKind::Rotate},
                                                    {"LocalRotate", TweenAnimationKind::LocalRotate}});
  r.Enum<CanvasRenderMode>("CanvasRenderMode", {{"ScreenSpace", CanvasRenderMode::ScreenSpace},
                                                {"WorldSpace", CanvasRenderMode::WorldSpace}});
  r.Enum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                    {"Vertical", FillMethod::Vertical},
                                    {"Radial", FillMethod::Radial}});
  r.Enum<TextAlignment>(
      "TextAlignment",
      {{"Left", TextAlignment::Left}, {"Center", TextAlignment::Center}, {"Right", TextAlignment::Right}});
  // KEEPER_INPUT_KEYS applies the helper macro to its key names. For a name K the helper gives the
  // pair {"K", Key::K}, so the text and the enumerator cannot drift apart. The helper is undefined
  // straight after use to keep it from reaching later code.
  r.Enum<Key>("Key", {
#define KEEPER_REGISTER_KEY(name) {#name, Key::name},
                         KEEPER_INPUT_KEYS(KEEPER_REGISTER_KEY)
#undef KEEPER_REGISTER_KEY
                     });

  // Components come after all the enumerations above, so a setting that names one of them finds it
  // registered.
  r.Component<Canvas>("Canvas");
  r.Component<UiRect>("UiRect");
  r.Component<Image>("Image");
  r.Component<TextLabel>("TextLabel");
  r.Component<Slider>("Slider");
  r.Component<CanvasGroup>("CanvasGroup");
  r.Component<Button>("Button");
  r.Component<TweenAnimation>("TweenAnimation");
}
