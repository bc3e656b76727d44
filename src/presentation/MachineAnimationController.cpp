/*
 * Switches a group of pipe animators between an idle and an active state and runs the matching
 * response list after each switch. Start goes through StopPipes, so the onStop responses also run
 * once at the beginning, before any StartPipes call from outside is needed.
 */
#include "presentation/MachineAnimationController.h"

#include "engine/anim/Animator.h"
#include "engine/data/Registry.h"

void MachineAnimationController::Describe(engine::Describer<MachineAnimationController>& d) {
  d.Field("pipes", &MachineAnimationController::pipes)
      .Field("idleAnim", &MachineAnimationController::idleAnim)
      .Field("activeAnim", &MachineAnimationController::activeAnim)
      .Field("onPlay", &MachineAnimationController::onPlay)
      .Field("onStop", &MachineAnimationController::onStop)
      .Operation("StartPipes", &MachineAnimationController::StartPipes)
      .Operation("StopPipes", &MachineAnimationController::StopPipes);
}

void MachineAnimationController::Start() {
  StopPipes();
}

void MachineAnimationController::StartPipes() {
  PlayAll(activeAnim);
  onPlay.Invoke();
}

void MachineAnimationController::StopPipes() {
  PlayAll(idleAnim);
  onStop.Invoke();
}

void MachineAnimationController::PlayAll(const std::string& state) {
  for (const engine::Ref<engine::Animator>& pipe : pipes) {
    // An empty pipe reference is skipped and the others still play.
    if (engine::Animator* animator = pipe.Get()) animator->Play(state);
  }
}
