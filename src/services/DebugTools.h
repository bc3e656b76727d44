#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class DebugManager;
namespace engine {
class AssetDatabase;
class Scene;
}  // namespace engine

// The developer tools of `keeper --debug` and `keeper-sim --debug`: the DebugTools template spawned
// into every scene the game loads, and the `--start` position written into the save before the first
// frame.
//
// The template holds the DebugManager, the four ValueDebuggers with their "-" and "+" buttons, the
// frame-rate label, the key bindings and the slow-motion switch. Its buttons sit on no canvas: the HUD
// does not draw them and the bot does not tap them; the window's F1 panel presses them.
namespace debugtools {

inline constexpr std::string_view kTemplatePath = "scenes/templates/DebugTools.json";
inline constexpr int32_t kMaxStartLevel = 99'999;

// --start level=L,mission=M,money=N,xp=X. level (the 0-based level counter) and mission are required;
// money and xp, when left out, stay as the save has them.
struct DebugStart {
  int32_t level = 0;
  int32_t mission = 0;
  std::optional<int32_t> money;
  std::optional<int32_t> xp;
};

// Strict: known fields only, each once, whole decimal numbers in range (level 0 to kMaxStartLevel,
// the others 0 to 2^31-1), no spaces, no empty parts. False with `error` naming the field.
bool ParseDebugStart(std::string_view text, DebugStart& out, std::string& error);

// Spawns the template at the root of `scene` and points the scene's game manager (when it has one)
// at its DebugManager; call it after the scene is loaded and before its first frame, when the game
// manager's start-up runs. Null, with `error`, when the template cannot be loaded or has no
// DebugManager on its root.
DebugManager* SpawnDebugTools(engine::Scene& scene, engine::AssetDatabase& assets, std::string& error);

// Spawns the tools into `scene` now and into every scene it loads from now on (a finished level
// reloads the scene). Null, with `error`, when the first spawn fails.
DebugManager* EnableDebugTools(engine::Scene& scene, engine::AssetDatabase& assets, std::string& error);

// Writes `start` into the save through `debug` (SimulateGame, then SaveSimulation, in one batch of the
// save): the level counter, the mission, and the money and the XP when given. Run it once, before the
// scene's first frame: the game then loads it as ordinary progress, and a level end moves on from it.
// False, with `error`, when the scene lacks what the start needs, the mission is past the level's
// missions, the save already holds the progress of another level, or the save could not be written.
bool ApplyDebugStart(DebugManager& debug, const DebugStart& start, std::string& error);

}  // namespace debugtools
