#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "presentation/PointType.h"

namespace engine {
class Collider;
}
class ImageFiller;

// The way out of a level: standing in its trigger volume for durationFill seconds fills its gauge and
// asks the level manager to finish the level, once per stay. The gauge fills 1.4 times faster than the
// stay, so it is full a little before the level ends. Hidden at level start by the missions; the
// portal's finish objects show it.
//
// The keeper is the collider with a CharacterController; while `toEnable` is hidden the point ignores
// him, as the volume belongs to the visible point.
class NextLevelPoint : public engine::Component {
 public:
  static void Describe(engine::Describer<NextLevelPoint>& d);

  // Gauge value per second of stay.
  static constexpr float kFillFactor = 1.4f;

  // --- settings ---
  engine::Ref<engine::SceneObject> _cameraFollow;  // camera point
  engine::Ref<engine::SceneObject> toEnable;       // the visible point
  engine::Ref<ImageFiller> fillNextLevel;          // the gauge; optional
  float durationFill = 2;                          // seconds the keeper must stay
  ::PointTarget _pointTarget;                      // the waypoint target

  // Shows or hides `toEnable`.
  void SetEnabled(bool value);

  // The keeper stepped in: a new stay, gauge empty.
  void OnPlayerEnterTrigger();
  // Once per fixed step while the keeper is inside: counts the stay; at durationFill the level end is
  // asked for, once.
  void OnPlayerStaysInTrigger();
  // The keeper left: the stay and the gauge go back to zero.
  void OnPlayerExitTrigger();

  // --- read-only state ---
  engine::SceneObject* CameraFollow() const { return _cameraFollow.Get(); }
  const ::PointTarget& PointTarget() const { return _pointTarget; }
  bool IsFinished() const { return isFinished; }
  float Counter() const { return counter; }  // seconds of the current stay

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  bool IsShown() const;
  static bool IsKeeper(const engine::Collider& other);

  bool isFinished = false;
  float counter = 0;
  int64_t _counterTicks = 0;
  bool _keeperCounted = false;  // the keeper's stay is being counted (entered while shown)  // the stay in
                                // whole clock ticks, so 100 steps of 0.02 s make 2 s exactly
};
