#pragma once

#include <cstdint>
#include <optional>

// The game manager starts the scene's modules and saves them in two fixed orders, written here once each:
// the order of the enumerators is the order they run in. Adding a saved module means a slot here and the
// module itself; the game manager does not change.

// Start-up: each module relies on the ones before it. The level and its missions exist before the
// keeper's weapon, stack and movement load their saved values; money is loaded before the shrink
// machine and the experience system start; the experience system announces the player level once the
// level's objects exist, so level-gated objects hear it.
enum class StartSlot : int32_t {
  DebugTools,     // optional developer tools
  Level,          // reads the saved level, builds it, starts its missions
  Weapon,         // the keeper's rope weapon
  Stack,          // the keeper's stack (loads)
  Movement,       // the keeper's movement (loads)
  Money,          // loads
  ShrinkMachine,  // the machine, its pen, queue and yields
  Experience,     // announces the player level
  Analytics,
  Count,
};

// The central save, one batch. Every module reports its own failures, so one failed key never stops the
// ones after it.
enum class SaveSlot : int32_t {
  Version,
  Experience,  // attempt 0
  Money,
  PadsBeingPaid,  // the money just saved has already been taken for them
  Level,          // level index, portal, zones
  Missions,
  Weapon,
  Stack,
  Movement,
  Analytics,
  ShrinkMachine,  // with its gardens
  Bike,
  Count,
};

// A scene component that the game manager finds by itself and runs in its slots: the process-wide
// managers and the pads. The keeper's own components (weapon, stack, movement, money, debug tools) run
// through the game manager's references instead, so that a worker's stack, say, is never a module.
// Several modules may share a slot; they run in scene order.
class GameModule {
 public:
  virtual ~GameModule() = default;

  virtual std::optional<StartSlot> ModuleStartSlot() const { return std::nullopt; }
  virtual std::optional<SaveSlot> ModuleSaveSlot() const { return std::nullopt; }
  // Runs in ModuleStartSlot during the start-up sequence.
  virtual void StartModule() {}
  // Runs in ModuleSaveSlot inside the central save's batch.
  virtual void SaveModule() {}
};
