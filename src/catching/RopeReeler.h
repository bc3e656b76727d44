#pragma once

#include "catching/RopeChannels.h"
#include "core/EventChannels.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class FeedbackPlayer;
}
class AutoRotator;
class DragRope;
class DraggableItem;

// Spins the reel model on the keeper: at defaultSpeed at rest, faster after a shot, backwards a little
// when a rope comes loose, easing back to defaultSpeed by at most speedLerp per fixed step.
//
// A shot plays feedbackAddSpinPower and a detach plays feedbackSpinBackwards; each play of those
// feedbacks spins the reel (AddSpinPower / SpinBackwards). The two operations are also open to
// response lists.
class RopeReeler : public engine::Component {
 public:
  static void Describe(engine::Describer<RopeReeler>& d);

  // --- settings ---
  engine::Ref<AutoRotator> rotator;
  float defaultSpeed = 0;         // degrees per second about the reel's x axis, at rest
  float spinSpeedAddition = 900;  // degrees per second added by one AddSpinPower
  float speedLerp = 0;            // largest change of the spin speed per fixed step, degrees per second
  engine::Ref<engine::FeedbackPlayer> feedbackAddSpinPower;
  engine::Ref<engine::FeedbackPlayer> feedbackSpinBackwards;
  VoidEventChannelSO* _onRopeShootChannel = nullptr;
  RopeDraggableEventChannelSO* _onRopeDetachedItemChannel = nullptr;

  // currentVal.x += spinSpeedAddition.
  void AddSpinPower();
  // currentVal.x -= 0.5 x spinSpeedAddition.
  void SpinBackwards();

  engine::Vec3 CurrentValue() const { return currentVal; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate(float fixedDeltaTime) override;

 private:
  void OnShootRope();
  void OnRopeDetach(DragRope* rope, DraggableItem* item);
  void OnAddSpinPowerPlayed(const engine::FeedbackPlayer& feedback);
  void OnSpinBackwardsPlayed(const engine::FeedbackPlayer& feedback);

  engine::Vec3 currentVal{0, 0, 0};
  engine::Vec3 defaultVal{0, 0, 0};
  engine::Subscriptions _subscriptions;  // the channels and feedback plays heard while enabled
};
