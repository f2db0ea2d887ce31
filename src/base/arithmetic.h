// Small pieces of arithmetic that the whole library shares.
#pragma once

#include <cstdint>
#include <numeric>

namespace krv {

constexpr int32_t Gcd(int32_t a, int32_t b) { return std::gcd(a, b); }

template <class T>
constexpr T RoundUp(T value, T multiple) {
  return (value + multiple - 1) / multiple * multiple;
}

template <class T>
constexpr T RoundDown(T value, T multiple) {
  return value - value % multiple;
}

// The clamp of all scalar rows. Unlike std::clamp it turns a NaN into `high`, so its result is safe to truncate.
template <class T>
constexpr T Clamp(T value, T low, T high) {
  if (value < low) return low;
  return value < high ? value : high;
}

// The largest code of a sample.
constexpr int32_t MaxCode(int32_t depth) { return (1 << depth) - 1; }

// The chroma code that means no colour.
constexpr int32_t NeutralChroma(int32_t depth) { return 1 << (depth - 1); }

// Samples of more than 8 bits lie in 16-bit words.
constexpr bool IsDeep(int32_t depth) { return depth > 8; }

}  // namespace krv
