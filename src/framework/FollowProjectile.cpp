/*
 * Steers its object in fixed steps towards a target chosen by group events. Start subscribes and
 * aims at Player, OnTargetGroupEvent changes the aim, and FixedUpdate does the moving.
 */
#include "framework/FollowProjectile.h"

#include "engine/camera/EventBus.h"
#include "engine/data/Registry.h"
#include "framework/TwMotion.h"

void FollowProjectile::Describe(engine::Describer<FollowProjectile>& d) {
  d.Field("Player", &FollowProjectile::Player, engine::Requirement::Required)
      .Field("Speed", &FollowProjectile::Speed);
}

void FollowProjectile::Start() {
  engine::EventBus::Subscribe<TargetGroupEvent>(
      engine::Callback<const TargetGroupEvent&>(this, &FollowProjectile::OnTargetGroupEvent));
  _listening = true;
  _target = Player;
}

void FollowProjectile::OnDestroy() {
  // If Start never ran there is no subscription to take back.
  if (_listening) {
    engine::EventBus::Unsubscribe<TargetGroupEvent>(
        engine::Callback<const TargetGroupEvent&>(this, &FollowProjectile::OnTargetGroupEvent));
  }
}

void FollowProjectile::OnTargetGroupEvent(const TargetGroupEvent& e) {
  if (e.eventType == TargetGroupEventType::Instatiate) {
    _target = e.transform;
  } else if (e.transform == _target) {
    _target = Player;
  }
}

void FollowProjectile::FixedUpdate(float /*fixedDeltaTime*/) {
  // A target destroyed without an event leaves _target empty, so Player stands in; with neither,
  // the object stays put.
  engine::SceneObject* goal = _target ? _target.Get() : Player.Get();
  if (!goal) return;
  engine::Transform& self = GetTransform();
  self.SetPosition(Tidewell::TwMotion::MoveTowards(self.Position(), goal->GetTransform().Position(), Speed));
}
