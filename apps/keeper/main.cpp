// keeper: the desktop game. Opens on the title (the Loading scene, which loads MainScene after its timed
// load) unless --scene names the scene to start in, opens a window on it and plays it
// with mouse or touch (the on-screen joystick), keyboard or gamepad, saving through the SQLite store.
//   keeper --screenshot FILE --seconds S   renders S seconds of game time at 60 frames per second,
//                                          writes the last frame as a PNG and exits (tests use it)
//   keeper --seconds S --frames-report     the same without the picture: a measured run
//   keeper --debug                         with the developer tools (F1 panel values, frame rate, keys)
//   keeper --debug --save S --start level=1,mission=3,money=500   starts from there (written into S)
//   keeper --bot --seconds 20 --audio-out F.wav   the run's sound as mixed in game time, and its cue
//                                          log F.wav.cues (--no-music: effects alone)
// Exit codes: 0 done, 1 bad command line or no window / GL / picture / recording, 2 the scene (or the
// sound bank) has faults, 3 the save cannot be used (busy, not this game's, a newer format, no
// permission: it is left as it is).
// A fault that stops the start is written to stderr and, outside a --seconds run, shown in a message
// box; what the save store had to do (a backup kept, a save it cannot write) is shown in the HUD.

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "bot/Autoplayer.h"
#include "core/GameTypes.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundSetup.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/AssetsFolder.h"
#include "engine/data/Diagnostics.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/services/AdsSdk.h"
#include "engine/services/ServiceSet.h"
#include "engine/services/SqliteSaveStore.h"
#include "presentation/IconModels.h"
#include "render/AdOverlay.h"
#include "render/GameWindow.h"
#include "render/NoticePanel.h"
#include "render/SdlAudio.h"
#include "services/DebugTools.h"
#include "services/GameSettings.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDone = 0;
constexpr int kUsage = 1;
constexpr int kSceneFaults = 2;
constexpr int kSaveRefused = 3;
constexpr double kMaxRunSeconds = 24 * 3600;

struct Options {
  std::string save;
  uint64_t seed = 1;
  std::string scene = "Loading";  // the title, which then loads MainScene
  std::string assets;
  bool noVsync = false;
  std::string screenshot;
  double seconds = -1;  // negative: play until the window closes
  bool framesReport = false;
  bool bot = false;
  bool debug = false;
  std::string start;               // --start as given
  debugtools::DebugStart startAt;  // and as parsed
  bool botAds = false;             // the autoplayer also takes what rewarded videos pay for
  int width = 1280;
  int height = 720;
  std::string audioOut;
  bool music = true;
  bool mute = false;
};

// Checks what the parser cannot; false, with the option named, for a bad value.
bool Validate(Options& o, bool secondsGiven, bool saveGiven, bool startGiven, std::string& error) {
  if (startGiven) {
    if (!o.debug) {
      error = "--start: needs --debug (the start is one of the developer tools)";
      return false;
    }
    if (!saveGiven || o.save.empty()) {
      error = "--start: needs --save PATH (the start is written into that save)";
      return false;
    }
    if (!debugtools::ParseDebugStart(o.start, o.startAt, error)) {
      error = "--start: " + error;
      return false;
    }
  }
  if (secondsGiven) {
    if (!std::isfinite(o.seconds) || o.seconds < 0 || o.seconds > kMaxRunSeconds) {
      error = "--seconds: expected seconds of game time from 0 to " +
              std::to_string(static_cast<int>(kMaxRunSeconds));
      return false;
    }
  }
  for (const auto& [option, path] :
       {std::pair{"--screenshot", &o.screenshot}, std::pair{"--audio-out", &o.audioOut}}) {
    if (path->empty()) continue;
    const fs::path parent = fs::path(*path).parent_path();
    std::error_code ec;
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
      error = std::string(option) + ": the folder " + parent.string() + " does not exist";
      return false;
    }
  }
  return true;
}

// The settings panel's values through the game's settings; a new game starts in the level with a
// fresh save, and the player is told where the old one went.
class KeeperSettings final : public render::SettingsHost {
 public:
  KeeperSettings(engine::SaveStore& store, engine::Scene& scene) : settings_(store), scene_(scene) {}

  engine::PlayerSettings Load() override { return settings_.Read(); }
  void Save(const engine::PlayerSettings& values) override { settings_.Write(values); }
  void StartNewGame() override {
    std::string backup;
    std::string error;
    std::string message;
    // On the title nothing of the game has loaded yet: the save is made fresh and the title goes on.
    const std::string next = scene_.ActiveSceneName() == "Loading" ? "" : "MainScene";
    if (settings_.StartNewGame(scene_, next, backup, error)) {
      message = backup.empty() ? "A new game." : "A new game: your old save was kept as " + backup + ".";
    } else {
      message = "No new game: " + error + ".";
    }
    std::printf("keeper: %s\n", message.c_str());
    notices_.push_back(message);
  }
  // What the player was told, oldest first (shown with the save's notices).
  const std::vector<std::string>& Notices() const { return notices_; }

 private:
  GameSettings settings_;
  engine::Scene& scene_;
  std::vector<std::string> notices_;
};

int Run(int argc, char** argv) {
  Options o;
  CLI::App cli{"keeper: catch giant creatures, shrink them, sell them"};
  CLI::Option* save = cli.add_option(
      "--save", o.save, "the save file (default: $KEEPER_SAVE, else $XDG_DATA_HOME/keeper/save.db)");
  cli.add_option("--seed", o.seed, "seed of the scene's random source")->capture_default_str();
  CLI::Option* sceneOption =
      cli.add_option("--scene", o.scene,
                     "the scene to start in: assets/scenes/NAME.json (default: the title, then MainScene)")
          ->capture_default_str();
  cli.add_option("--assets", o.assets, "the assets folder (default: $KEEPER_ASSETS, else the source tree's)");
  cli.add_flag("--no-vsync", o.noVsync, "draw as fast as possible");
  CLI::Option* seconds = cli.add_option(
      "--seconds", o.seconds, "run this many seconds of game time at 60 frames per second, then exit");
  cli.add_option("--screenshot", o.screenshot, "write the last frame of the --seconds run to this PNG file")
      ->needs(seconds);
  cli.add_flag("--frames-report", o.framesReport, "print frame time min/median/max at exit");
  cli.add_flag("--bot", o.bot, "let the autoplayer play");
  cli.add_flag("--debug", o.debug,
               "add the developer tools: movement values in the F1 panel, the frame rate, F2 slow motion");
  CLI::Option* start = cli.add_option(
      "--start", o.start,
      "with --debug and --save: write level=L,mission=M[,money=N][,xp=X] into the save, then play from there "
      "(L: the 0-based level counter); starts in MainScene unless --scene");
  cli.add_flag("--bot-ads", o.botAds, "with --bot: the autoplayer also watches rewarded videos")
      ->needs("--bot");
  cli.add_option("--audio-out", o.audioOut,
                 "write the run's sound (mixed in game time) to this WAV file, and its cue log to FILE.cues");
  cli.add_flag("--music,!--no-music", o.music, "play the background loop (default on)");
  cli.add_flag("--mute", o.mute, "open no sound device (--audio-out still records)");
  cli.add_option("--width", o.width, "window width in points")
      ->check(CLI::Range(160, 16384))
      ->capture_default_str();
  cli.add_option("--height", o.height, "window height in points")
      ->check(CLI::Range(120, 16384))
      ->capture_default_str();
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e) == 0 ? kDone : kUsage;
  }
  std::string error;
  if (!Validate(o, seconds->count() > 0, save->count() > 0, start->count() > 0, error)) {
    std::fprintf(stderr, "keeper: %s\n", error.c_str());
    return kUsage;
  }
  // --start writes into the game's own managers: it starts in the game scene, not on the title.
  if (start->count() > 0 && sceneOption->count() == 0) o.scene = "MainScene";
  const fs::path assetsFolder =
      engine::FindAssetsFolder(o.assets, fs::path(KEEPER_SOURCE_DIR) / "assets", error);
  if (assetsFolder.empty()) {
    std::fprintf(stderr, "keeper: %s\n", error.c_str());
    return kUsage;
  }

  // Types, data, services, the window. Everything here outlives the scene (declared before it, so
  // destroyed after it): its components may still save, log or rumble while it unloads.
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  RegisterGameTypes(registry);
  engine::AssetDatabase assets(assetsFolder, registry);
  const bool fixedRun = o.seconds >= 0;
  // Stops the start: stderr, and a message box for a player who started the game from a desktop
  // (not in a --seconds run, which nobody watches).
  // `details` go before the message, in the box too.
  auto stopStart = [fixedRun](const std::string& message, int code, const std::string& details = {}) {
    std::fprintf(stderr, "%skeeper: %s\n", details.c_str(), message.c_str());
    if (!fixedRun) {
      render::ShowStartupError("Keeper cannot start", details + message);
    }
    return code;
  };

  // The save, its analytics log, ads, input. Ads wait for the player on the overlay; a --seconds run
  // plays them out at once so that it measures and pictures the game, not an ad.
  engine::ServiceSet services(assets, {.kind = engine::RunKind::Window,
                                       .savePath = engine::SqliteSaveStore::ResolveSavePath(o.save),
                                       .adsAtOnce = fixedRun});
  engine::SqliteSaveStore& saveStore = *services.Sqlite();
  // Before anything reads it: a save the store refuses must not be played as an empty one.
  if (!saveStore.Prepare()) {
    return stopStart(saveStore.RefusalReason() + " Nothing was started.", kSaveRefused);
  }
  render::AdOverlay adOverlay(*services.Ads());

  // Sound: every cue synthesised now; the device plays it as the game time goes (a --seconds run,
  // faster than real time, is heard by nobody: it only records, with --audio-out).
  engine::Mixer mixer;
  {
    engine::Diagnostics soundFaults;
    if (!engine::LoadSoundBank(assets, mixer, soundFaults)) {
      return stopStart(
          "the sound bank has faults (" + std::to_string(soundFaults.Count()) + "); nothing was started",
          kSceneFaults, soundFaults.Format());
    }
  }
  mixer.SetRecording(!o.audioOut.empty());
  if (!o.music) mixer.SetOverride(1, 0);

  render::GameWindowSettings settings;
  settings.window.width = o.width;
  settings.window.height = o.height;
  settings.window.vsync = !o.noVsync && !fixedRun;  // a measured run never waits for the display
  settings.fixedRunSeconds = o.seconds;
  settings.screenshotPath = o.screenshot;
  settings.framesReport = o.framesReport;
  settings.debugPanelOpen = o.debug;  // the tools' values are in it
  render::GameWindow window(*services.GetInput(), settings);
  render::SdlAudio speaker(mixer);  // after the window: it goes first, while SDL is still up
  window.AddOverlay(adOverlay);
  // Declared before the scene (so destroyed after it); the scene it starts new games in comes later.
  std::unique_ptr<KeeperSettings> playerSettings;
  render::NoticePanel notices([&saveStore, &playerSettings] {
    std::vector<std::string> all = saveStore.Notices();
    if (playerSettings)
      all.insert(all.end(), playerSettings->Notices().begin(), playerSettings->Notices().end());
    return all;
  });
  window.AddOverlay(notices);

  services.SetHaptics(&window.Haptics());
  services.SetAudio(&mixer);

  engine::Scene scene(services.Get(), o.seed);
  services.SetClock(&scene);
  playerSettings = std::make_unique<KeeperSettings>(saveStore, scene);
  window.SetSettingsHost(playerSettings.get());
  engine::Diagnostics faults;
  const bool loaded = engine::LoadSceneByName(scene, assets, o.scene, faults);
  if (!loaded || !faults.Ok()) {
    return stopStart("the scene '" + o.scene + "' has faults (" + std::to_string(faults.Count()) +
                         "); nothing was started",
                     kSceneFaults, faults.Format());
  }
  if (saveStore.IsRefused()) {  // busy since it was opened: the scene read defaults, nothing may save
    return stopStart(saveStore.RefusalReason() + " Nothing was started.", kSaveRefused);
  }
  // --debug: the tools in this scene and in every one a level end loads; --start once, before the
  // first frame, so that the game loads it as the saved progress.
  if (o.debug) {
    DebugManager* debug = debugtools::EnableDebugTools(scene, assets, error);
    if (!debug) return stopStart(error, kSceneFaults);
    if (start->count() > 0 && !debugtools::ApplyDebugStart(*debug, o.startAt, error)) {
      return stopStart("--start: " + error + "; nothing was started", kUsage);
    }
  }

  // --bot: the autoplayer plays through the same joystick and taps a player has, once per frame.
  // Once per frame, before the scene's: the sound the last frame rendered goes to the device.
  std::unique_ptr<bot::Autoplayer> autoplayer;
  if (o.bot) autoplayer = std::make_unique<bot::Autoplayer>(scene, bot::BotOptions{.watchAds = o.botAds});
  window.SetInputDriver([&autoplayer, &speaker](engine::Input&, double) {
    speaker.Pump();
    if (autoplayer) autoplayer->Frame();
  });

  // The creatures' and accessories' pictures, drawn from their models before the first frame.
  window.SetIconSource([&scene] {
    std::vector<render::IconModel> icons;
    for (const IconModelSource& source : CollectIconModels(scene))
      icons.push_back({source.spriteId, source.model});
    return icons;
  });

  if (!window.Open(error)) {
    std::fprintf(stderr, "keeper: %s\n", error.c_str());
    return kUsage;
  }
  if (!o.mute && !fixedRun) speaker.Open();
  const int code = window.Run(scene);
  if (!o.audioOut.empty()) {
    std::string audioError;
    if (!engine::WriteRecording(mixer, o.audioOut, audioError)) {
      std::fprintf(stderr, "keeper: --audio-out: %s\n", audioError.c_str());
      return code == kDone ? kUsage : code;
    }
    if (!audioError.empty()) std::fprintf(stderr, "keeper: --audio-out: %s\n", audioError.c_str());
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "keeper: stopped by an unexpected error: %s\n", e.what());
    return kUsage;
  }
}
