/*
 * Sends an icon towards its subclass's target whenever it is enabled, and passes the mover's
 * finish on to OnReachedTarget.
 */
#include "presentation/IconUIController.h"

#include "engine/core/Callback.h"
#include "engine/data/Registry.h"
#include "framework/MoveTowardsTarget.h"

void IconUIController::Describe(engine::Describer<IconUIController>& d) {
  d.Field("moveTowards", &IconUIController::moveTowards, engine::Requirement::Required);
}

void IconUIController::OnEnable() {
  MoveTowardsTarget* mover = moveTowards.Get();
  engine::SceneObject* target = GetTarget();
  if (!mover || !target) return;
  mover->Init(GetTransform().Position(), engine::IdentityRotation(), *target, engine::Vec3(0, 0, 0));
  const engine::Callback<> reached(this, &IconUIController::OnReachedTarget);
  // OnEnable can run many times on one icon, so without this check each flight would add another
  // call.
  if (!mover->OnFinish.Contains(reached)) mover->OnFinish.Add(reached);
}
