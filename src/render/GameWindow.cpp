#include "render/GameWindow.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/ui/UiSystem.h"
#include "render/CameraView.h"
#include "render/HudOverlay.h"
#include "render/Screenshot.h"

namespace render {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

}  // namespace

GameWindow::GameWindow(engine::Input& input, GameWindowSettings settings)
    : input_(input), settings_(std::move(settings)), feeder_(input) {
  if (settings_.debugPanelOpen) debugPanel_.Toggle();
}

GameWindow::~GameWindow() = default;

bool GameWindow::Open(std::string& error) {
  if (!window_.Open(settings_.window, error)) return false;
  if (!sceneRenderer_.Init(error)) return false;
  if (!imgui_.Init(window_, error)) return false;
  const std::string& driver = window_.VideoDriver();
  // A fixed run needs no visible window, so only an open-ended run gets this warning; Open still
  // succeeds.
  if (settings_.fixedRunSeconds < 0 && (driver == "offscreen" || driver == "dummy")) {
    std::fprintf(stderr, "keeper: SDL chose its '%s' video driver: nothing will be seen (no DISPLAY?)\n",
                 driver.c_str());
  }
  return true;
}

void GameWindow::Quit() {
  // The scene is told once per run however often this is called, until Run clears the flag. The
  // flag is set before the notification, so a nested call returns at once.
  if (quitting_) return;
  quitting_ = true;
  scene_->NotifyApplicationQuit();
}

bool GameWindow::ModalOverlay() const {
  return std::any_of(overlays_.begin(), overlays_.end(), [](const HudOverlay* o) { return o->IsModal(); });
}

void GameWindow::TogglePauseMenu() {
  if (settingsPanel_.Open()) {  // Escape goes back one step: the question, then the panel
    OnSettings(settingsPanel_.Cancel());
    return;
  }
  pauseMenu_.SetOpen(!pauseMenu_.Open());
  if (pauseMenu_.Open()) router_.Cancel(scene_->FindSystem<engine::UiSystem>(), joystick_);
}

bool GameWindow::EscapeClosesPopup() const {
  if (pauseMenu_.Open() || ModalOverlay()) return false;
  const engine::UiSystem* ui = scene_->FindSystem<engine::UiSystem>();
  return ui && ui->Focus().CanCancel();
}

void GameWindow::OpenSettings() {
  engine::PlayerSettings values = settingsHost_ ? settingsHost_->Load() : settingsPanel_.Values();
  values.fullscreen = window_.Fullscreen();  // F11 may have changed it since
  values.highQuality = sceneRenderer_.HighQuality();
  settingsPanel_.Show(values);
}

void GameWindow::ApplyWindowSettings(const engine::PlayerSettings& settings, bool fullscreen) {
  sceneRenderer_.SetHighQuality(settings.highQuality);
  if (fullscreen && settings.fullscreen != window_.Fullscreen()) window_.ToggleFullscreen();
}

void GameWindow::OnSettings(SettingsPanel::Result result) {
  switch (result) {
    case SettingsPanel::Result::Changed:
      ApplyWindowSettings(settingsPanel_.Values(), true);
      if (settingsHost_) settingsHost_->Save(settingsPanel_.Values());
      break;
    case SettingsPanel::Result::NewGame:
      pauseMenu_.SetOpen(false);
      newGamePending_ = settingsHost_ != nullptr;
      break;
    case SettingsPanel::Result::Back:
      pauseMenu_.FocusSettings();
      break;
    case SettingsPanel::Result::None:
      break;
  }
}

void GameWindow::Navigate() {
  if (settingsPanel_.Open()) {
    OnSettings(settingsPanel_.Navigate(menuNav_.Read(input_)));
    return;
  }
  if (pauseMenu_.Open()) {
    const PauseMenu::Choice choice = pauseMenu_.Navigate(menuNav_.Read(input_));
    if (choice == PauseMenu::Choice::Quit) Quit();
    if (choice == PauseMenu::Choice::Settings) OpenSettings();
    return;
  }
  const engine::NavReader::Command command = overlayNav_.Read(input_);
  const engine::UiSystem* ui = scene_->FindSystem<engine::UiSystem>();
  if (ui && ui->Focus().Focused()) return;  // the scene's popup takes the keys
  for (HudOverlay* overlay : overlays_) {
    if (overlay->Navigate(command)) break;
  }
}

void GameWindow::OnWindowEvent(const SDL_Event& event) {
  switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      Quit();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // The releases of whatever is held now will never arrive.
      feeder_.ReleaseAll();
      router_.Cancel(scene_->FindSystem<engine::UiSystem>(), joystick_);
      // Focus and minimising feed one shared state whose return value decides whether the scene is
      // told, so overlapping causes need not send a notification each.
      if (focus_.SetFocused(false)) scene_->NotifyApplicationPause(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (focus_.SetFocused(true)) scene_->NotifyApplicationPause(false);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      if (focus_.SetMinimised(true)) scene_->NotifyApplicationPause(true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      if (focus_.SetMinimised(false)) scene_->NotifyApplicationPause(false);
      break;
    default:
      break;
  }
}

void GameWindow::PollEvents() {
  const Viewport surface = window_.Surface();
  SDL_Event event;
  while (!quitting_ && SDL_PollEvent(&event)) {
    imgui_.ProcessEvent(event);
    switch (event.type) {
      case SDL_QUIT:
        Quit();
        continue;
      case SDL_WINDOWEVENT:
        OnWindowEvent(event);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // The window's own keys; the game never sees them. Escape is the game's while one of its
        // popups or menus can be closed (it closes that first), and its release always is.
        const SDL_Scancode key = event.key.keysym.scancode;
        if (key == SDL_SCANCODE_ESCAPE && (event.type == SDL_KEYUP || EscapeClosesPopup())) break;
        if (key != SDL_SCANCODE_F11 && key != SDL_SCANCODE_F1 && key != SDL_SCANCODE_ESCAPE) break;
        if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
          if (key == SDL_SCANCODE_F11) {
            window_.ToggleFullscreen();
            // The same setting as the panel's: the next start opens the way the player left it.
            if (settingsHost_) {
              engine::PlayerSettings values = settingsHost_->Load();
              values.fullscreen = window_.Fullscreen();
              settingsHost_->Save(values);
            }
          }
          if (key == SDL_SCANCODE_F1) debugPanel_.Toggle();
          if (key == SDL_SCANCODE_ESCAPE) TogglePauseMenu();
        }
        continue;
      }
      case SDL_CONTROLLERBUTTONDOWN:
        if (event.cbutton.button == SDL_CONTROLLER_BUTTON_START) TogglePauseMenu();
        break;
      default:
        break;
    }
    feeder_.Feed(event, surface, imgui_.WantsMouse());
  }
}

int GameWindow::Run(engine::Scene& scene) {
  scene_ = &scene;
  quitting_ = false;
  const bool fixed = settings_.fixedRunSeconds >= 0;
  const auto fixedFrames =
      fixed ? std::max<long long>(1, std::llround(settings_.fixedRunSeconds / kFixedFrameSeconds)) : 0LL;
  long long frame = 0;
  int exitCode = 0;
  if (settingsHost_) ApplyWindowSettings(settingsHost_->Load(), /*fullscreen=*/!fixed);
  double lastWall = kFixedFrameSeconds;

  while (!quitting_) {
    const Clock::time_point start = Clock::now();

    // 1-2. Devices, window events, the input driver.
    input_.BeginFrame();
    PollEvents();
    if (quitting_) break;
    if (inputDriver_) inputDriver_(input_, lastWall);
    // The pause menu's and the overlays' keys and buttons. The frame the menu closes in stays paused:
    // the Enter that chose Resume must not press a popup's button as well.
    const bool wasPaused = pauseMenu_.Open();
    Navigate();
    if (quitting_) break;

    // 3. Pointer presses on world-space widgets and the joystick.
    engine::UiSystem* ui = scene_->FindSystem<engine::UiSystem>();
    const bool modal = wasPaused || pauseMenu_.Open() || ModalOverlay();
    if (ui) {
      ui->SetScreenSize(window_.Surface().Size());
      ui->SetFocusWatched(true);  // its ring is drawn as soon as a popup comes up
    }
    if (modal) {
      router_.Cancel(ui, joystick_);
    } else {
      router_.Route(input_, ui, hud_.WorldTargets(), joystick_);
    }

    // 4. The scene's frame.
    if (!modal) scene_->Tick(fixed ? kFixedFrameSeconds : std::min(lastWall, kMaxFrameSeconds));
    const engine::Application* app = scene_->GetServices().application;
    if (app && app->quitRequested) {
      Quit();
      break;
    }

    // 5. Drawing (a minimised window draws nothing and idles instead).
    const bool draw = fixed || !window_.Minimised();
    if (draw && !Draw(fixed ? kFixedFrameSeconds : lastWall)) {
      Quit();
      break;
    }
    ++frame;
    const bool runOver = fixed && frame >= fixedFrames;
    std::optional<Screenshot> shot;
    if (runOver && !settings_.screenshotPath.empty()) {
      shot = CaptureFrame();  // the back buffer, before the swap
    }
    if (draw) {
      window_.Swap();
    } else {
      SDL_Delay(16);
    }
    // A new game confirmed in the settings: between two frames, nothing of the old scene in use.
    if (newGamePending_) {
      newGamePending_ = false;
      settingsHost_->StartNewGame();
      sceneJoystick_.Reset();
      joystickSearchFrames_ = 0;
    }
    lastWall = SecondsBetween(start, Clock::now());
    frames_.Add(lastWall);
    if (runOver) {
      // Written outside the frame's time: compressing the PNG is not a frame the player sees.
      if (shot && !WriteScreenshot(*shot)) exitCode = 1;
      Quit();  // the run is over: the game hears it as a closed window
    }
  }

  if (settings_.framesReport) {
    int w = 0;
    int h = 0;
    window_.DrawableSize(w, h);
    std::printf("keeper: %dx%d, %s%s\nkeeper: %s\n", w, h, window_.GlDescription().c_str(),
                window_.VsyncOn() ? ", vsync" : ", no vsync", frames_.Report().c_str());
    const SceneGatherer::Stats& g = gatherer_.LastStats();
    const SceneRenderer::Stats& r = sceneRenderer_.LastStats();
    std::printf(
        "keeper: last frame: %zu meshes drawn (%zu culled), %zu shadows, %zu line segments, %zu draw calls, "
        "%zu instances\n",
        g.meshes, g.culled, g.shadows, g.lineSegments, r.drawCalls, r.instances);
  }
  scene_ = nullptr;
  return exitCode;
}

JoystickView GameWindow::JoystickToDraw() {
  // The scene's own joystick, when it has one, is what moves the keeper: draw that (nothing while it is
  // switched off). The search walks the scene, so a scene without one is searched again only now and
  // then.
  if (!sceneJoystick_ && --joystickSearchFrames_ <= 0) {
    sceneJoystick_.Reset(scene_->FindComponent<engine::Joystick>(/*includeInactive=*/true));
    joystickSearchFrames_ = kJoystickSearchFrames;
  }
  const engine::Joystick* stick = sceneJoystick_.Get();
  if (!stick) return joystick_.View();
  JoystickView view;
  if (!stick->IsActiveAndEnabled()) return view;
  view.visible = stick->Visible();
  view.center = stick->Center();
  view.handle = stick->HandlePosition();
  // DrawJoystick draws nothing for a range of 0, so a visible stick gets at least 1.
  view.range = std::max(1.0f, stick->HandleRange());
  return view;
}

void GameWindow::BuildIcons() {
  if (!iconSource_) return;
  // A scene without models (the title) is asked again now and then: the level it loads has them.
  if (iconRetryFrames_ > 0) {
    --iconRetryFrames_;
    return;
  }
  const std::vector<IconModel> models = iconSource_();
  if (models.empty()) {
    iconRetryFrames_ = kIconRetryFrames;
    hud_.SetIcons(&icons_);
    return;
  }
  iconSource_ = nullptr;
  // Without pictures the HUD still draws every image as its stand-in shape: a fault here is told, not fatal.
  std::string fault;
  if (!models.empty()) icons_.Build(models, sceneRenderer_, fault);
  if (!fault.empty()) std::fprintf(stderr, "keeper: %s\n", fault.c_str());
  hud_.SetIcons(&icons_);
}

bool GameWindow::Draw(double wallSeconds) {
  BuildIcons();
  const Viewport surface = window_.Surface();
  int pixelWidth = 0;
  int pixelHeight = 0;
  window_.DrawableSize(pixelWidth, pixelHeight);

  CameraView camera = CameraView::FromScene(*scene_, surface);
  // A shake from the last frame's feedbacks moves the eye only: the HUD's world canvases follow it.
  if (const Vec3 shake = gatherer_.CameraShake(); shake != Vec3(0, 0, 0)) {
    engine::CameraPose pose = camera.Pose();
    pose.position += shake;
    camera = CameraView(pose, camera.NearClip(), camera.FarClip(), surface);
  }
  gatherer_.Gather(*scene_, camera, drawList_);
  sceneRenderer_.Draw(drawList_, camera, pixelWidth, pixelHeight);

  imgui_.BeginFrame();
  hud_.DrawCanvases(*scene_, camera, surface, &imgui_.Fonts());
  hud_.DrawJoystick(JoystickToDraw());
  for (HudOverlay* overlay : overlays_) overlay->Draw(surface, static_cast<float>(wallSeconds));
  DebugPanel::Facts facts;
  facts.frames = &frames_;
  facts.gathered = &gatherer_.LastStats();
  facts.drawn = &sceneRenderer_.LastStats();
  facts.glDescription = window_.GlDescription();
  facts.vsync = window_.VsyncOn();
  debugPanel_.Draw(*scene_, facts, surface.width);
  PauseMenu::Choice choice = PauseMenu::Choice::None;
  if (settingsPanel_.Open()) {
    OnSettings(settingsPanel_.Draw(surface.width, surface.height));
  } else {
    choice = pauseMenu_.Draw(surface.width, surface.height);
    if (choice == PauseMenu::Choice::Settings) OpenSettings();
  }
  imgui_.EndFrame();
  return choice != PauseMenu::Choice::Quit;
}

Screenshot GameWindow::CaptureFrame() const {
  int w = 0;
  int h = 0;
  window_.DrawableSize(w, h);
  return Screenshot::Capture(w, h);
}

// A failure goes to stderr and back to Run, which turns it into exit code 1. The message reads the
// game time, so this has to run before Run clears scene_.
bool GameWindow::WriteScreenshot(const Screenshot& shot) const {
  std::string error;
  if (!shot.WritePng(settings_.screenshotPath, error)) {
    std::fprintf(stderr, "keeper: %s\n", error.c_str());
    return false;
  }
  std::printf("keeper: wrote %s (%dx%d) after %.2f s of game time\n", settings_.screenshotPath.c_str(),
              shot.Width(), shot.Height(), scene_->GetTime().Now());
  return true;
}

}  // namespace render
