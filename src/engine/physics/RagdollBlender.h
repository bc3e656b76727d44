#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Rigidbody;

// A creature's ragdoll: the Rigidbodies under `root` (its object when not set) and how much of their
// pose shows over the animation. Headless, the blend is a weight and a state; the bodies are switched
// between kinematic (animated) and dynamic (ragdoll).
//
// At its first fixed step while enabled it collects the bodies (including inactive ones), scales
// their masses by `massMultiplier` and reports Initialized(). freeFall on: Ragdoll, bodies dynamic.
// freeFall off after a ragdoll: Blending for `blendTime` seconds (bodies kinematic, the weight going
// from ragdolledBlend to 0), then Animated.
class RagdollBlender final : public Component {
 public:
  static void Describe(Describer<RagdollBlender>& d);

  SceneObject* Root() const { return root_ ? root_.Get() : &Object(); }
  void SetRoot(SceneObject* root) { root_.Reset(root); }
  float MassMultiplier() const { return massMultiplier_; }
  // > 0; applied at once when initialised (to the masses the bodies had when collected).
  void SetMassMultiplier(float multiplier);
  bool Initialized() const { return initialized_; }

  bool FreeFall() const { return freeFall_; }
  void SetFreeFall(bool on);
  // 0..1: how much the ragdoll pose shows over the animation.
  float RagdolledBlend() const { return ragdolledBlend_; }
  void SetRagdolledBlend(float blend);
  // 0..1: how strongly the bodies are turned towards the animated pose (read by the animation side).
  float RotateToPoseForce() const { return rotateToPoseForce_; }
  void SetRotateToPoseForce(float force);
  float BlendTime() const { return blendTime_; }  // seconds
  void SetBlendTime(float seconds) { blendTime_ = seconds < 0 ? 0 : seconds; }

  RagdollState State() const { return state_; }
  // 1: the ragdoll pose only; 0: the animation only.
  float BlendWeight() const;
  // The collected bodies (alive ones).
  std::vector<Rigidbody*> Bodies() const;
  // The body of the bone `bone`: the one on that object, else the one whose object under the root has
  // the same name; null when there is none.
  Rigidbody* FindBody(const SceneObject& bone) const;

  void OnDisable() override;
  void FixedUpdate(float dt) override;

 private:
  void Collect();
  void ApplyMasses();
  void ApplyState();

  Ref<SceneObject> root_;
  float massMultiplier_ = 1;
  bool freeFall_ = false;
  float ragdolledBlend_ = 0;
  float rotateToPoseForce_ = 0;
  float blendTime_ = 0.5f;

  struct Body {
    Ref<Rigidbody> body;
    float baseMass = 1;
  };
  std::vector<Body> bodies_;
  bool initialized_ = false;
  RagdollState state_ = RagdollState::Animated;
  float blendLeft_ = 0;  // seconds of Blending left
};

}  // namespace engine
