/*
 * Keeps a pin registered with a rope while the component is enabled, and moves that registration
 * when the rope is swapped. The rope actually joined is remembered apart from the configured one,
 * so leaving reaches the right rope even after the setting changed or when it was found on the own
 * object.
 */
#include "engine/physics/RopeAttachment.h"

#include "engine/data/Registry.h"
#include "engine/physics/RopeActor.h"

namespace engine {

void RopeAttachment::Describe(Describer<RopeAttachment>& d) {
  d.Field("rope", &RopeAttachment::rope_)
      .Field("group", &RopeAttachment::group_)
      .Field("target", &RopeAttachment::target_)
      .Field("type", &RopeAttachment::type_)
      .Field("offset", &RopeAttachment::offset_);
}

RopeAttachment::~RopeAttachment() = default;

void RopeAttachment::SetRope(RopeActor* rope) {
  // A disabled attachment only stores the new rope; enabling registers it.
  const bool registered = static_cast<bool>(attachedTo_);
  if (registered) Unregister();
  rope_.Reset(rope);
  if (registered) Register();
}

void RopeAttachment::Register() {
  RopeActor* rope = rope_ ? rope_.Get() : Object().GetComponent<RopeActor>();
  if (!rope) return;
  rope->Attach(*this);
  attachedTo_.Reset(rope);
}

void RopeAttachment::Unregister() {
  if (RopeActor* rope = attachedTo_.Get()) rope->Detach(*this);
  attachedTo_.Reset();
}

void RopeAttachment::OnEnable() {
  Register();
}

void RopeAttachment::OnDisable() {
  Unregister();
}

}  // namespace engine
