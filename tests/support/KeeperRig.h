#pragma once

#include <string>
#include <utility>
#include <vector>

namespace test_support {

// The keeper parts a game manager refers to, for scenes built to test something else: a rope weapon
// and a drag component without ropes, the state machine, and a trash bin, on channels of their own
// (data/rig/...) that nothing else raises, so that they stay idle.
inline std::vector<std::pair<std::string, std::string>> KeeperRigFiles() {
  return {{"data/rig/Ropes.json", R"({"$type": "UpgradeLevelsDataSO", "UpgradeLevels": {"levels": [
             {"Level": 0, "Cost": 0, "Value": 1, "IsLockedByLevel": false, "LevelLock": 0}]}})"},
          {"data/rig/HealthEmpty.json", R"({"$type": "DraggableItemEventChannelSO"})"},
          {"data/rig/StartDrag.json", R"({"$type": "DraggableItemEventChannelSO"})"},
          {"data/rig/RopeAttached.json", R"({"$type": "RopeDraggableEventChannelSO"})"},
          {"data/rig/RopeDetached.json", R"({"$type": "RopeDraggableEventChannelSO"})"},
          {"data/rig/EnterDropPoint.json", R"({"$type": "DropPointEventChannelSO"})"}};
}

// Which keeper parts the scene lacks and takes from the rig (its drag, states and trash bin always).
struct RigParts {
  bool weapon = true;
  bool movement = true;
  bool stack = true;
};

// The rig's objects as JSON array entries (no brackets, no leading comma), ids "keeperRig",
// "rigJoystick" and "trashBin". Put them after the scene's own objects: scenes searched by type find
// their own keeper first.
inline std::string KeeperRigObjects(RigParts parts = {}) {
  std::string keeper = R"(
  {"id": "trashBin", "name": "TrashBin", "components": [{"$type": "TrashBin"}]},
  {"id": "keeperRig", "name": "KeeperRig", "position": [0, -50, 0], "components": [
     {"$type": "CharacterStates", "_states": [{"StateType": "Hunting"}]},
     {"$type": "CharacterDrag", "ropes": [], "_startDragChannel": "@data/rig/StartDrag.json",
      "_onRopeAttachedItemChannel": "@data/rig/RopeAttached.json",
      "_onRopeDetachedItemChannel": "@data/rig/RopeDetached.json",
      "_onEnterDropPointEventChannel": "@data/rig/EnterDropPoint.json"})";
  if (parts.weapon) {
    keeper += R"(,
     {"$type": "CharacterWeapon", "_ropeAmountUpgradeLevels": "@data/rig/Ropes.json",
      "keyWeaponSaving": "rigWeapon", "_keyRopesAmountLevel": "rigRopesLevel",
      "_healthEmptyChannel": "@data/rig/HealthEmpty.json", "_startDragChannel": "@data/rig/StartDrag.json"},
     {"$type": "DraggableDetector", "_characterWeapon": "#keeperRig"})";
  }
  if (parts.movement) {
    keeper += R"(,
     {"$type": "CharacterController"},
     {"$type": "CharacterMovement", "joystick": "#rigJoystick", "movementSpeed": 0})";
  }
  if (parts.stack) {
    keeper += R"(,
     {"$type": "CharacterStack", "_parentStack": "#rigColumn", "_posCurve": "#rigCurve"})";
  }
  keeper += R"(],
   "children": [{"id": "rigColumn", "name": "Column"}, {"id": "rigCurve", "name": "Curve"}]})";
  if (parts.movement) {
    keeper += R"(,
  {"id": "rigJoystick", "name": "RigJoystick", "components": [{"$type": "Joystick"}]})";
  }
  return keeper;
}

// The game manager's references to the rig, as JSON members (no braces, no leading comma).
inline std::string KeeperRigReferences(RigParts parts = {}) {
  std::string refs =
      R"("characterDrag": "#keeperRig", "_characterStates": "#keeperRig", "trashBin": "#trashBin")";
  if (parts.weapon) refs += R"(, "characterWeapon": "#keeperRig")";
  if (parts.movement) refs += R"(, "characterMovement": "#keeperRig")";
  if (parts.stack) refs += R"(, "_characterStack": "#keeperRig")";
  return refs;
}

}  // namespace test_support
