#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/CatalogueEnums.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

class VoidEventChannelSO;
class IntEventChannelSO;
class AnimalTypeChannelSO;
class RopeDraggableEventChannelSO;
class DragRope;
class DraggableItem;

// Every cue the game plays; assets/data/sounds.json gives each one a recipe (keeper-data checks that
// none is missing).
namespace SoundCues {
inline constexpr const char* kRopeThrow = "ropeThrow";
inline constexpr const char* kRopeTie = "ropeTie";
inline constexpr const char* kSqueal = "squeal";      // step: the creature kind
inline constexpr const char* kMachine = "machine";    // loops while the machine shrinks
inline constexpr const char* kPop = "pop";            // each shrunk creature out of the machine
inline constexpr const char* kStack = "stack";        // step: the stack's height
inline constexpr const char* kUnload = "unload";      // a creature into a garden
inline constexpr const char* kCoin = "coin";          // rises in a quick series
inline constexpr const char* kCash = "cash";          // a customer pays
inline constexpr const char* kPadTick = "padTick";    // each payment into a pad
inline constexpr const char* kPurchase = "purchase";  // a pad is paid in full
inline constexpr const char* kUpgrade = "upgrade";
inline constexpr const char* kLevelUp = "levelUp";
inline constexpr const char* kMissionDone = "missionDone";
inline constexpr const char* kUiClick = "uiClick";  // the engine's buttons (Button::clickCue)
inline constexpr const char* kPortal = "portal";    // the portal is complete
inline constexpr const char* kMusic = "music";      // the background loop
inline constexpr std::array<const char*, 17> kAll = {
    kRopeThrow, kRopeTie,  kSqueal,  kMachine, kPop,         kStack,   kUnload, kCoin, kCash,
    kPadTick,   kPurchase, kUpgrade, kLevelUp, kMissionDone, kUiClick, kPortal, kMusic};
}  // namespace SoundCues

// The game's sound settings and the cues that hang on channels: the rope's throw and tie (with the
// creature's squeal), creatures put into a garden, upgrades and level-ups. Starts the music loop.
// The two volumes are settings, not progress: each is saved at once under its own key (also in the
// tutorial, when the central save does not run). One per scene; reach it through Instance().
class SoundManager : public engine::Component {
 public:
  static SoundManager* Instance();

  static void Describe(engine::Describer<SoundManager>& d);

  // --- settings ---
  VoidEventChannelSO* _onRopeShootChannel = nullptr;
  RopeDraggableEventChannelSO* _onRopeAttachedChannel = nullptr;
  AnimalTypeChannelSO* _onAnimalPlacedChannel = nullptr;
  VoidEventChannelSO* _onCharacterUpgradedChannel = nullptr;
  IntEventChannelSO* _onLevelChangedChannel = nullptr;
  std::string _keySavingEffectsVolume = "effectsVolume";
  std::string _keySavingMusicVolume = "musicVolume";
  bool _playMusic = true;

  // 0..1 each; set by the player (a settings panel), applied and saved at once.
  float EffectsVolume() const { return _effectsVolume; }
  float MusicVolume() const { return _musicVolume; }
  void SetEffectsVolume(float volume);
  void SetMusicVolume(float volume);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ApplyVolumes();
  void OnRopeShoot();
  void OnRopeAttached(DragRope* rope, DraggableItem* item);
  void OnAnimalPlaced(AnimalType type);
  void OnCharacterUpgraded();
  void OnLevelChanged(int32_t level);

  float _effectsVolume = 1;
  float _musicVolume = 0.5f;
  engine::Subscriptions _subscriptions;  // the channels heard while enabled
};
