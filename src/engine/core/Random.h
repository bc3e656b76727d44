#pragma once

#include <cstdint>

namespace engine {

// The scene's deterministic random source: xoshiro128** seeded through splitmix64. Every game draw
// goes through it, with these formulas (not the standard library's distributions), so the same seed
// gives the same run on every platform.
class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }

  void Seed(uint64_t seed);
  uint32_t NextU32();

  // Uniform in [0, 1).
  float Value() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f); }
  // Uniform in [min, max] (floats; the upper end is reachable only by rounding).
  float Range(float min, float max) { return min + (max - min) * Value(); }
  // Uniform integer in [min, maxExclusive); min when the range is empty.
  int32_t Range(int32_t min, int32_t maxExclusive);
  bool Chance(float probability) { return Value() < probability; }

 private:
  uint32_t s_[4] = {};
};

}  // namespace engine
