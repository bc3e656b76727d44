// The physics components read from data: every setting lands where it should, the copy is in the
// world at once, and a dump loads back to the same dump.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Dump.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Registry.h"
#include "engine/data/Template.h"
#include "engine/physics/BallJoint.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RagdollBlender.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/RopeActor.h"
#include "engine/physics/RopeAttachment.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"
#include "support/TempDir.h"

namespace engine::test {
namespace {

// One object tree that exercises the physics components together. References such as "#ant" name
// an id, while the test looks objects up by name. The counts checked later come from here: four
// colliders (the character controller, box, capsule and sphere) and two rigidbodies. Particle 8 in
// the "head" group is the last of nine, counted from zero.
constexpr const char* kRig = R"({"$template": "Rig", "root": {"id": "rig", "name": "Rig", "children": [
  {"id": "keeper", "name": "Keeper", "layer": 3, "components": [
    {"$type": "CharacterController", "center": [0, 1, 0], "radius": 0.4, "height": 1.8, "skinWidth": 0.03,
     "slopeLimit": 40}]},
  {"id": "zone", "name": "Zone", "position": [5, 0, 0], "components": [
    {"$type": "BoxCollider", "isTrigger": true, "size": [4, 2, 4]}]},
  {"id": "ant", "name": "Ant", "position": [0, 0, 5], "components": [
    {"$type": "CapsuleCollider", "radius": 0.3, "height": 1.5, "direction": "Z"},
    {"$type": "Rigidbody", "mass": 2.5, "isKinematic": true, "drag": 0.5, "freezeRotationX": true},
    {"$type": "RagdollBlender", "massMultiplier": 3, "blendTime": 0.25}],
   "children": [{"id": "leg", "name": "Leg", "components": [
     {"$type": "SphereCollider", "radius": 0.2},
     {"$type": "Rigidbody"},
     {"$type": "BallJoint", "connectedBody": "#ant", "swingLimit": 45, "twistLimit": 10}]}]},
  {"id": "rope", "name": "Rope", "components": [
    {"$type": "RopeActor", "particleCount": 9, "length": 2, "iterations": 12,
     "groups": [{"name": "head", "particles": [8]}]},
    {"$type": "RopeAttachment", "group": "start", "target": "#keeper"},
    {"$type": "RopeAttachment", "group": "head", "target": "#ant", "type": "Dynamic"},
    {"$type": "SpringJoint", "spring": 50, "maxDistance": 3}]}
]}})";

// The component of type T on `o`; the test stops when there is none.
template <class T>
T& Must(const SceneObject& o) {
  T* t = o.GetComponent<T>();
  if (!t) {
    // ADD_FAILURE only records the failure. There is no component to return a reference to, so the
    // whole test process ends here.
    ADD_FAILURE() << "no such component on " << o.Name();
    std::abort();
  }
  return *t;
}

// Gives each test its own folder, type registry, fault list and scene. The members are initialised
// before the constructor body runs, so the body can already register types and write files. Tests
// add further templates with Write and load them by the same relative path.
class PhysicsData : public ::testing::Test {
 protected:
  PhysicsData() {
    RegisterPhysicsTypes(registry);
    RegisterPhysicsTypes(registry);  // twice is harmless
    // Emptied before the first write, so that the folder starts with Rig.json alone.
    std::filesystem::remove_all(root);
    Write("scenes/templates/Rig.json", kRig);
  }
  ~PhysicsData() override { std::filesystem::remove_all(root); }
  void Write(const std::string& path, const std::string& text) { test_support::WriteFile(root, path, text); }
  std::filesystem::path root = test_support::UniqueTempDir("keeper-physics-data");
  TypeRegistry registry;
  Diagnostics faults;
  Scene scene;
};

TEST_F(PhysicsData, EverySettingIsReadAndADumpLoadsBackTheSame) {
  AssetDatabase assets(root, registry);
  const Template* rig = assets.LoadTemplate("scenes/templates/Rig.json", faults);
  ASSERT_NE(rig, nullptr);
  // Checked besides the pointer, because mistyped settings are reported through the fault list.
  ASSERT_TRUE(faults.Ok()) << faults.Format();
  SceneObject* copy = Instantiate(scene, *rig);
  ASSERT_NE(copy, nullptr);
  // Searches by name below the copy's root. The name has to exist, since the result of Find is
  // used at once.
  auto child = [&](const char* name) -> SceneObject& { return copy->GetTransform().Find(name)->Object(); };

  const auto& mover = Must<CharacterController>(child("Keeper"));
  EXPECT_FLOAT_EQ(mover.Radius(), 0.4f);
  EXPECT_FLOAT_EQ(mover.SkinWidth(), 0.03f);
  EXPECT_FLOAT_EQ(mover.Center().y, 1);
  EXPECT_TRUE(Must<BoxCollider>(child("Zone")).IsTrigger());
  SceneObject& ant = child("Ant");
  EXPECT_EQ(Must<CapsuleCollider>(ant).Direction(), CapsuleDirection::Z);
  const auto& body = Must<Rigidbody>(ant);
  EXPECT_FLOAT_EQ(body.Mass(), 2.5f);
  EXPECT_TRUE(body.IsKinematic());
  EXPECT_FLOAT_EQ(Must<RagdollBlender>(ant).MassMultiplier(), 3);
  // Leg is a child of Ant, so it is looked up from there and not from the root.
  const auto& joint = Must<BallJoint>(ant.GetTransform().Find("Leg")->Object());
  // Compares addresses: "#ant" must resolve to the body of this very copy, not merely to one with
  // equal settings.
  EXPECT_EQ(joint.ConnectedBody(), &body);
  EXPECT_FLOAT_EQ(joint.SwingLimit(), 45);
  SceneObject& rope = child("Rope");
  const auto& actor = Must<RopeActor>(rope);
  EXPECT_EQ(actor.ParticleCount(), 9);
  ASSERT_NE(actor.FindGroup("head"), nullptr);
  EXPECT_EQ(actor.FindGroup("head")->particles, std::vector<int32_t>{8});
  // The checks by index rely on the components being listed in the order of the data, where the
  // "head" attachment comes second.
  std::vector<RopeAttachment*> attachments;
  rope.GetComponents(attachments);
  ASSERT_EQ(attachments.size(), 2u);
  EXPECT_EQ(attachments[1]->Type(), RopeAttachmentType::Dynamic);
  // The same "#ant" that gave the joint a Rigidbody gives the attachment the object itself: the
  // type of the setting decides what a reference resolves to.
  EXPECT_EQ(attachments[1]->Target(), &ant);
  // The data names no rope for the attachment; it has to find the RopeActor on its own object.
  EXPECT_EQ(attachments[1]->AttachedRope(), &actor);
  EXPECT_FLOAT_EQ(Must<SpringJoint>(rope).MaxDistance(), 3);

  // In the world as soon as the copy exists.
  PhysicsWorld& world = scene.GetSystem<PhysicsWorld>();
  // Read before any step has run, so the components must have registered while the copy was being
  // made.
  EXPECT_EQ(world.ColliderCount(), 4u);
  EXPECT_EQ(world.BodyCount(), 2u);
  // The point is the centre of Zone, whose box is a trigger, so this query has to count triggers
  // as well.
  EXPECT_TRUE(world.CheckSphere(Vec3(5, 0, 0), 0.1f));
  // Stepped before the dump, so that the dump describes a copy that has been simulated. The second
  // copy is dumped without a step and must still match.
  scene.AdvanceFixedSteps(2);

  // Round trip: the dump, loaded as a template, dumps the same.
  const nlohmann::json dumped = DumpObject(*copy, registry);
  // The dump has the form of a template's root object, so wrapping it with a template name is
  // enough to load it again.
  Write("scenes/templates/Again.json", nlohmann::json{{"$template", "Again"}, {"root", dumped}}.dump());
  // Uses the same database, which must find a file written after it was created.
  const Template* again = assets.LoadTemplate("scenes/templates/Again.json", faults);
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(faults.Ok()) << faults.Format();
  EXPECT_EQ(DumpObject(*Instantiate(scene, *again), registry), dumped);
}

TEST_F(PhysicsData, AMistypedSettingIsReportedWithItsPlace) {
  // Two different mistakes: text where a number belongs, and a direction name that does not exist.
  // Both must show up in one report, so reading may not stop at the first.
  Write("scenes/templates/Bad.json", R"({"$template": "Bad", "root": {"name": "Bad", "components": [
    {"$type": "SphereCollider", "radius": "big"}, {"$type": "CapsuleCollider", "direction": "W"}]}})");
  AssetDatabase assets(root, registry);
  assets.LoadTemplate("scenes/templates/Bad.json", faults);
  EXPECT_FALSE(faults.Ok());
  const std::string report = faults.Format();
  EXPECT_NE(report.find("Bad.json"), std::string::npos) << report;
  // The place is a path through the JSON in which list entries appear by index, so components/0 is
  // the sphere and components/1 the capsule.
  EXPECT_NE(report.find("/root/components/0/radius"), std::string::npos) << report;
  EXPECT_NE(report.find("/root/components/1/direction"), std::string::npos) << report;
}

// A scene's collision matrix lasts as long as its settings object: the next scene starts with layers
// that collide again, and a pair someone else switched off stays off.
TEST_F(PhysicsData, IgnoredLayerPairsHoldWhileTheirSettingsLive) {
  // The pairs cover two different layers, a layer paired with itself, and a pair that the test has
  // already switched off.
  Write("scenes/templates/Settings.json", R"({"$template": "Settings", "root": {"name": "Physics",
    "components": [{"$type": "PhysicsSettings", "ignoredLayerPairs": [{"a": 8, "b": 10}, {"a": 8, "b": 8}, {"a": 3, "b": 4}]}]}})");
  AssetDatabase assets(root, registry);
  const Template* settings = assets.LoadTemplate("scenes/templates/Settings.json", faults);
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(faults.Ok()) << faults.Format();
  PhysicsWorld& world = scene.GetSystem<PhysicsWorld>();
  // Done before the settings are instantiated, so that they find this pair off already.
  world.SetLayersCollide(3, 4, false);

  SceneObject* copy = Instantiate(scene, *settings);
  ASSERT_NE(copy, nullptr);
  // Asked in the opposite order to the data (8, 10), as a pair must hold both ways round.
  EXPECT_FALSE(world.LayersCollide(10, 8));
  EXPECT_FALSE(world.LayersCollide(8, 8));
  // Layer 8 appears in two ignored pairs, but its other pairs must be left alone.
  EXPECT_TRUE(world.LayersCollide(8, 9));

  scene.Destroy(*copy);
  // Destruction takes effect at the end of a frame, so the pairs come back only after a step.
  scene.AdvanceFixedSteps(1);
  EXPECT_TRUE(world.LayersCollide(8, 10));
  EXPECT_TRUE(world.LayersCollide(8, 8));
  // The destroyed settings listed this pair too, but they may restore only what they switched off
  // themselves.
  EXPECT_FALSE(world.LayersCollide(3, 4)) << "not this scene's to undo";
}

}  // namespace
}  // namespace engine::test
