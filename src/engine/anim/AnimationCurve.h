#pragma once

#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace engine {

struct ReadContext;
struct WriteContext;
template <class M>
struct FieldCodec;

// One key of an AnimationCurve. Tangents are slopes (value units per time unit) on each side of the key.
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;

  bool operator==(const Keyframe&) const = default;
};

// A value over time given by keyframes, cubic Hermite between neighbouring keys. Before the first key
// and after the last the curve holds the end value (clamped ends). An empty curve reads 0 everywhere.
// Keys are kept sorted by time; two keys at the same time make a jump (the later one applies from
// that time on).
//
// In data a curve is an array of keyframes, each either [time, value, inTangent, outTangent] or
// {"time": t, "value": v, "inTangent": a, "outTangent": b} (tangents optional, 0 by default), in
// non-decreasing order of time.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (t0, v0) to (t1, v1): both tangents are the line's slope.
  static AnimationCurve Linear(float t0 = 0, float v0 = 0, float t1 = 1, float v1 = 1);
  // From (t0, v0) to (t1, v1) with flat tangents: slow at both ends.
  static AnimationCurve EaseInOut(float t0 = 0, float v0 = 0, float t1 = 1, float v1 = 1);
  // `value` from t0 to t1.
  static AnimationCurve Constant(float t0, float t1, float value);

  // The curve's value at `time` (any time; the ends clamp; NaN reads the first key). Exactly a key's
  // value at its time.
  float Evaluate(float time) const;

  // Inserts a key after any key with the same time; returns its index.
  size_t AddKey(const Keyframe& key);
  const std::vector<Keyframe>& Keys() const { return keys_; }
  bool Empty() const { return keys_.empty(); }
  // Time of the first and of the last key (0 for an empty curve).
  float StartTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
  float EndTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

  bool operator==(const AnimationCurve&) const = default;

 private:
  std::vector<Keyframe> keys_;
};

// Reading and writing curves in data (see AnimationCurve for the form).
template <>
struct FieldCodec<AnimationCurve> {
  static constexpr const char* kKind = "curve";
  static constexpr bool kReference = false;
  static void Read(AnimationCurve& out, const nlohmann::json& j, ReadContext& c);
  static nlohmann::json Write(const AnimationCurve& value, WriteContext& c);
};

}  // namespace engine
