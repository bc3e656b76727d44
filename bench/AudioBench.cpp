// The sound's cost: synthesising the shipped bank at start, and mixing one fixed step (0.02 s of game
// time) with V voices playing. The mixer runs on the main thread after the fixed steps, so its step
// is part of the frame's time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/GameTypes.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundSetup.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Diagnostics.h"
#include "engine/data/Registry.h"

namespace {

engine::AssetDatabase& Assets() {
  static engine::AssetDatabase* assets = [] {
    engine::TypeRegistry& registry = engine::TypeRegistry::Global();
    RegisterGameTypes(registry);
    return new engine::AssetDatabase(std::filesystem::path(KEEPER_SOURCE_DIR) / "assets", registry);
  }();
  return *assets;
}

void BM_SynthesiseTheShippedBank(benchmark::State& state) {
  for (auto _ : state) {
    engine::Mixer mixer;
    engine::Diagnostics d;
    if (!engine::LoadSoundBank(Assets(), mixer, d)) state.SkipWithError(d.Format().c_str());
    benchmark::DoNotOptimize(mixer.Has("music"));
  }
}
BENCHMARK(BM_SynthesiseTheShippedBank)->Unit(benchmark::kMillisecond);

// Music, the machine's hum and V - 2 effects started together and restarted as they end.
void BM_MixOneFixedStep(benchmark::State& state) {
  engine::Mixer mixer;
  engine::Diagnostics d;
  if (!engine::LoadSoundBank(Assets(), mixer, d)) {
    state.SkipWithError(d.Format().c_str());
    return;
  }
  const char* effects[] = {"coin", "stack", "pop", "cash", "padTick", "levelUp", "portal", "unload"};
  const auto voices = static_cast<size_t>(state.range(0));
  int64_t ticks = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    const double now = engine::Time::ToSeconds(ticks);
    if (steps++ % 10 == 0) {
      mixer.Play({"music", 0, now});
      mixer.Play({"machine", 0, now});
      for (size_t i = 0; mixer.ActiveVoices() < voices && i < 64; ++i) {
        mixer.Play({effects[i % 8], static_cast<int32_t>(i), now + 0.001 * static_cast<double>(i)});
      }
    }
    ticks += engine::Time::kFixedStepTicks;
    mixer.AdvanceTo(ticks);
  }
  state.counters["voices"] = static_cast<double>(mixer.ActiveVoices());
}
BENCHMARK(BM_MixOneFixedStep)->Arg(2)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
