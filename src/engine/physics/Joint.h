#pragma once

#include <limits>

#include "engine/core/Object.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct PhysicsWorldImpl;

// Ties the Rigidbody on its own object to `connectedBody`. Without a Rigidbody on its own object the
// joint holds the connected body to the joint's place in the world; without a connected body it holds
// its own body to the world. Built (and rebuilt after any change of its settings or bodies) at the
// next fixed step, keeping the bodies' relative placement of that moment unless connectedAnchor is
// given. A force beyond breakForce (newtons) breaks it for good: IsBroken() turns true and it holds
// nothing any more.
class Joint : public Component {
 public:
  static void Describe(Describer<Joint>& d);
  ~Joint() override;

  Rigidbody* ConnectedBody() const { return connectedBody_.Get(); }
  void SetConnectedBody(Rigidbody* body);
  // The pivot on its own object, local space.
  Vec3 Anchor() const { return anchor_; }
  void SetAnchor(const Vec3& anchor);
  // The pivot on the connected body, in its local space; computed from Anchor() when
  // autoConfigureConnectedAnchor is on.
  Vec3 ConnectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(const Vec3& anchor);
  bool AutoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
  void SetAutoConfigureConnectedAnchor(bool on);
  float BreakForce() const { return breakForce_; }
  void SetBreakForce(float newtons);
  // Whether the two bodies still collide with each other.
  bool EnableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool on);
  bool IsBroken() const { return broken_; }
  // Built in the simulation (false before the next step, when broken, or without bodies).
  bool IsHolding() const;

  void Awake() final;
  void OnEnable() final;
  void OnDisable() final;

 protected:
  Joint() = default;
  void Changed();

 private:
  friend struct PhysicsWorldImpl;

  Ref<Rigidbody> connectedBody_;
  Vec3 anchor_{0, 0, 0};
  Vec3 connectedAnchor_{0, 0, 0};
  bool autoConfigureConnectedAnchor_ = true;
  float breakForce_ = std::numeric_limits<float>::infinity();
  bool enableCollision_ = false;
  bool broken_ = false;
  PhysicsWorld* world_ = nullptr;
  int slot_ = -1;
};

}  // namespace engine
