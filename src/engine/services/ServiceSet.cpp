/*
 * Builds the services for one run and exposes them through the pointers in services_. The
 * constructor chooses a save store first, then analytics and ads by run kind, then input, sound
 * and the scene loader. The set owns what it creates, while services_ only points at it, so the
 * set must outlive its users.
 */
#include "engine/services/ServiceSet.h"

#include "engine/core/Scene.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/services/AdsSdk.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AudioSdk.h"
#include "engine/services/FailingSaveStore.h"
#include "engine/services/MemorySaveStore.h"
#include "engine/services/SqliteSaveStore.h"

namespace engine {

namespace {

// A bare "save.db" has an empty parent and gives "./analytics.jsonl"; "/data/save.db" gives
// "/data/analytics.jsonl".
std::filesystem::path AnalyticsLogBeside(const std::filesystem::path& savePath) {
  const std::filesystem::path parent = savePath.parent_path();
  return (parent.empty() ? std::filesystem::path(".") : parent) / "analytics.jsonl";
}

}  // namespace

ServiceSet::ServiceSet(AssetDatabase& assets, const ServiceSetup& setup) {
  services_.assets = &assets;
  services_.application = &application_;

  if (setup.kind == RunKind::Test && setup.savePath.empty()) {
    memory_ = std::make_unique<MemorySaveStore>();
    // Wraps memory_ by reference, so memory_ is made first; member order destroys the wrapper
    // before it.
    failing_ = std::make_unique<FailingSaveStore>(*memory_);
    services_.saveStore = failing_.get();
  } else {
    sqlite_ = std::make_unique<SqliteSaveStore>(setup.savePath);
    services_.saveStore = sqlite_.get();
  }

  // Reads clock_ on each call, so SetClock may come after construction. The captured this stays
  // valid because the set cannot be copied.
  const auto gameTime = [this] { return clock_ ? clock_->GetTime().Now() : 0.0; };
  switch (setup.kind) {
    case RunKind::Window:
      analyticsFile_ = std::make_unique<JsonLinesAnalytics>(AnalyticsLogBeside(setup.savePath), gameTime);
      services_.analytics = analyticsFile_.get();
      // Ads wait for the player on the overlay unless the run is measured.
      ads_ = std::make_unique<ScriptedAds>(setup.adsAtOnce ? ScriptedAdsMode::RewardAtOnce
                                                           : ScriptedAdsMode::Manual);
      break;
    case RunKind::Headless:
      analyticsFile_ = std::make_unique<JsonLinesAnalytics>(AnalyticsLogBeside(setup.savePath), gameTime);
      recorder_ = std::make_unique<RecordingAnalytics>();
      tee_ = std::make_unique<TeeAnalytics>(*analyticsFile_, *recorder_);
      services_.analytics = tee_.get();
      ads_ = std::make_unique<ScriptedAds>(ScriptedAdsMode::RewardAtOnce);  // nobody watches: paid at once
      break;
    case RunKind::Test:
      recorder_ = std::make_unique<RecordingAnalytics>();
      services_.analytics = recorder_.get();
      break;
  }
  // Null for Test, which makes no ads above.
  services_.ads = ads_.get();
  if (setup.kind != RunKind::Test) {
    input_ = std::make_unique<Input>();
    services_.input = input_.get();
  }
  if (setup.recordSound) {
    recordedSound_ = std::make_unique<RecordingAudio>();
    services_.audio = recordedSound_.get();
  }
  if (setup.kind != RunKind::Test || setup.sceneLoader) InstallSceneLoader(services_, assets);
}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
ServiceSet::~ServiceSet() = default;

}  // namespace engine
