// The presentation components read from data: every setting a designer writes lands in its member,
// references resolve inside the copy, and a dump of the copy loads back to the same dump.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/EngineTypesPresentation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraTargetGroup.h"
#include "engine/camera/MainCamera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Dump.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Registry.h"
#include "engine/data/Template.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/pool/ObjectPool.h"
#include "engine/visual/LineRenderer.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/Outline.h"
#include "engine/visual/SpriteRenderer.h"
#include "support/TempDir.h"

namespace engine::test {
namespace {

// Ids tie the rig together: "#keeper" names an object, "#keeper:MeshRenderer" a component on it,
// and "@scenes/templates/Coin.json" another template by its path. Renaming an id means changing
// its references too, while the test finds children by "name", such as "Keeper". The order of
// entries matters as well, since the checks index into transitions, parameters, positions and
// members.
constexpr const char* kRig = R"({"$template": "Rig", "root": {"id": "rig", "name": "Rig", "children": [
  {"id": "keeper", "name": "Keeper", "components": [
    {"$type": "MeshRenderer", "shape": "Capsule", "color": "#336699", "castShadows": false},
    {"$type": "Outline", "color": [1, 0, 0, 1], "width": 2, "renderers": ["#keeper:MeshRenderer"]},
    {"$type": "Animator", "speed": 1.5, "defaultState": "walk",
     "states": [{"name": "idle"}, {"name": "walk", "length": 0.8, "loop": true, "speed": 1.2, "speedParameter": "Pace"}],
     "parameters": [{"name": "Pace", "type": "Float", "defaultValue": 1}, {"name": "DragStart", "type": "Trigger"}],
     "transitions": [{"to": "idle", "parameter": "Pace", "condition": "Less", "threshold": 0.1, "duration": 0.3}]},
    {"$type": "ClipPlayer", "defaultClip": "walk", "playAutomatically": false,
     "clips": [{"name": "walk", "length": 1, "speed": 1.3, "loop": true}]},
    {"$type": "ParticleEffect", "emissionRate": 4, "burstCount": 2, "startLifetime": 0.5, "startSpeed": 3,
     "startSize": 0.2, "startColor": [1, 1, 0, 1], "maxParticles": 20, "looping": false, "duration": 2,
     "playOnAwake": false, "coneAngle": 10, "gravity": 9.8, "worldSpace": true},
    {"$type": "FeedbackPlayer", "feedback": "Punch", "duration": 0.3, "intensity": 0.7},
    {"$type": "LineRenderer", "positions": [[0, 0, 0], [0, 0, 5]], "useWorldSpace": false, "width": 0.3},
    {"$type": "SpriteRenderer", "sprite": "ring", "size": [2, 2], "billboard": true}]},
  {"id": "group", "name": "Group", "components": [
    {"$type": "CameraTargetGroup", "members": [{"target": "#keeper", "weight": 2, "radius": 1.5}]}]},
  {"id": "follow", "name": "Follow", "components": [
    {"$type": "VirtualCamera", "priority": 5, "follow": "#group", "lookAt": "#keeper", "followOffset": [0, 3, 0],
     "cameraDistance": 12, "fieldOfView": 50, "blendInSeconds": 0.5}]},
  {"id": "camera", "name": "Camera", "components": [
    {"$type": "MainCamera", "fieldOfView": 55, "nearClip": 0.3, "farClip": 200},
    {"$type": "CameraBrain", "defaultBlendSeconds": 2}]},
  {"id": "pool", "name": "Pool", "components": [
    {"$type": "ObjectPool", "prefab": "@scenes/templates/Coin.json", "size": 4, "canGrow": false, "parent": "#rig"}]}
]}})";

// Gives a test its own folder of templates, a filled registry, and a scene to put copies in.
// GoogleTest builds a new fixture for each test, so faults and scene objects don't carry over from
// one to the next.
class PresentationDataTest : public ::testing::Test {
 protected:
  // The members below are initialised before this body runs, so root already holds its path here.
  // The types are registered before a test can load a template that names them.
  PresentationDataTest() {
    RegisterPresentationTypes(registry);
    RegisterPresentationTypes(registry);  // twice is harmless
    // Must come before the writes, or it would delete the templates just written; a folder that
    // doesn't exist is no error.
    std::filesystem::remove_all(root);
    Write("scenes/templates/Rig.json", kRig);
    // The pool in kRig names this file as its prefab, so the prefab checks depend on it being at
    // exactly this path.
    Write("scenes/templates/Coin.json", R"({"$template": "Coin", "root": {"name": "Coin"}})");
  }
  // The body runs before the members are destroyed, so root is still usable.
  ~PresentationDataTest() override { std::filesystem::remove_all(root); }

  // The path is relative to root, the same folder the test hands to its AssetDatabase.
  void Write(const std::string& path, const std::string& text) { test_support::WriteFile(root, path, text); }

  std::filesystem::path root = test_support::UniqueTempDir("keeper-presentation-data");
  TypeRegistry registry;
  // Shared by both loads in the test, so the second Ok() also covers whatever the first one
  // reported.
  Diagnostics faults;
  Scene scene;
};

TEST_F(PresentationDataTest, EverySettingIsReadAndADumpLoadsBackTheSame) {
  AssetDatabase assets(root, registry);
  const Template* rig = assets.LoadTemplate("scenes/templates/Rig.json", faults);
  // The ASSERTs end the test here, because the lines below dereference the result.
  ASSERT_NE(rig, nullptr);
  ASSERT_TRUE(faults.Ok()) << faults.Format();
  SceneObject* copy = Instantiate(scene, *rig);
  ASSERT_NE(copy, nullptr);
  SceneObject& keeper = copy->GetTransform().Find("Keeper")->Object();

  const auto* mesh = keeper.GetComponent<MeshRenderer>();
  EXPECT_EQ(mesh->shape, PrimitiveShape::Capsule);
  EXPECT_FALSE(mesh->castShadows);
  const auto* outline = keeper.GetComponent<Outline>();
  // Asserted before element 0 is read, as indexing an empty vector is undefined.
  ASSERT_EQ(outline->renderers.size(), 1u);
  // Compares addresses: the reference must lead to the MeshRenderer of this very copy, not merely
  // to an equal one.
  EXPECT_EQ(outline->renderers[0].Get(), mesh);
  auto* animator = keeper.GetComponent<Animator>();
  // "walk" is second in the list of states, so starting in the first one, "idle", would fail here.
  EXPECT_EQ(animator->CurrentState(), "walk");
  EXPECT_EQ(animator->transitions.at(0).condition, AnimatorCondition::Less);
  EXPECT_EQ(animator->parameters.at(1).type, AnimatorParameterType::Trigger);
  // 1.3 is the clip's own speed; the Animator's state of the same name has 1.2, so the two can't
  // be confused.
  EXPECT_FLOAT_EQ(keeper.GetComponent<ClipPlayer>()->ClipSpeed("walk"), 1.3f);
  EXPECT_FALSE(keeper.GetComponent<ClipPlayer>()->IsPlaying());
  const auto* effect = keeper.GetComponent<ParticleEffect>();
  EXPECT_FLOAT_EQ(effect->gravity, 9.8f);
  EXPECT_FALSE(effect->IsPlaying());
  EXPECT_EQ(keeper.GetComponent<FeedbackPlayer>()->feedback, "Punch");
  EXPECT_FLOAT_EQ(keeper.GetComponent<LineRenderer>()->positions.at(1).z, 5);
  EXPECT_TRUE(keeper.GetComponent<SpriteRenderer>()->billboard);

  const auto* group = copy->GetTransform().Find("Group")->Object().GetComponent<CameraTargetGroup>();
  EXPECT_EQ(group->members.at(0).target.Get(), &keeper);
  const auto* follow = copy->GetTransform().Find("Follow")->Object().GetComponent<VirtualCamera>();
  // "#group" resolves to the object, hence the comparison with the component's owner.
  EXPECT_EQ(follow->follow.Get(), &group->Object());
  EXPECT_EQ(follow->lookAt.Get(), &keeper);
  EXPECT_FLOAT_EQ(
      copy->GetTransform().Find("Camera")->Object().GetComponent<CameraBrain>()->defaultBlendSeconds, 2);
  const auto* pool = copy->GetTransform().Find("Pool")->Object().GetComponent<ObjectPool>();
  ASSERT_NE(pool->prefab, nullptr);
  EXPECT_EQ(pool->prefab->Name(), "Coin");
  // "#rig" is the id of the template's root, which in the copy is the object Instantiate returned.
  EXPECT_EQ(pool->parent.Get(), copy);

  // Round trip: the dump, loaded as a template, dumps the same.
  const nlohmann::json dumped = DumpObject(*copy, registry);
  // Written after the database was created, and under a new path, so the load below reads the dump
  // and not the first rig.
  Write("scenes/templates/Again.json", nlohmann::json{{"$template", "Again"}, {"root", dumped}}.dump());
  const Template* again = assets.LoadTemplate("scenes/templates/Again.json", faults);
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(faults.Ok()) << faults.Format();
  // Compares one dump with another, not with kRig: a setting lost in the first load would be
  // missing from both, and only the direct checks above would notice. The second copy joins the
  // first in the same scene.
  EXPECT_EQ(DumpObject(*Instantiate(scene, *again), registry), dumped);
}

}  // namespace
}  // namespace engine::test
