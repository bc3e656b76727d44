#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class RopeActor;

// Pins a particle group of a rope to a target object, at the target's point `offset` (local space):
// every particle of the group goes to that point. Static: the particles follow the target, the
// target feels nothing (the point is read when the rope is solved, before the bodies move). Dynamic: the
// particles and the target's Rigidbody (on the target or an ancestor, when it is dynamic) pull each other;
// otherwise it acts as a static one. Works while enabled and active, with a target set; the rope is `rope`,
// or the RopeActor on its own object.
class RopeAttachment final : public Component {
 public:
  static void Describe(Describer<RopeAttachment>& d);
  ~RopeAttachment() override;

  RopeActor* Rope() const { return rope_.Get(); }
  void SetRope(RopeActor* rope);
  const std::string& Group() const { return group_; }
  void SetGroup(std::string group) { group_ = std::move(group); }
  SceneObject* Target() const { return target_.Get(); }
  void SetTarget(SceneObject* target) { target_.Reset(target); }
  RopeAttachmentType Type() const { return type_; }
  void SetType(RopeAttachmentType type) { type_ = type; }
  Vec3 Offset() const { return offset_; }
  void SetOffset(const Vec3& offset) { offset_ = offset; }
  // The rope it is registered with (null while disabled).
  RopeActor* AttachedRope() const { return attachedTo_.Get(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Register();
  void Unregister();

  Ref<RopeActor> rope_;
  std::string group_ = "end";
  Ref<SceneObject> target_;
  RopeAttachmentType type_ = RopeAttachmentType::Static;
  Vec3 offset_{0, 0, 0};
  Ref<RopeActor> attachedTo_;
};

}  // namespace engine
