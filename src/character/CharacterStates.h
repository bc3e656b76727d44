#pragma once

#include <string>
#include <vector>

#include "character/CharacterStateType.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "engine/data/ResponseList.h"

namespace engine {
class Animator;
}
class CharacterMovement;
class CharacterStateChangedEventChannelSO;
class SpriteAnimator;

// The keeper's state machine: Hunting in the wild areas, Shop in the shop, Bike while riding the lent
// bike. Zone markers (trigger volumes tagged "Hunting" or "Shop") switch it; each state switches its
// authored objects, components, speed factor, animation flag, indicator sprite and visible model, and
// every real change is raised on the character-state channel.
//
// Start-up: at Start every entry is switched off (when _toDisableOtherStatesOnStart), and the default
// state is entered 0.2 seconds later; until then there is no current entry, so any transition switches.
class CharacterStates : public engine::Component {
 public:
  // One authored state.
  struct CharacterState {
    CharacterStateType StateType = CharacterStateType::Hunting;
    std::vector<engine::Ref<engine::SceneObject>> ObjectsToEnable;  // active only in the state
    std::vector<engine::Ref<engine::Component>> MonoToEnable;       // enabled only in the state
    engine::Ref<::SpriteAnimator> SpriteAnimator;                   // shown on entry, hidden on exit
    bool ToChangeMovementSpeed = false;
    float MovementSpeedMultiplier = 1;  // the keeper's speed factor while in the state
    bool ToSetAnimatorBool = false;
    std::string AnimatorStateBool;  // bool parameter, true while in the state
    bool EnableNormalModel = true;
    bool EnableBikeModel = false;
    engine::ResponseList OnEnterState;  // after entering
    engine::ResponseList OnExitState;   // after leaving

    static void Describe(engine::Describer<CharacterState>& d);
  };

  // Seconds from Start to the switch to _defaultState.
  static constexpr float kDefaultStateDelay = 0.2f;
  // Tags of the zone markers.
  static constexpr const char* kHuntingTag = "Hunting";
  static constexpr const char* kShopTag = "Shop";

  static void Describe(engine::Describer<CharacterStates>& d);

  // --- settings ---
  std::vector<CharacterState> _states;  // the first entry of a type is the one used
  CharacterStateType _defaultState = CharacterStateType::Hunting;
  bool _toDisableOtherStatesOnStart = true;
  engine::Ref<engine::Animator> _animator;  // the keeper's animation controller
  engine::Ref<engine::SceneObject> _modelNormal;
  engine::Ref<engine::SceneObject> _modelBike;
  CharacterStateChangedEventChannelSO* _characterStateChangedEventChannel = nullptr;

  // The current entry's type; before the first switch, the default state the keeper is about to enter.
  CharacterStateType CurrentState() const;
  bool HasCurrentState() const { return _hasCurrentState; }
  bool IsBikeEnabled() const { return _isBikeEnabled; }

  // Switches to `stateType`: nothing when already in it; otherwise the current entry is switched off,
  // the first entry of that type on, the models updated and the channel raised. A type without an
  // entry is refused with an error on stderr naming the object (nothing changes).
  void TransitionToState(CharacterStateType stateType);
  void TransitionToDefaultState();
  // Whether a "Hunting" marker leads to Bike; neither changes the state by itself.
  void EnableBike();
  void DisableBike();

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void SetStateActive(CharacterState& state, bool active);
  CharacterState* FindState(CharacterStateType stateType);
  CharacterMovement* Movement() const;

  engine::Ref<CharacterMovement> _characterMovement;  // the keeper's movement, found on creation
  bool _isBikeEnabled = false;
  bool _hasCurrentState = false;
  size_t _currentState = 0;  // index into _states while _hasCurrentState
};
