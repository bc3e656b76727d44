// The keeper's states: start-up with the 0.2 s default switch, zone markers, the bike flag, what each
// entry switches, and the state-changed channel. The keeper is loaded from JSON the way a scene is.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "character/CharacterMovement.h"
#include "character/CharacterStateChannel.h"
#include "character/CharacterStates.h"
#include "engine/anim/Animator.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Joystick.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/SpriteRenderer.h"
#include "framework/SpriteAnimator.h"
#include "game/support/GameFixture.h"

namespace game::test {
namespace {

// Hunting: hunting props and the net's renderer, the "isHunting" flag, the walking model.
// Shop: shop props, speed 1.5, marks "enteredShop" / "leftShop" from its entry and exit responses.
// Bike: bike props, speed 2, the "isRiding" flag, the bike model instead of the walking one.
constexpr const char* kKeeperScene = R"([
  {"id": "stick", "name": "Joystick", "components": [{"$type": "Joystick"}]},
  {"id": "keeper", "name": "Keeper", "components": [
    {"$type": "CharacterController"},
    {"$type": "Animator"},
    {"$type": "CharacterMovement", "joystick": "#stick", "animator": "#keeper:Animator", "accelerationSpeed": 0},
    {"$type": "CharacterStates", "_animator": "#keeper:Animator", "_modelNormal": "#normal", "_modelBike": "#bike",
     "_characterStateChangedEventChannel": "@data/test/StateChanged.json",
     "_states": [
       {"StateType": "Hunting", "ObjectsToEnable": ["#huntingProps"], "MonoToEnable": ["#net:MeshRenderer"],
        "ToSetAnimatorBool": true, "AnimatorStateBool": "isHunting", "EnableNormalModel": true},
       {"StateType": "Shop", "ObjectsToEnable": ["#shopProps"], "ToChangeMovementSpeed": true,
        "MovementSpeedMultiplier": 1.5, "EnableNormalModel": true,
        "OnEnterState": [{"target": "#enteredShop", "call": "SetActive", "arg": true}],
        "OnExitState": [{"target": "#leftShop", "call": "SetActive", "arg": true}]},
       {"StateType": "Bike", "ObjectsToEnable": ["#bikeProps"], "ToChangeMovementSpeed": true,
        "MovementSpeedMultiplier": 2, "ToSetAnimatorBool": true, "AnimatorStateBool": "isRiding",
        "EnableNormalModel": false, "EnableBikeModel": true},
       {"StateType": "Shop", "ObjectsToEnable": ["#unusedProps"]}
     ]}],
   "children": [
     {"id": "normal", "name": "ModelNormal"},
     {"id": "bike", "name": "ModelBike"},
     {"id": "net", "name": "Net", "components": [{"$type": "MeshRenderer"}]}]},
  {"id": "huntingProps", "name": "HuntingProps"},
  {"id": "shopProps", "name": "ShopProps"},
  {"id": "bikeProps", "name": "BikeProps"},
  {"id": "unusedProps", "name": "UnusedProps"},
  {"id": "enteredShop", "name": "EnteredShop", "active": false},
  {"id": "leftShop", "name": "LeftShop", "active": false}
])";

// Loads the keeper scene from JSON and records what the state-changed channel raises. The
// constructor registers the types and publishes the channel before a load, because the scene names
// both; LoadKeeper then builds the scene and sets the pointers that the tests work through. Tests
// switch states by handing a marker to OnTriggerEnter, by calling TransitionToState or by walking
// the keeper into a trigger volume, then compare objects, animator flags, speed factor and
// `raised`.
class CharacterStatesTest : public GameFixture {
 protected:
  CharacterStatesTest() {
    RegisterJoystickTypes(engine::TypeRegistry::Global());
    engine::RegisterPhysicsTypes(engine::TypeRegistry::Global());
    // The asset database owns the channel; this pointer only borrows it.
    channel =
        &assets.Add("data/test/StateChanged.json", std::make_unique<CharacterStateChangedEventChannelSO>());
    channel->RegisterListener(engine::Callback<CharacterStateType>::Function(
        [this](CharacterStateType state) { raised.push_back(state); }));
  }
  // Members of this class are destroyed before the base fixture's scene, so the scene is emptied
  // while `raised`, which the listener writes to, still exists.
  ~CharacterStatesTest() override { scene.Unload(); }

  CharacterStates& LoadKeeper() {
    const nlohmann::json sceneJson = {{"$scene", "KeeperStates"},
                                      {"objects", nlohmann::json::parse(kKeeperScene)}};
    engine::Diagnostics d;
    // EXPECT rather than ASSERT, since ASSERT can be used only in functions that return void.
    EXPECT_TRUE(engine::LoadSceneJson(scene, assets, sceneJson, "KeeperStates.json", "KeeperStates", d))
        << d.Format();
    engine::SceneObject* keeper = scene.FindObject("Keeper");
    // Set anew on each load: after scene.Unload the old pointers refer to components that are
    // gone.
    states = keeper->GetComponent<CharacterStates>();
    movement = keeper->GetComponent<CharacterMovement>();
    animator = keeper->GetComponent<engine::Animator>();
    return *states;
  }

  // Looks at each root and then below it, as the props are roots while the two models and the net
  // hang under the keeper. The answer is the object's own switch, whatever its parents' state; an
  // unknown name fails the test instead of passing as inactive.
  bool Active(const std::string& name) const {
    for (engine::SceneObject* root : scene.Roots()) {
      if (root->Name() == name) return root->ActiveSelf();
      if (engine::Transform* child = root->GetTransform().Find(name)) return child->Object().ActiveSelf();
    }
    ADD_FAILURE() << "no object " << name;
    return false;
  }

  // A zone marker: a trigger volume with `tag`.
  engine::Collider& Marker(const std::string& tag, const engine::Vec3& at = engine::Vec3(50, 0, 50)) {
    // The default place is far from the keeper at the origin, so tests that call OnTriggerEnter
    // themselves do not also get a physical contact.
    engine::SceneObject& marker = scene.CreateObject(tag + "Marker");
    marker.SetTag(tag);
    marker.GetTransform().SetPosition(at);
    engine::BoxCollider& box = marker.AddComponent<engine::BoxCollider>();
    box.SetSize(engine::Vec3(4, 4, 1));
    // A trigger reports the contact without blocking, so the keeper can walk through.
    box.SetIsTrigger(true);
    return box;
  }

  CharacterStateChangedEventChannelSO* channel = nullptr;
  std::vector<CharacterStateType> raised;
  CharacterStates* states = nullptr;
  CharacterMovement* movement = nullptr;
  engine::Animator* animator = nullptr;
};

TEST_F(CharacterStatesTest, StartSwitchesEveryEntryOffAndEntersTheDefaultStateAfterTwoTenths) {
  LoadKeeper();
  scene.AdvanceFixedSteps(1);  // Start
  // The scene data leaves these objects active, so Start must have switched them off, including
  // those of the second Shop entry.
  for (const char* props : {"HuntingProps", "ShopProps", "BikeProps", "UnusedProps"})
    EXPECT_FALSE(Active(props)) << props;
  EXPECT_FALSE(scene.FindObject("Keeper")
                   ->GetTransform()
                   .Find("Net")
                   ->Object()
                   .GetComponent<engine::MeshRenderer>()
                   ->Enabled());
  EXPECT_TRUE(Active("LeftShop")) << "switching off raises the exit response";
  EXPECT_FALSE(Active("EnteredShop"));

  scene.AdvanceSeconds(0.16);  // 0.18 s after Start
  EXPECT_FALSE(states->HasCurrentState());
  EXPECT_TRUE(raised.empty());

  // Now 0.22 s, past the 0.2 s delay.
  scene.AdvanceSeconds(0.04);
  ASSERT_TRUE(states->HasCurrentState());
  EXPECT_EQ(states->CurrentState(), CharacterStateType::Hunting);
  // One raise: switching the entries off at Start does not count as a change.
  EXPECT_EQ(raised, (std::vector<CharacterStateType>{CharacterStateType::Hunting}));
  EXPECT_TRUE(Active("HuntingProps"));
  EXPECT_TRUE(scene.FindObject("Keeper")
                  ->GetTransform()
                  .Find("Net")
                  ->Object()
                  .GetComponent<engine::MeshRenderer>()
                  ->Enabled());
  EXPECT_TRUE(animator->GetBool("isHunting"));
  EXPECT_TRUE(Active("ModelNormal"));
  EXPECT_FALSE(Active("ModelBike"));
}

TEST_F(CharacterStatesTest, MarkersSwitchByTagAndTheBikeFlagDecidesWhereHuntingLeads) {
  struct Step {
    const char* what;
    const char* tag;  // marker met; "" for the bike flag only
    int bike;         // 1: EnableBike, 0: DisableBike, -1: leave it
    CharacterStateType state;
    size_t raises;  // channel raises after the default switch
    float multiplier;
    bool normalModel, bikeModel;
  };
  // The rows run in order on one keeper and each builds on the one before, so `raises` is a
  // running count. Lending or taking back the bike changes no state; it decides what the next
  // hunting marker means. Hence that marker leads to Bike in the seventh row and to Hunting in the
  // last.
  const Step script[] = {
      {"shop marker", "Shop", -1, CharacterStateType::Shop, 1, 1.5f, true, false},
      {"shop marker again: no switch", "Shop", -1, CharacterStateType::Shop, 1, 1.5f, true, false},
      {"another tag does nothing", "Player", -1, CharacterStateType::Shop, 1, 1.5f, true, false},
      {"hunting marker without the bike", "Hunting", -1, CharacterStateType::Hunting, 2, 1, true, false},
      {"the bike is lent: no switch by itself", "", 1, CharacterStateType::Hunting, 2, 1, true, false},
      {"back in the shop", "Shop", -1, CharacterStateType::Shop, 3, 1.5f, true, false},
      {"hunting marker with the bike", "Hunting", -1, CharacterStateType::Bike, 4, 2, false, true},
      {"the bike is taken back: still riding", "", 0, CharacterStateType::Bike, 4, 2, false, true},
      {"hunting marker without the bike again", "Hunting", -1, CharacterStateType::Hunting, 5, 1, true,
       false},
  };
  LoadKeeper();
  scene.AdvanceSeconds(0.3);
  // Drops the default switch, so that the first marker counts as raise 1.
  raised.clear();
  for (const Step& s : script) {
    if (s.bike == 1) states->EnableBike();
    if (s.bike == 0) states->DisableBike();
    if (*s.tag) states->OnTriggerEnter(Marker(s.tag));
    EXPECT_EQ(states->CurrentState(), s.state) << s.what;
    EXPECT_EQ(raised.size(), s.raises) << s.what;
    // Calling back() on an empty vector is undefined.
    if (!raised.empty()) {
      EXPECT_EQ(raised.back(), s.state) << s.what;
    }
    // The Hunting entry sets no speed, so its factor of 1 shows that leaving Shop or Bike puts the
    // speed back.
    EXPECT_FLOAT_EQ(movement->MovementSpeedMultiplier(), s.multiplier) << s.what;
    EXPECT_EQ(Active("ModelNormal"), s.normalModel) << s.what;
    EXPECT_EQ(Active("ModelBike"), s.bikeModel) << s.what;
    // `isRiding` belongs to the Bike entry alone, so leaving Bike must clear it.
    EXPECT_EQ(animator->GetBool("isRiding"), s.state == CharacterStateType::Bike) << s.what;
    EXPECT_EQ(Active("ShopProps"), s.state == CharacterStateType::Shop) << s.what;
  }
  EXPECT_FALSE(Active("UnusedProps")) << "the second Shop entry is never used";
  EXPECT_TRUE(Active("EnteredShop"));
}

// Before the default switch there is no current entry, so a marker the keeper starts in switches; the
// default switch then switches again unless he is already in the default state.
TEST_F(CharacterStatesTest, AMarkerMetBeforeTheDefaultSwitchStillSwitches) {
  struct Case {
    const char* tag;
    std::vector<CharacterStateType> raised;
  };
  const Case cases[] = {
      {"Shop", {CharacterStateType::Shop, CharacterStateType::Hunting}},
      {"Hunting", {CharacterStateType::Hunting}},
  };
  for (const Case& c : cases) {
    LoadKeeper();
    raised.clear();
    // The marker comes at 0.1 s, halfway through the 0.2 s delay; the further 0.2 s below bring
    // the total to 0.3 s, after the default switch.
    scene.AdvanceSeconds(0.1);
    states->OnTriggerEnter(Marker(c.tag));
    EXPECT_TRUE(states->HasCurrentState()) << c.tag;
    scene.AdvanceSeconds(0.2);
    EXPECT_EQ(raised, c.raised) << c.tag;
    EXPECT_EQ(states->CurrentState(), CharacterStateType::Hunting) << c.tag;
    // Clears the keeper and the marker so that the next case loads into an empty scene and finds
    // its own keeper by name.
    scene.Unload();
  }
}

TEST_F(CharacterStatesTest, AStateWithoutAnEntryIsRefusedWithAnErrorAndNothingChanges) {
  LoadKeeper();
  scene.AdvanceSeconds(0.3);
  // Index 2 is the Bike entry. Hunting, now current, stands before it at index 0, and erasing from
  // a vector leaves earlier elements in place.
  states->_states.erase(states->_states.begin() + 2);  // no Bike entry any more
  raised.clear();
  // Captures just the refused switch; the message must name the component, the object and the
  // state.
  testing::internal::CaptureStderr();
  states->TransitionToState(CharacterStateType::Bike);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("CharacterStates on 'Keeper'"), std::string::npos) << err;
  EXPECT_NE(err.find("Bike"), std::string::npos) << err;
  EXPECT_EQ(states->CurrentState(), CharacterStateType::Hunting);
  EXPECT_TRUE(Active("HuntingProps"));
  EXPECT_TRUE(raised.empty());
}

TEST_F(CharacterStatesTest, TheIndicatorSpriteShowsOnEntryAndHidesOnExit) {
  LoadKeeper();
  engine::SceneObject& indicator = scene.CreateObject("Indicator");
  SpriteAnimator& sprite = indicator.AddComponent<SpriteAnimator>();
  sprite.sprite = &indicator.AddComponent<engine::SpriteRenderer>();
  // Index 1 is the first Shop entry, the one the switch uses. The sprite is set before the scene
  // advances, so Start already sees it when it switches the entries off.
  states->_states[1].SpriteAnimator = &sprite;
  scene.AdvanceSeconds(0.3);
  EXPECT_FALSE(sprite.IsVisible());
  states->TransitionToState(CharacterStateType::Shop);
  EXPECT_TRUE(sprite.IsVisible());
  states->TransitionToState(CharacterStateType::Hunting);
  EXPECT_FALSE(sprite.IsVisible());
}

// Real trigger volumes: the keeper walks through the shop marker, out and back in, then to the
// hunting marker with the bike lent.
TEST_F(CharacterStatesTest, WalkingThroughMarkersSwitchesOncePerRealChange) {
  LoadKeeper();
  Marker("Shop", engine::Vec3(0, 0, 3));
  Marker("Hunting", engine::Vec3(0, 0, -4));
  engine::Joystick& stick = *scene.FindObject("Joystick")->GetComponent<engine::Joystick>();
  scene.AdvanceSeconds(0.3);
  raised.clear();

  stick.SetAxes(0, 1);
  scene.AdvanceSeconds(0.5);  // into the shop marker (the keeper walks 7.5 units per second at 1.0)
  EXPECT_EQ(states->CurrentState(), CharacterStateType::Shop);
  stick.SetAxes(0, -1);
  scene.AdvanceSeconds(0.5);  // out again
  stick.SetAxes(0, 1);
  scene.AdvanceSeconds(0.4);  // and back in
  // The shop marker is met more than once but raises once: leaving a marker changes nothing, and
  // coming back finds Shop already current.
  EXPECT_EQ(raised, (std::vector<CharacterStateType>{CharacterStateType::Shop}));

  states->EnableBike();
  stick.SetAxes(0, -1);
  // Shop's factor of 1.5 makes 11.25 units per second, so 1.2 s cover at least 13.5 units, ample
  // to reach the hunting marker at z = -4.
  scene.AdvanceSeconds(1.2);
  // He keeps the Bike state after walking on past the marker.
  EXPECT_EQ(states->CurrentState(), CharacterStateType::Bike);
  EXPECT_EQ(raised, (std::vector<CharacterStateType>{CharacterStateType::Shop, CharacterStateType::Bike}));
}

}  // namespace
}  // namespace game::test
