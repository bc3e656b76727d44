#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "engine/data/ResponseList.h"
#include "engine/input/InputTypes.h"

namespace Tidewell {

// One keyboard binding: what a key does as it goes down, while it is held and as it comes up.
struct TwKeyBind {
  std::string name;  // for designers; nothing reads it
  engine::Key keyCode = engine::Key::None;
  engine::ResponseList onKeyDown;     // the frame the key went down
  engine::ResponseList onKeyPressed;  // every frame it is held, the first one included
  engine::ResponseList onKeyUp;       // the frame it came up

  static void Describe(engine::Describer<TwKeyBind>& d);
};

// Developer key bindings. Every frame, for each bind in list order: down, then held, then up, each
// invoking its responses (a key pressed and released within one frame gives down and up, not held).
// Without an input service it does nothing.
class TwKeyInputManager : public engine::Component {
 public:
  static void Describe(engine::Describer<TwKeyInputManager>& d);

  // --- settings ---
  std::vector<TwKeyBind> keyboardBinds;

  void Update(float deltaTime) override;
};

}  // namespace Tidewell
