/*
 * Checks that the sound bank validator accepts a valid bank and answers each single fault with one
 * exact message. A table pairs a function that spoils the bank with the line expected, which gives
 * the file, the path to the faulty value and the rule it broke.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/SoundBank.h"
#include "engine/data/Diagnostics.h"

namespace engine {
namespace {

SoundBank GoodBank() {
  SoundBank bank;
  SoundRecipe r;
  r.Name = "coin";
  r.Layers = {SynthLayer{}};
  bank.Cues = {r};
  return bank;
}

TEST(SoundBank, EachFaultIsReportedAtItsPlace) {
  struct Case {
    const char* what;
    void (*spoil)(SoundBank&);
    const char* line;
  };
  // The lambdas capture nothing, which lets them convert to the plain function pointer in Case.
  const Case cases[] = {
      {"a negative decay", [](SoundBank& b) { b.Cues[0].Layers[0].Decay = -1; },
       "data/sounds.json:/Cues/0/Layers/0/Decay: expected seconds from 0 to 60"},
      {"a gain that clips", [](SoundBank& b) { b.Cues[0].Layers[0].Gain = 2; },
       "data/sounds.json:/Cues/0/Layers/0/Gain: expected a gain from 0 to 1"},
      {"no pitch", [](SoundBank& b) { b.Cues[0].Layers[0].Frequency = 0; },
       "data/sounds.json:/Cues/0/Layers/0/Frequency: expected Hz from 1 to 20000"},
      {"a layer of no length",
       [](SoundBank& b) {
         SynthLayer& l = b.Cues[0].Layers[0];
         // Zero is allowed for each of these times alone, so the fault is reported on the layer,
         // not on a field.
         l.Attack = l.Decay = l.Hold = l.Release = 0;
       },
       "data/sounds.json:/Cues/0/Layers/0: the layer lasts no time: give it an Attack, Decay, Hold or "
       "Release"},
      {"a name twice", [](SoundBank& b) { b.Cues.push_back(b.Cues[0]); },
       "data/sounds.json:/Cues/1/Name: the cue 'coin' is given twice"},
      {"a note of no layer",
       [](SoundBank& b) {
         b.Cues[0].Beats = 4;
         // The first note is valid; the second asks for layer 3 when only layer 0 exists, hence
         // Notes/1 in the path.
         b.Cues[0].Notes = {{0, 0, 0}, {1, 3, 0}};
       },
       "data/sounds.json:/Cues/0/Notes/1/Layer: expected the index of one of the cue's 1 layers"},
      {"a note past the tune's end",
       [](SoundBank& b) {
         b.Cues[0].Beats = 4;
         // Beat 4 of a 4-beat tune is already outside: the end is exclusive.
         b.Cues[0].Notes = {{4, 0, 0}};
       },
       "data/sounds.json:/Cues/0/Notes/0/Beat: expected a beat inside the tune (0 to Beats)"},
  };
  {
    Diagnostics d;
    ValidateSoundBank(GoodBank(), "data/sounds.json", d);
    EXPECT_TRUE(d.Ok()) << d.Format();
  }
  for (const Case& c : cases) {
    // Each case spoils a fresh bank, so faults cannot add up. Comparing the whole text also fails
    // on any extra message.
    SoundBank bank = GoodBank();
    c.spoil(bank);
    Diagnostics d;
    ValidateSoundBank(bank, "data/sounds.json", d);
    EXPECT_EQ(d.Format(), std::string(c.line) + "\n") << c.what;
  }
}

}  // namespace
}  // namespace engine
