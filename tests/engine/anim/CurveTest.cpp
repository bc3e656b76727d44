// Animation curves: evaluation (ends, keys, segments, tangents) and their data form.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/AnimationCurve.h"
#include "engine/data/Diagnostics.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Registry.h"

namespace engine {
namespace {

// One point to check: the curve, the time to evaluate it at, the value expected there, and a label
// for the failure message.
struct Sample {
  const char* what;
  AnimationCurve curve;
  float time;
  float expected;
};

// A key is time, value, in tangent, out tangent. Between two keys the curve is a cubic Hermite
// segment whose slopes are scaled by the segment's length: an out slope of 1 adds 0.125 halfway
// through a 1 s segment but 0.25 through a 2 s one. Smoothstep at 0.25 is 3 x 0.0625 - 2 x
// 0.015625 = 0.15625. Outside the keys the nearest end value holds, and an empty curve gives 0.
TEST(AnimationCurve, EvaluatesEndsKeysSegmentsAndTangents) {
  const AnimationCurve threeKeys({{0, 1, 0, 2}, {1, 3, -1, 0.5f}, {3, -2, 4, 4}});
  const Sample samples[] = {
      {"empty curve", AnimationCurve(), 0.3f, 0},
      {"single key, before", AnimationCurve({{2, 7, 1, 1}}), -5, 7},
      {"single key, after", AnimationCurve({{2, 7, 1, 1}}), 9, 7},
      {"clamped before the first key", threeKeys, -10, 1},
      {"clamped after the last key", threeKeys, 10, -2},
      {"first key exactly", threeKeys, 0, 1},
      {"inner key exactly", threeKeys, 1, 3},
      {"last key exactly", threeKeys, 3, -2},
      {"linear, quarter", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1},
      {"linear, three quarters", AnimationCurve::Linear(0, 0, 2, 4), 1.5f, 3},
      {"linear, not from the origin", AnimationCurve::Linear(1, 10, 3, 6), 2, 8},
      {"ease in-out is a smoothstep", AnimationCurve::EaseInOut(), 0.25f, 0.15625f},
      {"ease in-out midpoint", AnimationCurve::EaseInOut(0, 2, 4, 6), 2, 4},
      {"constant", AnimationCurve::Constant(0, 1, 0.4f), 0.7f, 0.4f},
      // Flat values, only a tangent: h10(0.5) = 0.125 of the out slope, h11(0.5) = -0.125 of the in slope.
      {"out tangent of the left key", AnimationCurve({{0, 0, 0, 1}, {1, 0, 0, 0}}), 0.5f, 0.125f},
      {"in tangent of the right key", AnimationCurve({{0, 0, 0, 0}, {1, 0, 2, 0}}), 0.5f, -0.25f},
      {"tangents scale with the segment length", AnimationCurve({{0, 0, 0, 1}, {2, 0, 0, 0}}), 1, 0.25f},
      {"jump: the later key of a time applies from it",
       AnimationCurve({{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 5, 0, 0}, {2, 5, 0, 0}}), 1, 5},
      {"jump: just before it", AnimationCurve({{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 5, 0, 0}, {2, 5, 0, 0}}),
       0.999f, 0},
      {"NaN reads the first key", threeKeys, std::nanf(""), 1},
      {"keys given out of order are sorted", AnimationCurve({{1, 1, 0, 0}, {0, 0, 0, 0}}), 0.5f, 0.5f},
  };
  for (const Sample& s : samples) {
    EXPECT_NEAR(s.curve.Evaluate(s.time), s.expected, 1e-6f) << s.what;
  }
  // Keys are hit exactly, not merely closely.
  for (const Keyframe& k : threeKeys.Keys()) EXPECT_EQ(threeKeys.Evaluate(k.time), k.value);
}

TEST(AnimationCurve, AddKeyKeepsTimeOrder) {
  // The default line has keys at 0 and 1, so a key at 0.5 lands at index 1. The result of AddKey
  // is the index where the key was put.
  AnimationCurve c = AnimationCurve::Linear();
  EXPECT_EQ(c.AddKey({0.5f, 2, 0, 0}), 1u);
  EXPECT_EQ(c.AddKey({0.5f, 3, 0, 0}), 2u);  // after the key of the same time
  // Of two keys with the same time the later one decides the value from that time on, the same
  // rule as for the jumps above.
  EXPECT_EQ(c.Evaluate(0.5f), 3);
  EXPECT_EQ(c.StartTime(), 0);
  EXPECT_EQ(c.EndTime(), 1);
}

// --- data ---

class CurveData : public ::testing::Test {
 protected:
  // Reads `text` as the member "curve" of a file; the curve starts as a marker to see it kept.
  AnimationCurve Read(const std::string& text) {
    // The context gives the file and the starting pointer that faults are reported under, so an
    // error in the first key comes out as "/curve/0". Faults gather in faults_ across calls until
    // a test clears it.
    ReadContext c(registry_, faults_, "scenes/S.json", "/curve");
    AnimationCurve curve = AnimationCurve::Constant(0, 1, 42);
    FieldCodec<AnimationCurve>::Read(curve, nlohmann::json::parse(text), c);
    return curve;
  }

  // The contexts made in the tests refer to these two, and each test gets a fresh pair with its
  // fixture.
  TypeRegistry registry_;
  Diagnostics faults_;
};

// Both key forms may be mixed in one array, and tangents left out of an object become 0. Writing
// uses the four-number array for each key, whichever form was read, and reading that text again
// must give an equal curve.
TEST_F(CurveData, ReadsArraysAndObjectsAndWritesBackTheSameCurve) {
  const AnimationCurve curve = Read(
      R"([[0, 0, 0, 2.5], {"time": 0.5, "value": 1}, {"time": 1, "value": 0.25, "inTangent": -1, "outTangent": 3}])");
  ASSERT_TRUE(faults_.Ok()) << faults_.Format();
  const AnimationCurve expected({{0, 0, 0, 2.5f}, {0.5f, 1, 0, 0}, {1, 0.25f, -1, 3}});
  EXPECT_EQ(curve, expected);

  WriteContext w(registry_);
  const nlohmann::json written = FieldCodec<AnimationCurve>::Write(curve, w);
  EXPECT_EQ(written, nlohmann::json::parse("[[0, 0, 0, 2.5], [0.5, 1, 0, 0], [1, 0.25, -1, 3]]"));
  EXPECT_EQ(Read(written.dump()), curve);
}

// One bad key rejects the whole curve: the marker value 42 must survive, with no keys half read.
// Each input must give exactly one fault, at the pointer of the smallest part that is wrong, such
// as "/curve/0/1" for a bad value inside the first key.
TEST_F(CurveData, BadCurvesAreReportedWhereTheyAreAndLeaveTheCurveAlone) {
  struct Case {
    const char* text;
    const char* pointer;
    const char* message;  // a part of it
  };
  // Keys out of time order are a fault in data, although the constructor sorts the keys it is
  // given.
  const Case cases[] = {
      {R"(5)", "/curve", "expected an array of keyframes, got a number"},
      {R"([[0, 1, 0]])", "/curve/0", "got an array of 3"},
      {R"([[0, "a", 0, 0]])", "/curve/0/1", "expected a number, got a string"},
      {R"([true])", "/curve/0", "expected a keyframe"},
      {R"([{"time": 0}])", "/curve/0", "missing required keyframe member 'value'"},
      {R"([{"time": 0, "value": 1, "tangent": 2}])", "/curve/0/tangent", "unknown keyframe member 'tangent'"},
      {R"([[1, 0, 0, 0], [0, 0, 0, 0]])", "/curve/1", "comes before the previous keyframe"},
  };
  for (const Case& k : cases) {
    // Cleared for each case, since the count below must be of this input's faults alone.
    faults_ = Diagnostics();
    const AnimationCurve curve = Read(k.text);
    ASSERT_EQ(faults_.Count(), 1u) << k.text << "\n" << faults_.Format();
    const Diagnostic& d = faults_.All().front();
    EXPECT_EQ(d.file, "scenes/S.json") << k.text;
    EXPECT_EQ(d.pointer, k.pointer) << k.text;
    EXPECT_NE(d.message.find(k.message), std::string::npos) << k.text << ": " << d.message;
    EXPECT_EQ(curve, AnimationCurve::Constant(0, 1, 42)) << k.text;
  }
}

}  // namespace
}  // namespace engine
