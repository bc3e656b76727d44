#pragma once

#include <cstdint>
#include <limits>

// Sums of 32-bit counters that come from the save (play time, level counter, money, experience): a
// value stored at the top of the range must stay there instead of wrapping round to a negative one.
namespace saturating {

inline int32_t Clamp(int64_t value) {
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value < kMin ? kMin : value > kMax ? kMax : value);
}

inline int32_t Add(int32_t a, int32_t b) {
  return Clamp(int64_t{a} + int64_t{b});
}
inline int32_t Sub(int32_t a, int32_t b) {
  return Clamp(int64_t{a} - int64_t{b});
}
inline void Increment(int32_t& counter) {
  counter = Add(counter, 1);
}

}  // namespace saturating
