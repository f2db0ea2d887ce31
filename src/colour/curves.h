// Lookup tables of the RGB transfer curves and of the cinema X'Y'Z' curve. Entry i stands for the input i / (n - 1).
#pragma once

#include <cstdint>

namespace krv {

enum class RgbCurve : uint8_t { Srgb, Power22 };

// n entries of linear light from 0 to 1.
void BuildDecodeCurve(float* table, int32_t n, RgbCurve curve);

// n entries of code values from 0 to `scale`, clamped to [lo, hi].
void BuildEncodeCurve(float* table, int32_t n, RgbCurve curve, float lo, float hi, float scale);

// The X'Y'Z' encoding reaches past reference white, so its table is longer than n.
constexpr int32_t XyzEncodeEntries(int32_t n) {
  constexpr float kReach = 1.0910506F;
  return n < 1 ? 0 : static_cast<int32_t>(static_cast<double>(kReach * static_cast<float>(n - 1)) + 0.5);
}

// XyzEncodeEntries(n) code values from 0 to `scale` in each table, exact and rounded.
void BuildXyzEncodeCurve(float* floatTable, uint16_t* wordTable, int32_t n, float whiteLuminance, float scale);

// n entries of linear light with reference white at 65535. The top codes lie above that.
void BuildXyzDecodeCurve(float* table, int32_t n, float whiteLuminance);

}  // namespace krv
