/*
 * Evaluates keyframed curves with cubic Hermite interpolation and converts them to and from JSON.
 * The constructor and AddKey both keep the keys in time order, with keys of equal time in the
 * order given, and Evaluate's binary search relies on that. Reading collects and checks a whole
 * key list before it builds a curve, while writing emits the compact four-number form that reading
 * accepts.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/data/FieldCodec.h"
#include "engine/data/FieldContext.h"

namespace engine {

namespace {

// Strictly less, so keys at the same time compare as equivalent and keep their relative order in
// the sort and searches below.
bool EarlierKey(const Keyframe& a, const Keyframe& b) {
  return a.time < b.time;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // The sort must be stable: of two keys at one time, the later one sets the value from that time
  // on.
  std::stable_sort(keys_.begin(), keys_.end(), EarlierKey);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // From (0, 0) to (2, 6) the slope is 3; equal times get a flat slope instead of a division by
  // zero.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

size_t AnimationCurve::AddKey(const Keyframe& key) {
  // Lands past equal times: with keys at 0, 1, 1 and 2, a new key at 1 gets index 3.
  const auto index = std::upper_bound(keys_.begin(), keys_.end(), key, EarlierKey) - keys_.begin();
  keys_.insert(keys_.begin() + index, key);
  return static_cast<size_t>(index);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (!(time > keys_.front().time)) return keys_.front().value;  // also NaN (0 / 0 time fractions)
  // Together with the check above, this ensures that the search below finds a key with another
  // before it.
  if (time >= keys_.back().time) return keys_.back().value;
  // The segment [a, b] with a.time <= time < b.time; a key shared by several times is the last of them.
  const auto next = std::upper_bound(keys_.begin(), keys_.end(), Keyframe{time, 0, 0, 0}, EarlierKey);
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  const float span = b.time - a.time;  // > 0: equal times never bracket `time`
  const float s = (time - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  // Hermite weights: h00 and h01 blend the two values, h10 and h11 the tangents, which are scaled
  // by span because they are slopes per time unit. For EaseInOut from 0 to 1 at time 0.25, h01 is
  // 0.1875 - 0.03125 = 0.15625, which is the result.
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

// --- data ---

namespace {

bool ReadNumber(const nlohmann::json& j, ReadContext& c, float& out) {
  if (!j.is_number()) {
    detail::ExpectedGot(c, "a number", j);
    return false;
  }
  out = j.get<float>();
  return true;
}

bool ReadKeyframe(const nlohmann::json& j, ReadContext& c, Keyframe& key) {
  if (j.is_array()) {
    if (j.size() != 4) {
      c.Error("expected a keyframe [time, value, inTangent, outTangent], got an array of " +
              std::to_string(j.size()));
      return false;
    }
    float* slots[4] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
    bool ok = true;
    for (size_t i = 0; i < 4; ++i) {
      PointerStep step(c, i);
      // The read comes before "&& ok", so later numbers are still checked and reported after a bad
      // one.
      ok = ReadNumber(j[i], c, *slots[i]) && ok;
    }
    return ok;
  }
  if (!j.is_object()) {
    detail::ExpectedGot(c, "a keyframe (an array of 4 numbers or an object)", j);
    return false;
  }
  struct Member {
    const char* name;
    float* slot;
    bool required;
  };
  const Member members[] = {{"time", &key.time, true},
                            {"value", &key.value, true},
                            {"inTangent", &key.inTangent, false},
                            {"outTangent", &key.outTangent, false}};
  bool ok = true;
  for (const Member& m : members) {
    const auto it = j.find(m.name);
    // An explicit null counts as absent: an error for time and value, a default of 0 for the
    // tangents.
    if (it == j.end() || it->is_null()) {
      if (m.required) {
        c.Error(std::string("missing required keyframe member '") + m.name + "'");
        ok = false;
      }
      continue;
    }
    PointerStep step(c, m.name);
    ok = ReadNumber(*it, c, *m.slot) && ok;
  }
  // Without this pass a misspelt tangent name would silently leave that tangent at 0.
  for (const auto& [name, value] : j.items()) {
    const bool known = std::any_of(std::begin(members), std::end(members),
                                   [&name = name](const Member& m) { return name == m.name; });
    if (!known) {
      PointerStep step(c, name);
      c.Error("unknown keyframe member '" + name + "' (expected time, value, inTangent, outTangent)");
      ok = false;
    }
  }
  return ok;
}

}  // namespace

// All or nothing: after any error `out` keeps its former curve, yet the loop carries on so that
// one read reports the faults of every key.
void FieldCodec<AnimationCurve>::Read(AnimationCurve& out, const nlohmann::json& j, ReadContext& c) {
  if (!j.is_array()) {
    detail::ExpectedGot(c, "an array of keyframes", j);
    return;
  }
  std::vector<Keyframe> keys;
  keys.reserve(j.size());
  bool ok = true;
  for (size_t i = 0; i < j.size(); ++i) {
    PointerStep step(c, i);
    Keyframe key;
    if (!ReadKeyframe(j[i], c, key)) {
      ok = false;
      continue;
    }
    // Equal times pass, since they describe a jump. A key that failed to read was not stored, so
    // the comparison is with the last readable one.
    if (!keys.empty() && key.time < keys.back().time) {
      c.Error("keyframe time " + std::to_string(key.time) + " comes before the previous keyframe's " +
              std::to_string(keys.back().time) + " (keys must be in time order)");
      ok = false;
    }
    keys.push_back(key);
  }
  if (ok) out = AnimationCurve(std::move(keys));
}

nlohmann::json FieldCodec<AnimationCurve>::Write(const AnimationCurve& value, WriteContext&) {
  nlohmann::json a = nlohmann::json::array();
  for (const Keyframe& k : value.Keys()) {
    a.push_back({detail::JsonFloat(k.time), detail::JsonFloat(k.value), detail::JsonFloat(k.inTangent),
                 detail::JsonFloat(k.outTangent)});
  }
  return a;
}

}  // namespace engine
