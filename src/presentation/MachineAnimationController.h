#pragma once

#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "engine/data/ResponseList.h"

namespace engine {
class Animator;
}

// The shrink machine's pipes: idle from the start, active while the machine works.
class MachineAnimationController : public engine::Component {
 public:
  static void Describe(engine::Describer<MachineAnimationController>& d);

  // --- settings ---
  std::vector<engine::Ref<engine::Animator>> pipes;
  std::string idleAnim;    // state played while the machine rests
  std::string activeAnim;  // state played while it works
  engine::ResponseList onPlay;
  engine::ResponseList onStop;

  // Every pipe plays activeAnim, then onPlay.
  void StartPipes();
  // Every pipe plays idleAnim, then onStop.
  void StopPipes();

  // As StopPipes.
  void Start() override;

 private:
  void PlayAll(const std::string& state);
};
