/*
 * Drives a Mixer by game time alone and judges it by its recorded tape, cue log, active voices and
 * outbox. Tests load a bank of plain beeps, queue cues by name, step and time in seconds, and step
 * the clock where rendered sound matters. A moment's place on the tape is its game time multiplied
 * by the sample rate.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

constexpr int kRate = 48000;
constexpr int64_t kStep = Time::kFixedStepTicks;
// A fixed step lasts 0.02 s, so it renders 48000 / 50 = 960 samples.
constexpr size_t kSamplesPerStep = kRate / 50;

// Attack and Hold add up to `seconds`, with no Decay or Release, so the beep holds a flat level
// and then ends at once. `seconds` must be at least 0.002, or Hold turns negative.
SoundRecipe Beep(const char* name, float seconds = 0.1f) {
  SoundRecipe r;
  r.Name = name;
  SynthLayer l;
  l.Frequency = 440;
  l.Attack = 0.002f;
  l.Decay = 0;
  l.Sustain = 1;
  l.Hold = seconds - 0.002f;
  l.Release = 0;
  l.Gain = 0.5f;
  r.Layers = {l};
  return r;
}

SoundBank BankOf(std::vector<SoundRecipe> cues) {
  SoundBank b;
  b.Cues = std::move(cues);
  return b;
}

// Divides by `count` even when the tape ends early, so absent samples count as silence. Keep the
// window inside the rendered time, or a silence check proves nothing.
float Rms(const std::vector<float>& s, size_t from, size_t count) {
  double sum = 0;
  for (size_t i = from; i < from + count && i < s.size(); ++i) sum += static_cast<double>(s[i]) * s[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(count)));
}

class MixerTest : public ::testing::Test {
 protected:
  MixerTest() { mixer.SetRecording(true); }
  // Fixed steps up to game time `seconds`, as the scene advances the mixer.
  void RunTo(double seconds) {
    // Only whole steps are taken, and `ticks` keeps the last one reached: RunTo(0.51) stops at
    // 0.50 and the next call carries on from there.
    for (int64_t t = ticks + kStep; t <= Time::ToTicks(seconds); t += kStep) {
      mixer.AdvanceTo(t);
      ticks = t;
    }
  }
  Mixer mixer{kRate};
  int64_t ticks = 0;
};

TEST_F(MixerTest, RendersExactlyTheGameTimeAndStartsACueAtItsMoment) {
  mixer.Load(BankOf({Beep("beep")}));
  RunTo(0.5);
  mixer.Play({"beep", 0, 0.5});
  RunTo(1.0);
  ASSERT_EQ(mixer.Tape().size(), static_cast<size_t>(kRate));
  const std::vector<float>& tape = mixer.Tape();
  EXPECT_EQ(Rms(tape, 0, kRate / 2), 0);
  EXPECT_GT(Rms(tape, kRate / 2, kSamplesPerStep), 0.2f);
  EXPECT_EQ(Rms(tape, kRate / 2 + kRate / 10 + 10, 1000), 0);  // played out after 0.1 s
  ASSERT_EQ(mixer.CueLog().size(), 1u);
  EXPECT_EQ(mixer.CueLog()[0].sample, kRate / 2);
  EXPECT_EQ(mixer.CueLog()[0].name, "beep");
}

TEST_F(MixerTest, TheOutputDoesNotDependOnHowTheTimeIsCutIntoCalls) {
  mixer.Load(BankOf({Beep("a"), Beep("b", 0.3f)}));
  Mixer other(kRate);
  other.Load(BankOf({Beep("a"), Beep("b", 0.3f)}));
  other.SetRecording(true);
  for (Mixer* m : {&mixer, &other}) {
    m->Play({"a", 0, 0.04});
    m->Play({"b", 2, 0.1});
  }
  RunTo(1.0);
  // Cue a starts inside this first call, at 0.04 s, and b inside the next, at 0.1 s; the tapes
  // must still match sample for sample.
  other.AdvanceTo(Time::ToTicks(0.06));  // frames of several fixed steps at once
  other.AdvanceTo(Time::ToTicks(0.5));
  other.AdvanceTo(Time::ToTicks(1.0));
  EXPECT_EQ(mixer.Tape(), other.Tape());
}

TEST_F(MixerTest, AQuickSeriesClimbsAndAPauseStartsItAgain) {
  SoundRecipe coin = Beep("coin", 0.05f);
  coin.Series = 0.3f;
  coin.StepSemitones = 1;
  coin.MaxSteps = 2;
  mixer.Load(BankOf({coin}));
  // Gaps of 0.2 s fall within the 0.3 s series, so the step climbs to MaxSteps and stays there;
  // the 0.9 s gap resets it. Play fills the log itself, so the clock need not run.
  for (double t : {0.0, 0.2, 0.4, 0.6, 1.5}) mixer.Play({"coin", 0, t});
  std::vector<int32_t> steps;
  for (const CueLogEntry& e : mixer.CueLog()) steps.push_back(e.step);
  EXPECT_EQ(steps, (std::vector<int32_t>{0, 1, 2, 2, 0}));
}

TEST_F(MixerTest, AStepRaisesThePitch) {
  SoundRecipe stack = Beep("stack", 0.2f);
  stack.StepSemitones = 12;
  mixer.Load(BankOf({stack}));
  mixer.Play({"stack", 0, 0});
  mixer.Play({"stack", 1, 0.5});
  RunTo(1.0);
  auto crossings = [&](size_t from) {
    int n = 0;
    for (size_t i = from + 1; i < from + 4800; ++i) n += mixer.Tape()[i - 1] < 0 && mixer.Tape()[i] >= 0;
    return n;
  };
  // In 0.1 s, 440 Hz gives about 44 crossings and 880 Hz about 88. The raised cue lasts 4800
  // samples, so its window ends 100 samples into silence and misses about two crossings, which the
  // tolerance of 3 covers.
  EXPECT_NEAR(crossings(kRate / 2 + 100), 2 * crossings(100), 3);      // an octave up
  EXPECT_EQ(Rms(mixer.Tape(), kRate / 2 + kRate / 10 + 10, 1000), 0);  // and half as long
}

TEST_F(MixerTest, ALoopRunsUntilStoppedThenFadesOutWithoutAClick) {
  SoundRecipe hum = Beep("hum", 0.25f);
  hum.Loop = true;
  mixer.Load(BankOf({hum}));
  mixer.Play({"hum", 0, 0});
  mixer.Play({"hum", 0, 0.3});  // already running: no second voice
  RunTo(2.0);
  EXPECT_EQ(mixer.ActiveVoices(), 1u);
  EXPECT_GT(Rms(mixer.Tape(), static_cast<size_t>(1.5 * kRate), kSamplesPerStep), 0.2f);
  mixer.Stop("hum");
  RunTo(2.5);
  EXPECT_EQ(mixer.ActiveVoices(), 0u);
  const std::vector<float>& tape = mixer.Tape();
  // A 440 Hz sine of amplitude 0.5 moves at most about 0.029 per sample, so the 0.05 limit passes
  // the tone but catches a cut near its peak.
  for (size_t i = 2 * kRate + 1; i < static_cast<size_t>(2.2 * kRate); ++i) {
    ASSERT_LT(std::abs(tape[i] - tape[i - 1]), 0.05f) << "a jump at sample " << i;
  }
  EXPECT_EQ(Rms(tape, static_cast<size_t>(2.2 * kRate), kSamplesPerStep), 0);
}

TEST_F(MixerTest, MusicAndEffectsFollowTheirOwnVolumes) {
  SoundRecipe music = Beep("music", 1.0f);
  music.Category = SoundCategory::Music;
  music.Loop = true;
  mixer.Load(BankOf({Beep("fx", 1.0f), music}));
  mixer.Play({"fx", 0, 0});
  RunTo(0.5);
  const float fxAlone = Rms(mixer.Tape(), kRate / 4, kSamplesPerStep);
  // Effects come first, then music: the effect, which sounds until 1.0 s, is halved while the
  // music stays mute.
  mixer.SetVolumes(0.5f, 0);
  mixer.Play({"music", 0, 0.5});
  RunTo(0.9);
  EXPECT_NEAR(Rms(mixer.Tape(), static_cast<size_t>(0.8 * kRate), kSamplesPerStep), fxAlone / 2, 0.01f);
  mixer.SetVolumes(0, 1);
  mixer.SetOverride(1, 0);  // --no-music wins over the game's setting
  RunTo(1.2);
  EXPECT_EQ(Rms(mixer.Tape(), static_cast<size_t>(1.1 * kRate), kSamplesPerStep), 0);
}

TEST_F(MixerTest, APileOfCuesNeverClipsAndAnUnknownCueIsSilence) {
  std::vector<SoundRecipe> cues;
  for (int i = 0; i < 40; ++i) {
    SoundRecipe r = Beep("", 0.5f);
    // Names must differ, because the same cue asked for twice at one moment sounds once.
    r.Name = "c" + std::to_string(i);
    r.Layers[0].Gain = 1;
    cues.push_back(r);
  }
  mixer.Load(BankOf(cues));
  for (const SoundRecipe& r : cues) mixer.Play({r.Name, 0, 0.1});
  mixer.Play({"nothing-like-it", 0, 0.1});
  RunTo(1.0);
  EXPECT_LE(mixer.ActiveVoices(), static_cast<size_t>(Mixer::kMaxVoices));
  const auto [lo, hi] = std::minmax_element(mixer.Tape().begin(), mixer.Tape().end());
  EXPECT_GE(*lo, -1.0f);
  EXPECT_LE(*hi, 1.0f);
  EXPECT_GT(*hi, 0.9f);
  // The 40 known cues are logged, even those that lost their voice, and the unknown one is not;
  // the sum holds only for a kMaxVoices of 32.
  EXPECT_EQ(mixer.CueLog().size(), static_cast<size_t>(Mixer::kMaxVoices) + 8);  // the oldest gave way
}

TEST_F(MixerTest, TheSameCueAskedForTwiceAtOnceSoundsOnce) {
  mixer.Load(BankOf({Beep("cash")}));
  for (int i = 0; i < 6; ++i) mixer.Play({"cash", 0, 0.2});
  mixer.Play({"cash", 0, 0.5});
  EXPECT_EQ(mixer.CueLog().size(), 2u);
}

TEST_F(MixerTest, ARecordingStopsAtItsLimit) {
  mixer.Load(BankOf({Beep("beep")}));
  mixer.SetRecording(true, 0.5);
  mixer.Play({"beep", 0, 0.1});
  RunTo(0.51);
  // The tape is already full at 0.5 s, so this cue must not reach the log.
  mixer.Play({"beep", 0, 0.8});
  RunTo(1.0);
  EXPECT_EQ(mixer.Tape().size(), static_cast<size_t>(kRate / 2));
  EXPECT_TRUE(mixer.TapeFull());
  EXPECT_EQ(mixer.CueLog().size(), 1u);
}

TEST_F(MixerTest, TheOutboxHoldsOnlyTheLatestSound) {
  mixer.Load(BankOf({Beep("beep")}));
  mixer.SetOutbox(true, kRate / 10);
  RunTo(0.04);
  EXPECT_EQ(mixer.TakeOutbox().size(), 2 * kSamplesPerStep);
  EXPECT_TRUE(mixer.TakeOutbox().empty());
  RunTo(1.0);  // the device fell behind: older sound is dropped
  EXPECT_EQ(mixer.TakeOutbox().size(), static_cast<size_t>(kRate / 10));
}

}  // namespace
}  // namespace engine
