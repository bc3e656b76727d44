#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

// Spins its object about its own local axes at `speed` degrees per second of game time (x, y, z),
// every frame while rotating.
class AutoRotator : public engine::Component {
 public:
  static void Describe(engine::Describer<AutoRotator>& d);

  // --- settings ---
  engine::Vec3 speed{0, 0, 0};  // degrees per second about the local x, y and z axes
  bool rotateOnStart = true;

  engine::Vec3 Speed() const { return speed; }
  void SetSpeed(const engine::Vec3& value) { speed = value; }
  void StartRotate() { _isRotating = true; }
  void StopRotate() { _isRotating = false; }
  bool IsRotating() const { return _isRotating; }

  void Start() override;
  void Update(float deltaTime) override;

 private:
  bool _isRotating = false;
};
