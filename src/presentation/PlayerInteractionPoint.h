#pragma once

#include <cstdint>

#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "presentation/IInteractable.h"

class ImageFiller;
namespace engine {
class Collider;
}

// A stand-and-wait spot: once the keeper has stayed inside for `duration` seconds it triggers its
// interactable (once per stay) and raises OnFinish. A keeper who steps in while the interactable says
// no is ignored for that stay. The keeper is the collider with a CharacterController; scenes may also
// call the three trigger operations themselves.
class PlayerInteractionPoint : public engine::Component {
 public:
  static void Describe(engine::Describer<PlayerInteractionPoint>& d);

  // --- settings ---
  float duration = 2;                // seconds the keeper must stay inside
  bool _useFillImage = true;         // show a filling ring while waiting
  engine::Ref<ImageFiller> imgFill;  // the ring; optional
  float _fillRate = 1.4f;            // ring value per second inside (the ring clamps it to its maximum)

  engine::Event<> OnFinish;  // the interaction fired

  // The thing to trigger; none: only OnFinish is raised.
  void Init(IInteractable* interactable) { _interactable.Reset(interactable); }

  void OnPlayerEnterTrigger();
  // Once per fixed step while the keeper is inside.
  void OnPlayerStaysInTrigger();
  void OnPlayerExitTrigger();

  // --- read-only state ---
  IInteractable* Interactable() const { return _interactable.Get(); }
  float Counter() const { return counter; }
  bool IsFinished() const { return isFinished; }

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  // Hidden, it hears no exit: the stay ends here, so a point shown again under the keeper counts afresh.
  void OnDisable() override;

 private:
  // False when an interactable is set and refuses.
  bool Allows() const;
  ImageFiller* Ring() const;
  static bool IsKeeper(const engine::Collider& other);

  engine::Ref<IInteractable> _interactable;
  bool isFinished = false;
  float counter = 0;  // seconds inside during this stay
  int64_t _counterTicks = 0;
};
