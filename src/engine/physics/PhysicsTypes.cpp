/*
 * Tells the type registry about the physics enumerations and components, and describes the fields
 * of a rope particle group. Registration runs top to bottom in one call, and its order matters:
 * enumerations come first, then each base class ahead of the classes that name it.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/data/Registry.h"
#include "engine/physics/BallJoint.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RagdollBlender.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/RopeActor.h"
#include "engine/physics/RopeAttachment.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"

namespace engine {

void RopeParticleGroup::Describe(Describer<RopeParticleGroup>& d) {
  d.Field("name", &RopeParticleGroup::name).Field("particles", &RopeParticleGroup::particles);
}

void RegisterPhysicsTypes(TypeRegistry& r) {
  // Enumerations first: the components' descriptions name them.
  r.Enum<CapsuleDirection>(
      "CapsuleDirection",
      {{"X", CapsuleDirection::X}, {"Y", CapsuleDirection::Y}, {"Z", CapsuleDirection::Z}});
  r.Enum<RopeAttachmentType>("RopeAttachmentType", {{"Static", RopeAttachmentType::Static},
                                                    {"Dynamic", RopeAttachmentType::Dynamic}});

  // The second template argument names the base, so Collider has to be registered before the four
  // types below it. A new collider type belongs after this line.
  r.Component<Collider>("Collider");
  r.Component<BoxCollider, Collider>("BoxCollider");
  r.Component<SphereCollider, Collider>("SphereCollider");
  r.Component<CapsuleCollider, Collider>("CapsuleCollider");
  r.Component<CharacterController, Collider>("CharacterController");
  r.Component<Rigidbody>("Rigidbody");

  // The same rule holds here: Joint goes in before the three joints built on it.
  r.Component<Joint>("Joint");
  r.Component<FixedJoint, Joint>("FixedJoint");
  r.Component<BallJoint, Joint>("BallJoint");
  r.Component<SpringJoint, Joint>("SpringJoint");

  r.Component<RopeActor>("RopeActor");
  r.Component<RopeAttachment>("RopeAttachment");
  r.Component<RagdollBlender>("RagdollBlender");
  r.Component<PhysicsSettings>("PhysicsSettings");
}

}  // namespace engine
