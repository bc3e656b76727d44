/*
 * Corrects the position of a particle object on every fixed step, holding its height, following a
 * body horizontally, or both. Start records the height to hold, and FixedUpdate retires the holder
 * once a followed body is gone.
 */
#include "presentation/ParticlesControl.h"

#include "core/GameManager.h"
#include "engine/data/Registry.h"
#include "engine/fx/ParticleEffect.h"
#include "shop/TrashBin.h"

void ParticlesControl::Describe(engine::Describer<ParticlesControl>& d) {
  d.Field("particles", &ParticlesControl::particles, engine::Requirement::Required)
      .Field("particlesObject", &ParticlesControl::particlesObject, engine::Requirement::Required)
      .Field("toFixInY", &ParticlesControl::toFixInY)
      .Field("toFollowBody", &ParticlesControl::toFollowBody)
      .Field("bodyTransform", &ParticlesControl::bodyTransform)
      .Operation("DetachFromParent", &ParticlesControl::DetachFromParent);
}

void ParticlesControl::Start() {
  if (engine::SceneObject* object = particlesObject.Get())
    currentHeight = object->GetTransform().Position().y;
}

void ParticlesControl::FixedUpdate(float /*fixedDeltaTime*/) {
  engine::SceneObject* body = bodyTransform.Get();
  // Tested before particlesObject, so the holder is retired even when its particles are already
  // gone. The return also guarantees a body for the follow step below.
  if (toFollowBody && !body) {
    const GameManager* gameManager = GameManager::Instance();
    if (TrashBin* bin = gameManager ? gameManager->TrashBin() : nullptr) {
      bin->AddToTrash(&Object());
    } else {
      Object().SetActive(false);  // no bin in this scene: at least stop holding particles for nothing
    }
    return;
  }
  engine::SceneObject* object = particlesObject.Get();
  if (!object) return;
  engine::Transform& t = object->GetTransform();
  if (toFixInY) {
    const engine::Vec3 p = t.Position();
    t.SetPosition({p.x, currentHeight, p.z});
  }
  // The follow keeps the height just fixed: with currentHeight 5 and a body at (7, 1, 9),
  // particles at (2, 4, 3) go to (2, 5, 3), then (7, 5, 9).
  if (toFollowBody) {
    const engine::Vec3 p = t.Position();
    const engine::Vec3 b = body->GetTransform().Position();
    t.SetPosition({b.x, p.y, b.z});
  }
}

void ParticlesControl::DetachFromParent() {
  // FixedUpdate uses the reference, not the parent link, so detached particles are still
  // positioned.
  if (engine::SceneObject* object = particlesObject.Get()) object->GetTransform().SetParent(nullptr, true);
}
