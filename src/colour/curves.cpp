/*
 * Fills tables supplied by the caller by sampling a transfer curve at evenly spaced inputs. The
 * RGB builders share Decode and Encode, while the X'Y'Z' builders apply a plain power scaled by
 * the ratio of white to peak luminance.
 */
#include "colour/curves.h"

#include <algorithm>
#include <cmath>

#include "base/arithmetic.h"

namespace krv {
namespace {

// SMPTE ST 428-1.
constexpr float kCinemaPeakLuminance = 52.37F;
constexpr float kCinemaGamma = 2.6F;
constexpr float kCinemaInverseGamma = 0.3846154F;
constexpr float kLinearWhite = 65535.0F;

// n must be at least 2, as a single entry would divide 0 by 0.
float InputOf(int32_t i, int32_t n) { return static_cast<float>(i) / static_cast<float>(n - 1); }

float Decode(float x, RgbCurve curve) {
  if (curve == RgbCurve::Power22) return std::pow(x, 2.2F);
  return x <= 0.04045F ? x / 12.92F : std::pow((x + 0.055F) / 1.055F, 2.4F);
}

float Encode(float x, RgbCurve curve) {
  if (curve == RgbCurve::Power22) return std::pow(x, 0.45454544F);
  return x <= 0.0031308F ? 12.92F * x : 1.055F * std::pow(x, 0.41666666F) - 0.055F;
}

}  // namespace

void BuildDecodeCurve(float* table, int32_t n, RgbCurve curve) {
  for (int32_t i = 0; i < n; ++i) table[i] = Decode(InputOf(i, n), curve);
}

void BuildEncodeCurve(float* table, int32_t n, RgbCurve curve, float lo, float hi, float scale) {
  for (int32_t i = 0; i < n; ++i) table[i] = Clamp(Encode(InputOf(i, n), curve) * scale, lo, hi);
}

void BuildXyzEncodeCurve(float* floatTable, uint16_t* wordTable, int32_t n, float whiteLuminance, float scale) {
  const int32_t entries = XyzEncodeEntries(n);
  for (int32_t i = 0; i < entries; ++i) {
    // The input passes 1 here: n = 1025 gives 1117 entries, the last at 1116 / 1024, about 1.09.
    const float encoded = std::pow(InputOf(i, n) * whiteLuminance / kCinemaPeakLuminance, kCinemaInverseGamma);
    floatTable[i] = Clamp(encoded * scale, 0.0F, scale);
    // Adding 0.5 rounds correctly because the clamp has removed negatives; scale must not exceed
    // 65535.
    wordTable[i] = static_cast<uint16_t>(floatTable[i] + 0.5F);
  }
}

void BuildXyzDecodeCurve(float* table, int32_t n, float whiteLuminance) {
  for (int32_t i = 0; i < n; ++i) {
    // With a white luminance of 48 the last entry is about 71501, too large for a 16-bit word.
    table[i] = std::pow(InputOf(i, n), kCinemaGamma) * kCinemaPeakLuminance / whiteLuminance * kLinearWhite;
  }
}

}  // namespace krv
