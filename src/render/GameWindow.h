#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "render/ApplicationFocus.h"
#include "render/DebugPanel.h"
#include "render/DrawList.h"
#include "render/FrameStats.h"
#include "render/GamepadHaptics.h"
#include "render/HudRenderer.h"
#include "render/IconAtlas.h"
#include "render/ImGuiLayer.h"
#include "render/InputFeeder.h"
#include "render/JoystickDrag.h"
#include "render/PauseMenu.h"
#include "render/PointerRouter.h"
#include "render/SceneGatherer.h"
#include "render/SceneRenderer.h"
#include "render/Screenshot.h"
#include "render/SettingsPanel.h"
#include "render/Window.h"

union SDL_Event;

namespace engine {
class Input;
class Joystick;
class Scene;
}  // namespace engine

namespace render {

class HudOverlay;

struct GameWindowSettings {
  WindowSettings window;
  // A fixed run: this many seconds of game time at kFixedFrameSeconds per frame, then the loop ends
  // (for screenshots and measurements). Negative: run until the window closes.
  double fixedRunSeconds = -1;
  std::string screenshotPath;   // with a fixed run: the last frame is written here as a PNG
  bool framesReport = false;    // print the frame times when the loop ends
  bool debugPanelOpen = false;  // the F1 panel open from the start (keeper --debug)
};

// The desktop game: the window, the frame loop and everything drawn in it. Each frame:
//   1. Input::BeginFrame, then the SDL events: window events (close: quit; focus lost or minimised:
//      the application's pause, once; F11 fullscreen, F1 debug panel, Escape or the gamepad's Start:
//      the pause menu, or back out of its settings panel; those three keys stay the window's) and the
//      devices into the Input.
//   2. The input driver hook (the autoplayer under --bot) may add its own input; then the pause
//      menu (while open) or the overlays read the keys and gamepad buttons they answer to.
//   3. The PointerRouter hands world-space widget presses to the UiSystem and drives the joystick.
//   4. The scene's frame: Tick(wall seconds, at most kMaxFrameSeconds), or exactly kFixedFrameSeconds
//      in a fixed run; not while the pause menu or a modal overlay is up.
//   5. Drawing: the scene pass, then the HUD (canvases, joystick), overlays, debug panel and menu.
// The scene is only read, apart from its frame, the application notifications and UI presses.
class GameWindow {
 public:
  static constexpr double kFixedFrameSeconds = 1.0 / 60;
  static constexpr double kMaxFrameSeconds = 0.25;  // a longer stall (window dragged) is not played out

  // Called once per frame after the devices were read, with the wall seconds of the last frame.
  using InputDriver = std::function<void(engine::Input& input, double wallSeconds)>;

  // `input` (the one in the scene's services) outlives the window. Nothing of SDL or GL is touched
  // before Open, so the window can be made before the scene whose services need Haptics().
  GameWindow(engine::Input& input, GameWindowSettings settings);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Opens the window, GL and ImGui and compiles the shaders; false with the reason.
  bool Open(std::string& error);
  // Runs frames of `scene` until the window closes, Quit is chosen, the game asks to quit, or the fixed
  // run ends. Returns the process exit code: 0, or 1 when the screenshot could not be written.
  int Run(engine::Scene& scene);

  // Overlays drawn over the HUD, in the order added (the ads stand-in's screens, the notices), and a
  // driver that feeds input each frame (the sound pump and the autoplayer). The overlay must outlive
  // the window.
  void AddOverlay(HudOverlay& overlay) { overlays_.push_back(&overlay); }
  void SetInputDriver(InputDriver driver) { inputDriver_ = std::move(driver); }
  // Where the models come from whose pictures the HUD shows for their sprite ids: asked before the
  // first frame is drawn (the scene has started and built its level by then), and drawn at once; while
  // it has none (the title), asked again every kIconRetryFrames frames until it has.
  // The templates it names outlive the window.
  using IconSource = std::function<std::vector<IconModel>()>;
  void SetIconSource(IconSource source) { iconSource_ = std::move(source); }
  const IconAtlas& Icons() const { return icons_; }
  // Where the settings panel's values are kept (outlives the window); null: the panel still works, for
  // this run only. Its fullscreen and quality are applied when Run starts (fullscreen not in a fixed
  // run: that one's picture has the size asked for).
  void SetSettingsHost(SettingsHost* host) { settingsHost_ = host; }
  // The haptics stand-in of this window: pulses rumble the gamepad. Valid for the window's life (the
  // scene using it must go first).
  engine::HapticsSdk& Haptics() { return haptics_; }
  InputFeeder& Devices() { return feeder_; }
  const FrameStats& Frames() const { return frames_; }
  const Window& GetWindow() const { return window_; }

 private:
  void PollEvents();
  void OnWindowEvent(const SDL_Event& event);
  void TogglePauseMenu();
  void OpenSettings();
  // What the settings panel's keys or clicks did.
  void OnSettings(SettingsPanel::Result result);
  // Fullscreen and quality from `settings`.
  void ApplyWindowSettings(const engine::PlayerSettings& settings, bool fullscreen);
  bool EscapeClosesPopup() const;
  // The keys and gamepad buttons of the pause menu (while open) and of the overlays.
  void Navigate();
  bool ModalOverlay() const;
  void Quit();
  // Draws the frame; returns false when the pause menu's Quit was chosen.
  bool Draw(double wallSeconds);
  void BuildIcons();
  JoystickView JoystickToDraw();
  Screenshot CaptureFrame() const;
  bool WriteScreenshot(const Screenshot& shot) const;

  engine::Scene* scene_ = nullptr;  // during Run
  engine::Input& input_;
  GameWindowSettings settings_;

  // Declared first so that it goes last: everything below needs its GL context or SDL.
  Window window_;
  ImGuiLayer imgui_;
  SceneRenderer sceneRenderer_;
  InputFeeder feeder_;
  GamepadHaptics haptics_{feeder_};

  SceneGatherer gatherer_;
  DrawList drawList_;
  HudRenderer hud_;
  IconSource iconSource_;
  IconAtlas icons_;
  JoystickDrag joystick_;
  PointerRouter router_;
  ApplicationFocus focus_;
  PauseMenu pauseMenu_;
  SettingsPanel settingsPanel_;
  SettingsHost* settingsHost_ = nullptr;
  bool newGamePending_ = false;  // confirmed in the panel: started between two frames
  engine::NavReader menuNav_;
  engine::NavReader overlayNav_;
  DebugPanel debugPanel_;
  FrameStats frames_;
  std::vector<HudOverlay*> overlays_;
  InputDriver inputDriver_;
  bool quitting_ = false;
  static constexpr int kJoystickSearchFrames = 30;
  engine::Ref<engine::Joystick> sceneJoystick_;
  int joystickSearchFrames_ = 0;
  static constexpr int kIconRetryFrames = 10;
  int iconRetryFrames_ = 0;
};

}  // namespace render
