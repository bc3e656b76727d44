/*
 * Switches a creature's bodies between following the animation and falling freely, and expresses
 * the change as a blend weight. The first FixedUpdate gathers the bodies with their masses; until
 * then the setters change no body. Afterwards SetFreeFall moves the state on through ApplyState,
 * and FixedUpdate counts a running blend down. No pose is mixed here: BlendWeight just reports the
 * ragdoll's share.
 */
#include "engine/physics/RagdollBlender.h"

#include <algorithm>

#include "engine/data/Registry.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void RagdollBlender::Describe(Describer<RagdollBlender>& d) {
  d.Field("root", &RagdollBlender::root_)
      .Field("massMultiplier", &RagdollBlender::massMultiplier_)
      .Field("freeFall", &RagdollBlender::freeFall_)
      .Field("ragdolledBlend", &RagdollBlender::ragdolledBlend_)
      .Field("rotateToPoseForce", &RagdollBlender::rotateToPoseForce_)
      .Field("blendTime", &RagdollBlender::blendTime_)
      .Operation("SetFreeFall", &RagdollBlender::SetFreeFall)
      .Operation("SetRagdolledBlend", &RagdollBlender::SetRagdolledBlend)
      .Operation("SetRotateToPoseForce", &RagdollBlender::SetRotateToPoseForce);
}

void RagdollBlender::SetMassMultiplier(float multiplier) {
  // Written as a negated test so that NaN is refused along with zero and negative values.
  if (!(multiplier > 0)) return;
  massMultiplier_ = multiplier;
  if (initialized_) ApplyMasses();
}

void RagdollBlender::SetFreeFall(bool on) {
  if (freeFall_ == on) return;
  freeFall_ = on;
  if (initialized_) ApplyState();
}

void RagdollBlender::SetRagdolledBlend(float blend) {
  ragdolledBlend_ = std::clamp(blend, 0.0f, 1.0f);
}

void RagdollBlender::SetRotateToPoseForce(float force) {
  rotateToPoseForce_ = std::clamp(force, 0.0f, 1.0f);
}

float RagdollBlender::BlendWeight() const {
  switch (state_) {
    case RagdollState::Ragdoll:
      return ragdolledBlend_;
    case RagdollState::Blending:
      // Falls linearly: with ragdolledBlend_ 0.8, blendTime_ 0.5 and 0.25 s left the weight is
      // 0.4. The test avoids dividing by zero when blendTime_ is set to 0 during a blend.
      return blendTime_ > 0 ? ragdolledBlend_ * (blendLeft_ / blendTime_) : 0.0f;
    case RagdollState::Animated:
      return 0.0f;
  }
  return 0.0f;
}

std::vector<Rigidbody*> RagdollBlender::Bodies() const {
  std::vector<Rigidbody*> out;
  for (const Body& b : bodies_) {
    if (Rigidbody* r = b.body.Get()) out.push_back(r);
  }
  return out;
}

Rigidbody* RagdollBlender::FindBody(const SceneObject& bone) const {
  for (const Body& b : bodies_) {
    if (Rigidbody* r = b.body.Get(); r && &r->Object() == &bone) return r;
  }
  // Names are tried after the whole list was searched by object, so an exact match wins over an
  // earlier namesake.
  for (const Body& b : bodies_) {
    if (Rigidbody* r = b.body.Get(); r && r->Object().Name() == bone.Name()) return r;
  }
  return nullptr;
}

void RagdollBlender::Collect() {
  bodies_.clear();
  std::vector<Rigidbody*> found;
  if (SceneObject* root = Root()) root->GetComponentsInChildren<Rigidbody>(found, true);
  // Keeps the mass from before scaling, so ApplyMasses can run repeatedly without multipliers
  // piling up: 3 kg at 2 gives 6, then at 0.5 gives 1.5.
  for (Rigidbody* r : found) bodies_.push_back({Ref<Rigidbody>(r), r->Mass()});
}

void RagdollBlender::ApplyMasses() {
  for (const Body& b : bodies_) {
    if (Rigidbody* r = b.body.Get()) r->SetMass(b.baseMass * massMultiplier_);
  }
}

void RagdollBlender::ApplyState() {
  if (freeFall_) {
    state_ = RagdollState::Ragdoll;
  } else if (state_ == RagdollState::Ragdoll) {
    // Free fall has just ended. A zero blendTime_ goes straight to Animated.
    state_ = blendTime_ > 0 ? RagdollState::Blending : RagdollState::Animated;
    blendLeft_ = blendTime_;
  }
  for (const Body& b : bodies_) {
    if (Rigidbody* r = b.body.Get()) r->SetKinematic(!freeFall_);
  }
}

void RagdollBlender::OnDisable() {
  // Switched off: the animation owns the pose again.
  if (state_ == RagdollState::Blending) state_ = RagdollState::Animated;
}

void RagdollBlender::FixedUpdate(float dt) {
  if (!initialized_) {
    Collect();
    ApplyMasses();
    // Set directly, not through ApplyState: no ragdoll came before, so there is nothing to blend
    // from.
    state_ = freeFall_ ? RagdollState::Ragdoll : RagdollState::Animated;
    for (const Body& b : bodies_) {
      if (Rigidbody* r = b.body.Get()) r->SetKinematic(!freeFall_);
    }
    initialized_ = true;
    return;
  }
  if (state_ == RagdollState::Blending) {
    blendLeft_ -= dt;
    if (blendLeft_ <= 0) {
      blendLeft_ = 0;
      state_ = RagdollState::Animated;
    }
  }
}

}  // namespace engine
