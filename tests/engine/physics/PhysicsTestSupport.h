#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::test {

// A scene with its physics world and builders; time advances one fixed step per frame. Tests use it
// through PhysicsTest, tables of cases make one per case.
class PhysicsRig {
 public:
  PhysicsRig() : world(scene.GetSystem<PhysicsWorld>()) {}
  virtual ~PhysicsRig() = default;
  PhysicsRig(const PhysicsRig&) = delete;
  PhysicsRig& operator=(const PhysicsRig&) = delete;

  void Simulate(double seconds) { scene.AdvanceSeconds(seconds); }
  void Steps(int steps) { scene.AdvanceFixedSteps(steps); }

  SceneObject& At(const std::string& name, const Vec3& position, int layer = 0) {
    SceneObject& o = scene.CreateObject(name);
    o.GetTransform().SetPosition(position);
    o.SetLayer(layer);
    return o;
  }
  BoxCollider& AddBox(SceneObject& o, const Vec3& size, bool trigger = false) {
    auto& c = o.AddComponent<BoxCollider>();
    c.SetSize(size);
    c.SetIsTrigger(trigger);
    return c;
  }
  SphereCollider& AddSphere(SceneObject& o, float radius, bool trigger = false) {
    auto& c = o.AddComponent<SphereCollider>();
    c.SetRadius(radius);
    c.SetIsTrigger(trigger);
    return c;
  }
  Rigidbody& AddBody(SceneObject& o, bool kinematic = false, float mass = 1) {
    auto& r = o.AddComponent<Rigidbody>();
    r.SetKinematic(kinematic);
    r.SetMass(mass);
    return r;
  }
  // Static ground: a 60 x 60 box whose top face is y = 0.
  SceneObject& Ground(int layer = 0) {
    SceneObject& g = At("ground", Vec3(0, -0.5f, 0), layer);
    AddBox(g, Vec3(60, 1, 60));
    return g;
  }

  Scene scene;
  PhysicsWorld& world;
};

class PhysicsTest : public ::testing::Test, public PhysicsRig {};

// Records the trigger callbacks its object receives as "<object> enter|stay|exit <other object>".
class TriggerLog : public Component {
 public:
  explicit TriggerLog(std::vector<std::string>* log) : log_(log) {}
  void OnTriggerEnter(Collider& other) override { Write("enter", other); }
  void OnTriggerStay(Collider& other) override { Write("stay", other); }
  void OnTriggerExit(Collider& other) override { Write("exit", other); }

 private:
  void Write(const char* what, Collider& other) {
    log_->push_back(Object().Name() + " " + what + " " + other.Object().Name());
  }
  std::vector<std::string>* log_;
};

}  // namespace engine::test
