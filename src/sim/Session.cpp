/*
 * Takes one headless game through its stages, where OpenScene must come before Load, StartBot and
 * Quit, because these use the scene or its observer without a null check.
 */
#include "sim/Session.h"

#include "core/GameTypes.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/services/SqliteSaveStore.h"

namespace sim {

namespace {

// Called while assets_ is being constructed, so the game's types are registered before the asset
// database gets the registry.
engine::TypeRegistry& GameRegistry() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  RegisterGameTypes(registry);
  return registry;
}

}  // namespace

Session::Session(const SessionSetup& setup)
    : seed_(setup.seed),
      assets_(setup.assetsFolder, GameRegistry()),
      services_(
          assets_,
          {.kind = engine::RunKind::Headless, .savePath = setup.savePath, .recordSound = setup.recordSound}) {
}

Session::~Session() {
  player_.reset();
  // OpenScene may never have run, so the scene can be null here; the observer outlives Unload.
  if (scene_) scene_->Unload();
  observer_.reset();
  scene_.reset();
}

void Session::OpenScene() {
  scene_ = std::make_unique<engine::Scene>(services_.Get(), seed_);
  services_.SetClock(scene_.get());
  observer_ = std::make_unique<bot::RunObserver>(*scene_, *services_.Recorder());
}

bool Session::Load(const std::string& name, engine::Diagnostics& faults) {
  return engine::LoadSceneByName(*scene_, assets_, name, faults) && faults.Ok();
}

void Session::StartBot(const bot::BotOptions& options) {
  player_ = std::make_unique<bot::Autoplayer>(*scene_, options);
}

void Session::Quit() {
  scene_->NotifyApplicationQuit();
  observer_->Finish();
}

}  // namespace sim
